#include "platform/x11/X11ClipboardMapping.h"

#include "platform/x11/X11ImageConversions.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QSet>
#include <QUrl>
#include <QVariant>

namespace tessarine::X11ClipboardMapping {

namespace {

struct MappingEntry {
    const QString& type;
    /// Targets that carry this type, most preferred first; the first is written.
    QStringList targets;
};

// The one table between type identifiers and X11 selection targets.
const QList<MappingEntry>& mappingTable()
{
    static const QList<MappingEntry> table{
        {PasteboardType::utf8PlainText,
         {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain;charset=UTF-8"),
          QStringLiteral("UTF8_STRING"), QStringLiteral("text/plain"), QStringLiteral("STRING"), QStringLiteral("TEXT"),
          QStringLiteral("COMPOUND_TEXT")}},
        {PasteboardType::html, {QStringLiteral("text/html")}},
        {PasteboardType::rtf, {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")}},
        {PasteboardType::png, {QStringLiteral("image/png")}},
        {PasteboardType::tiff, {QStringLiteral("image/tiff")}},
        {PasteboardType::jpeg, {QStringLiteral("image/jpeg")}},
        {PasteboardType::gif, {QStringLiteral("image/gif")}},
        {PasteboardType::webp, {QStringLiteral("image/webp")}},
        {PasteboardType::heic, {QStringLiteral("image/heic")}},
        {PasteboardType::fileURL, {QStringLiteral("text/uri-list")}},
        {PasteboardType::concealed,
         {QStringLiteral("x-kde-passwordManagerHint"), QStringLiteral("text/x-kde-passwordManagerHint")}},
        {PasteboardType::transient, {QStringLiteral("application/x-kde-onlyReplaceEmpty")}},
    };
    return table;
}

// Text targets Qt or old clients encode in something other than UTF-8; read only when
// nothing better is offered.
bool isLegacyTextTarget(const QString& target)
{
    return target == QStringLiteral("TEXT") || target == QStringLiteral("COMPOUND_TEXT");
}

const QString& uriListTarget()
{
    static const QString target = QStringLiteral("text/uri-list");
    return target;
}

const QString& gnomeCopiedFiles()
{
    static const QString target = QStringLiteral("x-special/gnome-copied-files");
    return target;
}

// File managers of GNOME's family write one of these, its first line copy or cut.
bool isCopiedFilesTarget(const QString& target)
{
    return target == gnomeCopiedFiles() || target == QStringLiteral("x-special/mate-copied-files");
}

const MappingEntry* entryForTarget(const QString& target)
{
    for (const MappingEntry& entry : mappingTable()) {
        if (entry.targets.contains(target))
            return &entry;
    }
    return nullptr;
}

const MappingEntry* entryForType(const QString& type)
{
    for (const MappingEntry& entry : mappingTable()) {
        if (entry.type == type)
            return &entry;
    }
    return nullptr;
}

// The image types the core keeps as images.
bool isCoreImageType(const QString& type)
{
    return type == PasteboardType::png || type == PasteboardType::tiff || type == PasteboardType::jpeg
        || type == PasteboardType::gif || type == PasteboardType::webp || type == PasteboardType::heic;
}

// The type an image target is kept under: its own where the core knows it, else PNG
// (convertReadBytes converts it).
const QString& imageTypeForTarget(const QString& target)
{
    const MappingEntry* entry = entryForTarget(target);
    return entry && isCoreImageType(entry->type) ? entry->type : PasteboardType::png;
}

// Offers the item's one image in the other common types too, converted only when a
// client asks for one, and then kept.
class ImageMimeData final : public QMimeData {
public:
    explicit ImageMimeData(std::shared_ptr<X11ImageConversions> conversions) : m_conversions(std::move(conversions)) {}

    QStringList formats() const override
    {
        QStringList all = QMimeData::formats();
        for (const QString& target : X11ImageConversions::targets()) {
            if (!all.contains(target))
                all.append(target);
        }
        return all;
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        if (QMimeData::formats().contains(mimeType) || !X11ImageConversions::targets().contains(mimeType))
            return QMimeData::retrieveData(mimeType, type);
        return m_conversions->bytes(mimeType);
    }

private:
    std::shared_ptr<X11ImageConversions> m_conversions;
};

}  // namespace

bool isBookkeepingTarget(const QString& target)
{
    static const QStringList bookkeeping{
        QStringLiteral("TARGETS"),         QStringLiteral("TIMESTAMP"),        QStringLiteral("MULTIPLE"),
        QStringLiteral("SAVE_TARGETS"),    QStringLiteral("DELETE"),           QStringLiteral("INCR"),
        QStringLiteral("INSERT_PROPERTY"), QStringLiteral("INSERT_SELECTION"),
    };
    return bookkeeping.contains(target);
}

bool isImageTarget(const QString& target)
{
    // The icon types some toolkits offer beside image/x-icon.
    if (target == QStringLiteral("application/ico") || target == QStringLiteral("text/ico"))
        return true;
    return target.startsWith(QStringLiteral("image/"), Qt::CaseInsensitive)
        && !target.contains(QStringLiteral("svg"), Qt::CaseInsensitive);
}

QString chooseImageTarget(const QStringList& targets)
{
    // The owner's picture is most likely kept in one of these, and they lose nothing of it.
    static const QStringList lossless{
        QStringLiteral("image/png"),   QStringLiteral("image/tiff"),     QStringLiteral("image/bmp"),
        QStringLiteral("image/x-bmp"), QStringLiteral("image/x-MS-bmp"), QStringLiteral("image/x-ms-bmp"),
    };
    for (const QString& preferred : lossless) {
        if (targets.contains(preferred))
            return preferred;
    }
    for (const QString& target : targets) {
        if (isImageTarget(target))
            return target;
    }
    return {};
}

QList<QByteArray> fileAddresses(const QByteArray& bytes, bool copiedFiles)
{
    QList<QByteArray> addresses;
    bool first = true;
    for (QByteArray line : bytes.split('\n')) {
        // A NUL ends the list where a C string was written out with its terminator.
        if (const qsizetype nul = line.indexOf('\0'); nul >= 0)
            line.truncate(nul);
        line = line.trimmed();
        if (copiedFiles && first) {
            first = false;
            if (line != "copy" && line != "cut")
                return {};
            continue;
        }
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        addresses.append(line);
    }
    for (const QByteArray& address : std::as_const(addresses)) {
        if (!QUrl::fromEncoded(address, QUrl::StrictMode).isLocalFile())
            return {};
    }
    return addresses;
}

QList<PlannedItem> planItems(const QStringList& allTargets,
                             const std::function<std::optional<QByteArray>(const QString& target)>& read)
{
    PlannedItem first;
    QList<PlannedItem> more;
    QSet<QString> seenTypes;
    const QStringList targets = allTargets.mid(0, maxTargets);
    const QSet<QString> offered(targets.cbegin(), targets.cend());
    const bool hasUriList = offered.contains(uriListTarget());
    const QString imageTarget = chooseImageTarget(targets);

    for (const QString& target : targets) {
        if (isBookkeepingTarget(target) || target.isEmpty())
            continue;
        if (hasUriList && isCopiedFilesTarget(target))
            continue;
        // The other image targets are conversions of the same picture.
        if (isImageTarget(target)) {
            if (target != imageTarget)
                continue;
            seenTypes.insert(imageTypeForTarget(target));
            first.append({imageTypeForTarget(target), target, std::nullopt});
            continue;
        }
        const MappingEntry* entry = entryForTarget(target);
        const QString type = entry ? entry->type : target;
        if (seenTypes.contains(type))
            continue;

        if (entry && entry->type == PasteboardType::utf8PlainText) {
            QString best;
            for (const QString& candidate : entry->targets) {
                if (offered.contains(candidate) && !isLegacyTextTarget(candidate)) {
                    best = candidate;
                    break;
                }
            }
            if (best.isEmpty())
                continue;
            seenTypes.insert(type);
            first.append({type, best, std::nullopt});
            continue;
        }
        if (target == uriListTarget() || isCopiedFilesTarget(target)) {
            if (seenTypes.contains(PasteboardType::fileURL))
                continue;
            const std::optional<QByteArray> list = read(target);
            const QList<QByteArray> files =
                list ? fileAddresses(*list, isCopiedFilesTarget(target)) : QList<QByteArray>();
            seenTypes.insert(type);
            if (files.isEmpty()) {
                // Web links and the like pass under the target's own name.
                first.append({target, target, list});
                continue;
            }
            seenTypes.insert(PasteboardType::fileURL);
            first.append({PasteboardType::fileURL, target, files.first()});
            for (qsizetype i = 1; i < files.size(); ++i)
                more.append(PlannedItem{{PasteboardType::fileURL, target, files[i]}});
            continue;
        }
        seenTypes.insert(type);
        first.append({type, target, std::nullopt});
    }

    QList<PlannedItem> items;
    if (!first.isEmpty())
        items.append(first);
    items.append(more);
    return items;
}

QByteArray convertReadBytes(const QString& target, const QByteArray& bytes)
{
    if (target == QStringLiteral("STRING"))
        return QString::fromLatin1(bytes).toUtf8();
    if (isImageTarget(target) && !entryForTarget(target)) {
        // Kept as PNG: the core keeps no image of this type.
        const QImage image = QImage::fromData(bytes);
        QByteArray png;
        QBuffer out(&png);
        if (image.isNull() || !out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG"))
            return {};
        return png;
    }
    return bytes;
}

QByteArray ServedTarget::resolve(const QString& target) const
{
    if (images)
        return images->bytes(target);
    if (latin1) {
        // As the toolkit answers it: what Latin-1 cannot hold becomes a question mark.
        return QString::fromUtf8(bytes).toLatin1();
    }
    return bytes;
}

ClipboardOffer offerForItems(const QList<PasteboardRepresentations>& items)
{
    ClipboardOffer offer;
    if (items.isEmpty()) {
        offer.mime = new QMimeData;
        return offer;
    }

    // An item's first image is the picture the other image types are converted from.
    std::shared_ptr<X11ImageConversions> images;
    for (const auto& [type, bytes] : items.first()) {
        if (!isCoreImageType(type) || bytes.isEmpty())
            continue;
        images = std::make_shared<X11ImageConversions>(bytes);
        break;
    }
    QMimeData* mime = images ? new ImageMimeData(images) : new QMimeData;
    offer.mime = mime;
    const auto set = [&](const QString& target, const QByteArray& bytes) {
        mime->setData(target, bytes);
        offer.served.insert(target, ServedTarget{bytes, false, nullptr});
    };

    QList<QByteArray> uris;
    for (const PasteboardRepresentations& item : items) {
        for (const auto& [type, bytes] : item) {
            if (type == PasteboardType::fileURL)
                uris.append(bytes.trimmed());
        }
    }
    if (!uris.isEmpty()) {
        set(QStringLiteral("text/uri-list"), uris.join("\r\n") + "\r\n");
        set(gnomeCopiedFiles(), "copy\n" + uris.join('\n'));
    }
    for (const auto& [type, bytes] : items.first()) {
        if (type == PasteboardType::fileURL)
            continue;
        if (type == PasteboardType::utf8PlainText) {
            // The stored UTF-8 bytes are served as they are, for UTF8_STRING too: text set as a
            // string would be converted to UTF-16 and back for every reader, a stall for a
            // large text.
            set(QStringLiteral("text/plain;charset=utf-8"), bytes);
            set(QStringLiteral("text/plain"), bytes);
            continue;
        }
        const MappingEntry* entry = entryForType(type);
        set(entry ? entry->targets.first() : type, bytes);
    }
    // The toolkit offers these for a text: the same bytes, or Latin-1 for the old clients.
    if (auto text = offer.served.constFind(QStringLiteral("text/plain")); text != offer.served.constEnd()) {
        const QByteArray bytes = text->bytes;
        offer.served.insert(QStringLiteral("UTF8_STRING"), ServedTarget{bytes, false, nullptr});
        offer.served.insert(QStringLiteral("STRING"), ServedTarget{bytes, true, nullptr});
        offer.served.insert(QStringLiteral("TEXT"), ServedTarget{bytes, true, nullptr});
    }
    if (images) {
        for (const QString& target : X11ImageConversions::targets()) {
            if (!offer.served.contains(target))
                offer.served.insert(target, ServedTarget{{}, false, images});
        }
    }
    return offer;
}

QMimeData* mimeDataForItems(const QList<PasteboardRepresentations>& items)
{
    return offerForItems(items).mime;
}

}  // namespace tessarine::X11ClipboardMapping
