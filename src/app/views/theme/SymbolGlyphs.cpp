#include "app/views/theme/SymbolGlyphs.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace tessarine::SymbolGlyphs {

namespace {

const QString kFontFile =
    QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
const QString kFontFamily = QStringLiteral("Material Icons");

struct Glyph {
    const char* material;
    char32_t codePoint;
};

// Each design name with the nearest honest glyph of the icon font; the font's own
// name is kept so that a row can be checked against the font's list.
const QHash<QString, Glyph>& table()
{
    static const QHash<QString, Glyph> glyphs = {
        {"app"_sym, {"check_box_outline_blank", 0xe835}},
        {"app.dashed"_sym, {"crop_free", 0xe3c2}},
        {"arrow.up.doc.on.clipboard"_sym, {"content_paste_go", 0xea8e}},
        {"arrow.up.left.and.arrow.down.right"_sym, {"open_in_full", 0xf1ce}},
        {"bolt.horizontal.circle.fill"_sym, {"offline_bolt", 0xe932}},
        {"camera.viewfinder"_sym, {"screenshot_monitor", 0xec08}},
        {"checkmark.circle.fill"_sym, {"check_circle", 0xe86c}},
        {"checkmark.seal.fill"_sym, {"verified", 0xef76}},
        {"checkmark.shield.fill"_sym, {"verified_user", 0xe8e8}},
        {"chevron.left.forwardslash.chevron.right"_sym, {"code", 0xe86f}},
        {"command"_sym, {"keyboard_command_key", 0xeae7}},
        {"doc.on.clipboard"_sym, {"content_paste", 0xe14f}},
        {"doc.on.doc"_sym, {"content_copy", 0xe14d}},
        {"doc.text.fill"_sym, {"description", 0xe873}},
        {"exclamationmark.shield.fill"_sym, {"gpp_maybe", 0xf014}},
        {"exclamationmark.triangle.fill"_sym, {"warning", 0xe002}},
        {"eye.slash.fill"_sym, {"visibility_off", 0xe8f5}},
        {"folder.fill"_sym, {"folder", 0xe2c7}},
        {"gearshape"_sym, {"settings", 0xe8b8}},
        {"gearshape.fill"_sym, {"settings", 0xe8b8}},
        {"hand.raised.shield"_sym, {"privacy_tip", 0xf0dc}},
        {"heart.circle.fill"_sym, {"favorite", 0xe87d}},
        {"heart.fill"_sym, {"favorite", 0xe87d}},
        {"internaldrive"_sym, {"storage", 0xe1db}},
        {"key.fill"_sym, {"key", 0xe73c}},
        {"link"_sym, {"link", 0xe157}},
        {"lock.shield.fill"_sym, {"security", 0xe32a}},
        {"magnifyingglass"_sym, {"search", 0xe8b6}},
        {"minus.circle"_sym, {"remove_circle_outline", 0xe15d}},
        {"paintpalette.fill"_sym, {"palette", 0xe40a}},
        {"pause.circle.fill"_sym, {"pause_circle_filled", 0xe035}},
        {"pencil"_sym, {"edit", 0xe3c9}},
        {"photo.fill"_sym, {"image", 0xe3f4}},
        {"pin"_sym, {"push_pin", 0xf10d}},
        {"pin.fill"_sym, {"push_pin", 0xf10d}},
        {"pin.slash"_sym, {"location_off", 0xe0c7}},
        {"plus"_sym, {"add", 0xe145}},
        {"qrcode"_sym, {"qr_code", 0xef6b}},
        {"rectangle.split.3x1"_sym, {"view_column", 0xe8ec}},
        {"safari.fill"_sym, {"explore", 0xe87a}},
        {"sidebar.right"_sym, {"view_sidebar", 0xf114}},
        {"sparkles"_sym, {"auto_awesome", 0xe65f}},
        {"square.on.square"_sym, {"filter_none", 0xe3e0}},
        {"square.stack.3d.up"_sym, {"layers", 0xe53b}},
        {"square.stack.3d.up.fill"_sym, {"layers", 0xe53b}},
        {"text.badge.checkmark"_sym, {"spellcheck", 0xe8ce}},
        {"text.viewfinder"_sym, {"document_scanner", 0xe5fa}},
        {"trash"_sym, {"delete", 0xe872}},
        {"xmark"_sym, {"close", 0xe5cd}},
        {"xmark.circle.fill"_sym, {"cancel", 0xe5c9}},
        {"xmark.octagon.fill"_sym, {"dangerous", 0xe99a}},
    };
    return glyphs;
}

// The family that draws the glyphs: the installed font, registered once.
const QString& family()
{
    static const QString name = [] {
        if (QFile::exists(kFontFile)) {
            const int id = QFontDatabase::addApplicationFont(kFontFile);
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty())
                return families.first();
        }
        return kFontFamily;
    }();
    return name;
}

}  // namespace

bool has(const QString& name)
{
    return table().contains(name);
}

QStringList names()
{
    QStringList list = table().keys();
    std::sort(list.begin(), list.end());
    return list;
}

char32_t codePoint(const QString& name)
{
    const auto it = table().constFind(name);
    return it == table().cend() ? 0 : it->codePoint;
}

QString materialName(const QString& name)
{
    const auto it = table().constFind(name);
    return it == table().cend() ? QString() : QString::fromLatin1(it->material);
}

QString fontFile()
{
    return QFile::exists(kFontFile) ? kFontFile : QString();
}

QFont font(qreal pixelSize)
{
    QFont glyphFont(family());
    glyphFont.setPixelSize(qMax(1, qRound(pixelSize)));
    // A glyph missing from the icon font must not be drawn from another font.
    glyphFont.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferAntialias));
    glyphFont.setHintingPreference(QFont::PreferNoHinting);
    return glyphFont;
}

void paint(QPainter& painter, const QRectF& box, const QString& name, const QColor& color)
{
    const char32_t glyph = codePoint(name);
    if (glyph == 0 || box.isEmpty())
        return;
    painter.save();
    painter.setFont(font(std::min(box.width(), box.height())));
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter, QString::fromUcs4(&glyph, 1));
    painter.restore();
}

QIcon icon(const QString& name, const QColor& color, int pixelSize)
{
    QIcon result;
    for (const int scale : {1, 2}) {
        QPixmap pixmap(pixelSize * scale, pixelSize * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        paint(painter, QRectF(0, 0, pixelSize, pixelSize), name, color);
        painter.end();
        result.addPixmap(pixmap);
    }
    return result;
}

}  // namespace tessarine::SymbolGlyphs
