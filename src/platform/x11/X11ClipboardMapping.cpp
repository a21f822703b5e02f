#include "platform/x11/X11ClipboardMapping.h"

#include <QMimeData>
#include <QSet>
#include <QUrl>

#include <array>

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
          QStringLiteral("UTF8_STRING"), QStringLiteral("text/plain"), QStringLiteral("STRING"),
          QStringLiteral("TEXT"), QStringLiteral("COMPOUND_TEXT")}},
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
         {QStringLiteral("x-kde-passwordManagerHint"),
          QStringLiteral("text/x-kde-passwordManagerHint")}},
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

const QString& gnomeCopiedFiles()
{
    static const QString target = QStringLiteral("x-special/gnome-copied-files");
    return target;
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

QList<QByteArray> fileURIs(const QByteArray& uriList)
{
    QList<QByteArray> uris;
    for (QByteArray line : uriList.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        uris.append(line);
    }
    for (const QByteArray& uri : uris) {
        if (!QUrl::fromEncoded(uri, QUrl::StrictMode).isLocalFile())
            return {};
    }
    return uris;
}

}  // namespace

bool isBookkeepingTarget(const QString& target)
{
    static const QStringList bookkeeping{
        QStringLiteral("TARGETS"),      QStringLiteral("TIMESTAMP"), QStringLiteral("MULTIPLE"),
        QStringLiteral("SAVE_TARGETS"), QStringLiteral("DELETE"),    QStringLiteral("INCR"),
        QStringLiteral("INSERT_PROPERTY"), QStringLiteral("INSERT_SELECTION"),
    };
    return bookkeeping.contains(target);
}

QList<PlannedItem> planItems(const QStringList& allTargets,
                             const std::function<std::optional<QByteArray>()>& uriList)
{
    PlannedItem first;
    QList<PlannedItem> more;
    QSet<QString> seenTypes;
    const QStringList targets = allTargets.mid(0, maxTargets);
    const QSet<QString> offered(targets.cbegin(), targets.cend());
    const bool hasUriList = offered.contains(QStringLiteral("text/uri-list"));

    for (const QString& target : targets) {
        if (isBookkeepingTarget(target) || target.isEmpty())
            continue;
        if (hasUriList && target == gnomeCopiedFiles())
            continue;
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
        if (entry && entry->type == PasteboardType::fileURL) {
            seenTypes.insert(type);
            const std::optional<QByteArray> list = uriList();
            const QList<QByteArray> uris = list ? fileURIs(*list) : QList<QByteArray>();
            if (uris.isEmpty()) {
                // Web links and the like pass under the target's own name.
                first.append({target, target, list});
                continue;
            }
            first.append({type, target, uris.first()});
            for (qsizetype i = 1; i < uris.size(); ++i)
                more.append(PlannedItem{{type, target, uris[i]}});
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
    return bytes;
}

QMimeData* mimeDataForItems(const QList<PasteboardRepresentations>& items)
{
    auto* mime = new QMimeData;
    if (items.isEmpty())
        return mime;

    QList<QByteArray> uris;
    for (const PasteboardRepresentations& item : items) {
        for (const auto& [type, bytes] : item) {
            if (type == PasteboardType::fileURL)
                uris.append(bytes.trimmed());
        }
    }
    if (!uris.isEmpty()) {
        mime->setData(QStringLiteral("text/uri-list"), uris.join("\r\n") + "\r\n");
        mime->setData(gnomeCopiedFiles(), "copy\n" + uris.join('\n'));
    }
    for (const auto& [type, bytes] : items.first()) {
        if (type == PasteboardType::fileURL)
            continue;
        if (type == PasteboardType::utf8PlainText) {
            mime->setData(QStringLiteral("text/plain;charset=utf-8"), bytes);
            mime->setText(QString::fromUtf8(bytes));
            continue;
        }
        const MappingEntry* entry = entryForType(type);
        mime->setData(entry ? entry->targets.first() : type, bytes);
    }
    return mime;
}

}  // namespace tessarine::X11ClipboardMapping
