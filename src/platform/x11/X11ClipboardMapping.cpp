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

const QString& mateCopiedFiles()
{
    static const QString target = QStringLiteral("x-special/mate-copied-files");
    return target;
}

// KDE's mark of a cut: "1" cut, "0" copied.
const QString& kdeCutSelection()
{
    static const QString target = QStringLiteral("application/x-kde-cutselection");
    return target;
}

// The text forms an owner may give bytes of its own for, beside UTF8_STRING (GTK writes
// CRLF into these).
const QStringList& textVariantTargets()
{
    static const QStringList targets{QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain")};
    return targets;
}

// A second text form read at most this large: past it the text is served in one form.
constexpr qsizetype maxTextVariantBytes = 1 << 20;

// The forms of one picture an office suite offers beside the standard image targets: a
// bitmap, metafiles and its own picture streams. Its parameters follow a ";".
bool isPrivatePictureTarget(const QString& target)
{
    static const QStringList forms{
        QStringLiteral("application/x-openoffice-bitmap"),
        QStringLiteral("application/x-openoffice-emf"),
        QStringLiteral("application/x-openoffice-wmf"),
        QStringLiteral("application/x-openoffice-gdimetafile"),
        QStringLiteral("application/x-openoffice-svxb"),
        QStringLiteral("image/x-emf"),
        QStringLiteral("image/x-wmf"),
    };
    const QString base = target.section(QLatin1Char(';'), 0, 0).trimmed();
    return forms.contains(base, Qt::CaseInsensitive);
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

bool isProgramInternalTarget(const QString& target)
{
    static const QStringList internal{
        // What the selection protocol lets an owner say of itself or of a selection, and
        // handles of its server resources.
        QStringLiteral("HOST_NAME"),
        QStringLiteral("USER"),
        QStringLiteral("CLASS"),
        QStringLiteral("NAME"),
        QStringLiteral("OWNER_OS"),
        QStringLiteral("LENGTH"),
        QStringLiteral("LIST_LENGTH"),
        QStringLiteral("CLIENT_WINDOW"),
        QStringLiteral("PROCESS"),
        QStringLiteral("TASK"),
        QStringLiteral("CHARACTER_POSITION"),
        QStringLiteral("LINE_NUMBER"),
        QStringLiteral("COLUMN_NUMBER"),
        QStringLiteral("PIXMAP"),
        QStringLiteral("DRAWABLE"),
        QStringLiteral("BITMAP"),
        QStringLiteral("COLORMAP"),
        QStringLiteral("FOREGROUND"),
        QStringLiteral("BACKGROUND"),
        // One-time tokens of the desktop portal's file transfer.
        QStringLiteral("application/vnd.portal.filetransfer"),
        QStringLiteral("application/vnd.portal.files"),
        // Programs' own identities of a copy, or pointers into their memory.
        QStringLiteral("chromium/x-internal-source-rfh-token"),
        QStringLiteral("GTK_TEXT_BUFFER_CONTENTS"),
    };
    // The office suite's copy names the process that made it.
    return internal.contains(target) || target.startsWith(QStringLiteral("application/x-libreoffice-internal-id-"));
}

bool isImageTarget(const QString& target)
{
    // The icon types some toolkits offer beside image/x-icon.
    if (target == QStringLiteral("application/ico") || target == QStringLiteral("text/ico"))
        return true;
    if (isPrivatePictureTarget(target))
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
    // An office suite's own picture forms are read only where it offers no standard one.
    for (const QString& target : targets) {
        if (isImageTarget(target) && !isPrivatePictureTarget(target))
            return target;
    }
    for (const QString& target : targets) {
        if (target.startsWith(QStringLiteral("application/x-openoffice-bitmap")))
            return target;
    }
    return {};
}

bool isSvgTarget(const QString& target)
{
    return target.startsWith(QStringLiteral("image/"), Qt::CaseInsensitive)
        && target.contains(QStringLiteral("svg"), Qt::CaseInsensitive);
}

QString chooseSvgTarget(const QStringList& targets)
{
    // A drawing program's own dialect keeps what plain SVG loses; a compressed form is the
    // same drawing, read only where no other is offered.
    static const QStringList richestFirst{
        QStringLiteral("image/x-inkscape-svg"),
        QStringLiteral("image/svg+xml"),
        QStringLiteral("image/svg"),
    };
    for (const QString& preferred : richestFirst) {
        if (targets.contains(preferred))
            return preferred;
    }
    for (const QString& target : targets) {
        if (isSvgTarget(target))
            return target;
    }
    return {};
}

bool readsTextVariant(const QByteArray& text)
{
    return text.size() <= maxTextVariantBytes && text.contains('\n');
}

std::optional<QByteArray> keptTextVariant(const std::optional<QByteArray>& text,
                                          const std::optional<QByteArray>& variant)
{
    if (!variant || variant->isEmpty() || (text && *text == *variant))
        return std::nullopt;
    return variant;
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

namespace {

// Whether a drawing's copy keeps `target`: besides its SVG and its picture, only the text and
// the markers (a password manager's hint, a transient or source mark) paste it back anywhere.
bool keptForDrawing(const QString& target, const MappingEntry* entry)
{
    if (target == PasteboardType::source)
        return true;
    return entry
        && (entry->type == PasteboardType::utf8PlainText || entry->type == PasteboardType::concealed
            || entry->type == PasteboardType::transient);
}

// The text target read for the item's text: UTF8_STRING where offered (toolkits write it with
// the line endings the text has), else the best other form.
QString chooseTextTarget(const QSet<QString>& offered)
{
    static const QString utf8String = QStringLiteral("UTF8_STRING");
    if (offered.contains(utf8String))
        return utf8String;
    for (const QString& candidate : entryForType(PasteboardType::utf8PlainText)->targets) {
        if (offered.contains(candidate) && !isLegacyTextTarget(candidate))
            return candidate;
    }
    return {};
}

}  // namespace

QList<PlannedItem> planItems(const QStringList& allTargets,
                             const std::function<std::optional<QByteArray>(const QString& target)>& read)
{
    PlannedItem first;
    QList<PlannedItem> more;
    QSet<QString> seenTypes;
    const QStringList targets = allTargets.mid(0, maxTargets);
    const QSet<QString> offered(targets.cbegin(), targets.cend());
    const QString imageTarget = chooseImageTarget(targets);
    const QString svgTarget = chooseSvgTarget(targets);
    const QString textTarget = chooseTextTarget(offered);
    // The copied-files forms carry the list and whether it was cut; the uri-list only the list.
    QString fileListTarget;
    for (const QString& candidate : {mateCopiedFiles(), gnomeCopiedFiles(), uriListTarget()}) {
        if (offered.contains(candidate)) {
            fileListTarget = candidate;
            break;
        }
    }

    for (const QString& target : targets) {
        if (isBookkeepingTarget(target) || isProgramInternalTarget(target) || target.isEmpty())
            continue;
        const MappingEntry* entry = entryForTarget(target);
        // Each conversion a drawing program makes costs it time: the SVG, one picture and the
        // text paste the drawing back, here and anywhere else.
        if (!svgTarget.isEmpty() && target != svgTarget && !isImageTarget(target) && !keptForDrawing(target, entry))
            continue;
        // The other image targets are conversions of the same picture.
        if (isImageTarget(target)) {
            if (target != imageTarget)
                continue;
            seenTypes.insert(imageTypeForTarget(target));
            first.append({imageTypeForTarget(target), target, std::nullopt});
            continue;
        }
        const QString type = entry ? entry->type : target;
        if (seenTypes.contains(type))
            continue;

        if (entry && entry->type == PasteboardType::utf8PlainText) {
            if (textTarget.isEmpty())
                continue;
            seenTypes.insert(type);
            first.append({type, textTarget, std::nullopt});
            // The owner's own bytes of its other forms, where they differ from the text.
            if (textTarget != QStringLiteral("UTF8_STRING"))
                continue;
            std::optional<QByteArray> text;
            for (const QString& variant : textVariantTargets()) {
                if (!offered.contains(variant))
                    continue;
                if (!text && !(text = read(textTarget)))
                    break;
                if (!readsTextVariant(*text))
                    break;
                if (const std::optional<QByteArray> kept = keptTextVariant(text, read(variant)))
                    first.append({variant, variant, kept});
            }
            continue;
        }
        if (target == uriListTarget() || isCopiedFilesTarget(target)) {
            if (seenTypes.contains(PasteboardType::fileURL))
                continue;
            std::optional<QByteArray> list = read(fileListTarget);
            bool copiedFiles = isCopiedFilesTarget(fileListTarget);
            QList<QByteArray> files = list ? fileAddresses(*list, copiedFiles) : QList<QByteArray>();
            if (files.isEmpty() && fileListTarget != uriListTarget() && offered.contains(uriListTarget())) {
                list = read(uriListTarget());
                copiedFiles = false;
                files = list ? fileAddresses(*list, false) : QList<QByteArray>();
            }
            seenTypes.insert(PasteboardType::fileURL);
            if (files.isEmpty()) {
                // Web links and the like pass under the target's own name.
                const QString name = copiedFiles ? fileListTarget : uriListTarget();
                if (offered.contains(name))
                    first.append({name, name, list});
                continue;
            }
            first.append({PasteboardType::fileURL, fileListTarget, files.first()});
            for (qsizetype i = 1; i < files.size(); ++i)
                more.append(PlannedItem{{PasteboardType::fileURL, fileListTarget, files[i]}});
            // Files cut are kept as KDE marks them, unless the owner says so in that form too.
            if (copiedFiles && list->trimmed().startsWith("cut") && !offered.contains(kdeCutSelection())) {
                seenTypes.insert(kdeCutSelection());
                first.append({kdeCutSelection(), kdeCutSelection(), QByteArray("1")});
            }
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

    // What another program alone could use, or what says nothing of the content, goes to nobody:
    // items stored before it was kept out carry some of it.
    PasteboardRepresentations content;
    for (const auto& representation : items.first()) {
        if (!isProgramInternalTarget(representation.first) && !isBookkeepingTarget(representation.first))
            content.append(representation);
    }

    // An item's first image is the picture the other image types are converted from.
    std::shared_ptr<X11ImageConversions> images;
    for (const auto& [type, bytes] : std::as_const(content)) {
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
    // The text forms the toolkit offers: the same bytes, or Latin-1 for the old clients.
    const auto setText = [&](const QByteArray& bytes) {
        // The stored UTF-8 bytes are served as they are: text set as a string would be
        // converted to UTF-16 and back for every reader, a stall for a large text.
        set(QStringLiteral("text/plain;charset=utf-8"), bytes);
        set(QStringLiteral("text/plain"), bytes);
        offer.served.insert(QStringLiteral("UTF8_STRING"), ServedTarget{bytes, false, nullptr});
        offer.served.insert(QStringLiteral("STRING"), ServedTarget{bytes, true, nullptr});
        offer.served.insert(QStringLiteral("TEXT"), ServedTarget{bytes, true, nullptr});
    };

    QList<QByteArray> uris;
    for (const PasteboardRepresentations& item : items) {
        for (const auto& [type, bytes] : item) {
            if (type == PasteboardType::fileURL)
                uris.append(bytes.trimmed());
        }
    }
    bool hasText = false;
    for (const auto& [type, bytes] : std::as_const(content)) {
        if (type == PasteboardType::fileURL || textVariantTargets().contains(type))
            continue;
        if (type == PasteboardType::utf8PlainText) {
            setText(bytes);
            hasText = true;
            continue;
        }
        const MappingEntry* entry = entryForType(type);
        set(entry ? entry->targets.first() : type, bytes);
        // A drawing program's SVG is an SVG to every other program.
        if (isSvgTarget(type) && !type.contains(QStringLiteral("compressed")))
            set(QStringLiteral("image/svg+xml"), bytes);
    }
    if (!uris.isEmpty()) {
        // Every file manager finds the list under the name it reads; GNOME's family reads
        // whether the files were cut in its own form, KDE's in its mark.
        const QByteArray cut = offer.served.value(kdeCutSelection()).bytes;
        const QByteArray verb = cut.trimmed() == "1" ? "cut" : "copy";
        set(uriListTarget(), uris.join("\r\n") + "\r\n");
        set(gnomeCopiedFiles(), verb + '\n' + uris.join('\n'));
        set(mateCopiedFiles(), verb + '\n' + uris.join('\n'));
        if (!hasText) {
            QStringList paths;
            for (const QByteArray& uri : std::as_const(uris))
                paths.append(QUrl::fromEncoded(uri, QUrl::StrictMode).toLocalFile());
            setText(paths.join(QLatin1Char('\n')).toUtf8());
        }
    }
    // The owner's own bytes of a text form answer for that form. Not in the toolkit's data: it
    // makes UTF8_STRING of those forms for a request it answers itself.
    for (const auto& [type, bytes] : std::as_const(content)) {
        if (textVariantTargets().contains(type) && !bytes.isEmpty())
            offer.served.insert(type, ServedTarget{bytes, false, nullptr});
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
