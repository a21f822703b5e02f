#include "core/models/ClipboardModels.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QTextBoundaryFinder>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace tessarine {

// ---------------------------------------------------------------------------------------------
// ClipboardItemKind

QString rawValue(ClipboardItemKind kind)
{
    switch (kind) {
    case ClipboardItemKind::text:
        return QStringLiteral("text");
    case ClipboardItemKind::code:
        return QStringLiteral("code");
    case ClipboardItemKind::link:
        return QStringLiteral("link");
    case ClipboardItemKind::image:
        return QStringLiteral("image");
    case ClipboardItemKind::file:
        return QStringLiteral("file");
    case ClipboardItemKind::color:
        return QStringLiteral("color");
    case ClipboardItemKind::other:
        return QStringLiteral("other");
    }
    return QString();
}

QString displayName(ClipboardItemKind kind)
{
    switch (kind) {
    case ClipboardItemKind::text:
        return QStringLiteral("文本");
    case ClipboardItemKind::code:
        return QStringLiteral("代码");
    case ClipboardItemKind::link:
        return QStringLiteral("链接");
    case ClipboardItemKind::image:
        return QStringLiteral("图片");
    case ClipboardItemKind::file:
        return QStringLiteral("文件");
    case ClipboardItemKind::color:
        return QStringLiteral("颜色");
    case ClipboardItemKind::other:
        return QStringLiteral("其他");
    }
    return QString();
}

std::optional<ClipboardItemKind> clipboardItemKindFromRawValue(QStringView raw)
{
    for (ClipboardItemKind kind : allClipboardItemKinds) {
        if (raw == rawValue(kind))
            return kind;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// ClipboardItemRecord derived values

namespace {

bool isTitleSpace(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= 0x09 && u <= 0x0D) || u == 0x85)
        return true;
    switch (c.category()) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Spaces and tabs only: a first line of other invisible characters still counts as text.
bool isInlineSpace(QChar c)
{
    return c.unicode() == 0x09 || c.category() == QChar::Separator_Space;
}

QString firstNonEmptyLine(const QString& text)
{
    qsizetype start = 0;
    const qsizetype length = text.size();
    while (start < length) {
        qsizetype end = start;
        while (end < length && !isLineBreak(text.at(end)))
            ++end;
        if (end > start)
            return text.mid(start, end - start);
        start = end + 1;
    }
    return QString();
}

QString trimmedOfInlineSpace(const QString& line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isInlineSpace(line.at(begin)))
        ++begin;
    while (end > begin && isInlineSpace(line.at(end - 1)))
        --end;
    return line.mid(begin, end - begin);
}

QString leadingGraphemes(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype position = 0;
    for (int i = 0; i < count; ++i) {
        position = finder.toNextBoundary();
        if (position < 0)
            return text;
    }
    return text.left(position);
}

// The last component of a file-system path; trailing slashes do not count.
QString lastPathComponent(const QString& path)
{
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == u'/')
        --end;
    if (end == 1 && path.at(0) == u'/')
        return QStringLiteral("/");
    const QString trimmed = path.left(end);
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    return slash < 0 ? trimmed : trimmed.mid(slash + 1);
}

QString kindFallbackTitle(ClipboardItemKind kind)
{
    switch (kind) {
    case ClipboardItemKind::code:
        return QStringLiteral("代码");
    case ClipboardItemKind::other:
        return QStringLiteral("其他");
    default:
        return QStringLiteral("文本");
    }
}

constexpr quint64 powerOfTen(int exponent)
{
    quint64 value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

// Decimal units like the platform's file-style byte formatter in a Chinese interface: KB
// without decimals, MB with one, GB and above with two, rounded half up, trailing zeros
// dropped; the unit names stay, the words are Chinese ("0 KB", "244 字节").
QString formatByteCount(qint64 count)
{
    if (count == 0)
        return QStringLiteral("0 KB");
    const bool negative = count < 0;
    const quint64 magnitude = negative ? quint64(-(count + 1)) + 1 : quint64(count);
    QString body;
    if (magnitude < 1000) {
        body = QString::number(magnitude) + QStringLiteral(" 字节");
    } else {
        static constexpr const char* units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
        constexpr int lastUnit = 5;
        int unit = 0;
        quint64 divisor = 1000;
        for (;;) {
            const int decimals = unit == 0 ? 0 : (unit == 1 ? 1 : 2);
            const quint64 step = divisor / powerOfTen(decimals);
            const quint64 remainder = magnitude % step;
            const quint64 scaled = magnitude / step + (remainder >= step - remainder ? 1 : 0);
            // 999,999 bytes round to 1,000 KB: show them as the next unit instead.
            if (scaled >= 1000 * powerOfTen(decimals) && unit < lastUnit) {
                ++unit;
                divisor *= 1000;
                continue;
            }
            const quint64 scale = powerOfTen(decimals);
            body = QString::number(scaled / scale);
            if (decimals > 0) {
                QString fraction = QStringLiteral("%1").arg(scaled % scale, decimals, 10, QChar(u'0'));
                while (fraction.endsWith(u'0'))
                    fraction.chop(1);
                if (!fraction.isEmpty())
                    body += u'.' + fraction;
            }
            body += u' ' + QLatin1StringView(units[unit]);
            break;
        }
    }
    return negative ? u'-' + body : body;
}

}  // namespace

