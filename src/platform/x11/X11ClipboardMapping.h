#pragma once

#include "core/platform/Pasteboard.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QMimeData;

namespace tessarine::X11ClipboardMapping {

/// One type of one clipboard item as read from X11: the type identifier the core sees,
/// the selection target its bytes come from, or bytes already known (a split uri-list).
struct PlannedRepresentation {
    QString type;
    QString target;
    std::optional<QByteArray> bytes;

    bool operator==(const PlannedRepresentation&) const = default;
};
using PlannedItem = QList<PlannedRepresentation>;

/// Targets of one owner considered at most, in its order; real applications offer fewer
/// than fifty, and a hostile owner offering many must not stall the program.
inline constexpr qsizetype maxTargets = 256;

/// Whether `target` is X11 selection bookkeeping, never a type.
bool isBookkeepingTarget(const QString& target);

/// The items the core sees for an owner offering `targets` (in the owner's order; only the
/// first maxTargets count).
/// `uriList` gives the text/uri-list bytes when offered (none when unreadable); a list
/// of file URIs becomes one item per file.
QList<PlannedItem> planItems(const QStringList& targets,
                             const std::function<std::optional<QByteArray>()>& uriList);

/// Turns bytes read for `target` into the bytes the core expects for its type
/// (Latin-1 STRING becomes UTF-8).
QByteArray convertReadBytes(const QString& target, const QByteArray& bytes);

/// What to offer for `items`; several file-URL items become one uri-list (also offered
/// as x-special/gnome-copied-files), otherwise the first item's types. Caller owns it.
QMimeData* mimeDataForItems(const QList<PasteboardRepresentations>& items);

}  // namespace tessarine::X11ClipboardMapping
