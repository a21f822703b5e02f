#include "core/models/HotKeyCombo.h"

#include <QVariant>
#include <cmath>

namespace tessarine {

namespace {

const char16_t* labelForKeyCode(quint32 keyCode)
{
    switch (keyCode) {
    case 0:
        return u"A";
    case 1:
        return u"S";
    case 2:
        return u"D";
    case 3:
        return u"F";
    case 4:
        return u"H";
    case 5:
        return u"G";
    case 6:
        return u"Z";
    case 7:
        return u"X";
    case 8:
        return u"C";
    case 9:
        return u"V";
    case 11:
        return u"B";
    case 12:
        return u"Q";
    case 13:
        return u"W";
    case 14:
        return u"E";
    case 15:
        return u"R";
    case 16:
        return u"Y";
    case 17:
        return u"T";
    case 18:
        return u"1";
    case 19:
        return u"2";
    case 20:
        return u"3";
    case 21:
        return u"4";
    case 22:
        return u"6";
    case 23:
        return u"5";
    case 25:
        return u"9";
    case 26:
        return u"7";
    case 28:
        return u"8";
    case 29:
        return u"0";
    case 31:
        return u"O";
    case 32:
        return u"U";
    case 34:
        return u"I";
    case 35:
        return u"P";
    case 36:
        return u"\u21A9";
    case 37:
        return u"L";
    case 38:
        return u"J";
    case 40:
        return u"K";
    case 41:
        return u";";
    case 45:
        return u"N";
    case 46:
        return u"M";
    case 49:
        return u"Space";
    case 50:
        return u"`";
    default:
        return nullptr;
    }
}

// A JSON number that is a whole value from 0 to 4294967295.
std::optional<quint32> unsigned32(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong) {
        const qint64 n = variant.toLongLong();
        if (n < 0 || n > 4294967295LL)
            return std::nullopt;
        return quint32(n);
    }
    const double d = value.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || d < 0.0 || d > 4294967295.0)
        return std::nullopt;
    return quint32(d);
}

}  // namespace

QString HotKeyCombo::displayString() const
{
    QString text;
    if (carbonModifiers & controlModifier)
        text += u'\u2303';
    if (carbonModifiers & optionModifier)
        text += u'\u2325';
    if (carbonModifiers & shiftModifier)
        text += u'\u21E7';
    if (carbonModifiers & commandModifier)
        text += u'\u2318';
    return text + keyName(keyCode);
}

QString HotKeyCombo::linuxDisplayString() const
{
    // Linux keyboards and help texts name the return key.
    constexpr quint32 returnKeyCode = 36;
    QString text;
    if (carbonModifiers & commandModifier)
        text += QStringLiteral("Super+");
    if (carbonModifiers & controlModifier)
        text += QStringLiteral("Ctrl+");
    if (carbonModifiers & optionModifier)
        text += QStringLiteral("Alt+");
    if (carbonModifiers & shiftModifier)
        text += QStringLiteral("Shift+");
    return text + (keyCode == returnKeyCode ? QStringLiteral("Enter") : keyName(keyCode));
}

QString HotKeyCombo::keyName(quint32 keyCode)
{
    if (const char16_t* label = labelForKeyCode(keyCode))
        return QString::fromUtf16(label);
    return QStringLiteral("Key(%1)").arg(keyCode);
}

QJsonObject HotKeyCombo::toJson() const
{
    return QJsonObject{{QStringLiteral("keyCode"), qint64(keyCode)},
                       {QStringLiteral("carbonModifiers"), qint64(carbonModifiers)}};
}

std::optional<HotKeyCombo> HotKeyCombo::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto keyCode = unsigned32(object.value(QLatin1StringView("keyCode")));
    const auto modifiers = unsigned32(object.value(QLatin1StringView("carbonModifiers")));
    if (!keyCode || !modifiers)
        return std::nullopt;
    return HotKeyCombo{*keyCode, *modifiers};
}

}  // namespace tessarine