StreamedBytes::StreamedBytes(QByteArray bytes) : m_size(bytes.size()), m_bytes(std::move(bytes)) {}

StreamedBytes::StreamedBytes(qint64 size, Producer producer)
    : m_size(size), m_producer(std::make_shared<const Producer>(std::move(producer)))
{}

void StreamedBytes::writeTo(const Sink& sink) const
{
    if (m_producer)
        (*m_producer)(sink);
    else if (!m_bytes.isEmpty())
        sink(m_bytes);
}

QByteArray StreamedBytes::toByteArray() const
{
    if (!m_producer)
        return m_bytes;
    QByteArray bytes;
    bytes.reserve(m_size);
    writeTo([&bytes](QByteArrayView piece) { bytes.append(piece); });
    return bytes;
}

bool StreamedBytes::operator==(const StreamedBytes& other) const
{
    return m_size == other.m_size && toByteArray() == other.toByteArray();
}

bool StreamedBytes::operator==(const QByteArray& other) const
{
    return m_size == other.size() && toByteArray() == other;
}

QString formatFileByteCount(qint64 count)
{
    return formatByteCount(count);
}

QString ClipboardItemRecord::summaryTitle() const
{
    if (title) {
        for (QChar c : *title) {
            if (!isTitleSpace(c))
                return *title;
        }
    }
    switch (kind) {
    case ClipboardItemKind::link:
        return urlString.value_or(textPreview);
    case ClipboardItemKind::color:
        return colorHex.value_or(textPreview);
    case ClipboardItemKind::image:
        if (imageWidth && imageHeight)
            return QStringLiteral("图片 (%1×%2)").arg(*imageWidth).arg(*imageHeight);
        return QStringLiteral("剪贴板图片");
    case ClipboardItemKind::file: {
        const QStringList paths = filePaths();
        if (paths.isEmpty())
            return QStringLiteral("文件");
        QString result = lastPathComponent(paths.first());
        if (paths.size() >= 2)
            result += QStringLiteral(" 等 %1 个文件").arg(paths.size());
        return result;
    }
    case ClipboardItemKind::text:
    case ClipboardItemKind::code:
    case ClipboardItemKind::other:
        break;
    }
    const QString line = trimmedOfInlineSpace(firstNonEmptyLine(textPreview));
    if (line.isEmpty())
        return kindFallbackTitle(kind);
    return leadingGraphemes(line, 100);
}

QString ClipboardItemRecord::formattedByteSize() const
{
    return formatByteCount(byteCount);
}

QStringList ClipboardItemRecord::filePaths() const
{
    if (!filePathsJSON)
        return {};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(filePathsJSON->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return {};
    QStringList paths;
    const QJsonArray array = document.array();
    paths.reserve(array.size());
    for (const QJsonValue& value : array) {
        if (!value.isString())
            return {};
        paths.append(value.toString());
    }
    return paths;
}

// ---------------------------------------------------------------------------------------------
// Hashing

namespace {

template <typename T>
size_t hashOptional(const std::optional<T>& value, size_t seed)
{
    return value ? qHashMulti(seed, true, *value) : ::qHash(false, seed);
}

}  // namespace

size_t qHash(const ClipboardItemRecord& r, size_t seed) noexcept
{
    size_t h = qHashMulti(seed, r.id, r.checksum, int(r.kind), r.textPreview, r.characterCount, r.lineCount,
                          r.byteCount, r.isPinned, r.isSensitive, r.createdAt, r.lastUsedAt, r.useCount);
    h = hashOptional(r.title, h);
    h = hashOptional(r.ocrText, h);
    h = hashOptional(r.urlString, h);
    h = hashOptional(r.colorHex, h);
    h = hashOptional(r.filePathsJSON, h);
    h = hashOptional(r.imageWidth, h);
    h = hashOptional(r.imageHeight, h);
    h = hashOptional(r.sourceBundleID, h);
    h = hashOptional(r.sourceAppName, h);
    h = hashOptional(r.pinboardID, h);
    h = hashOptional(r.inlinePayload, h);
    h = hashOptional(r.externalBlobKey, h);
    h = hashOptional(r.thumbnailPNG, h);
    return h;
}

size_t qHash(const PinboardRecord& r, size_t seed) noexcept
{
    return qHashMulti(seed, r.id, r.name, r.colorHex, r.sortOrder, r.createdAt);
}

}  // namespace tessarine
