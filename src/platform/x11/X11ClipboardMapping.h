#pragma once

#include "core/platform/Pasteboard.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <QHash>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;

namespace tessarine {
class X11ImageConversions;
}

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

/// Whether `target` says something of the owner or holds a handle only that program can use
/// (its host and user, its window, a transfer token, its own clipboard identity), never
/// content: neither kept nor offered back.
bool isProgramInternalTarget(const QString& target);

/// Whether `target` is one of the conversions of a picture an owner offers (image/png,
/// image/bmp, the icon types...); vector drawings are not among them.
bool isImageTarget(const QString& target);

/// The one image target read of those offered: image/png when offered, else the best
/// lossless one, else the first standard one; empty when none is offered.
QString chooseImageTarget(const QStringList& targets);

/// Whether `target` is a form of an SVG drawing.
bool isSvgTarget(const QString& target);

/// The richest SVG form of those offered; empty when none is.
QString chooseSvgTarget(const QStringList& targets);

/// Whether a second text form is worth reading beside `text` (the UTF8_STRING read): one
/// that can differ from it only in its line endings, and is not large.
bool readsTextVariant(const QByteArray& text);

/// The bytes kept of a second text form `variant` beside `text`: none where they are the same.
std::optional<QByteArray> keptTextVariant(const std::optional<QByteArray>& text,
                                          const std::optional<QByteArray>& variant);

/// The local files of a file manager's copy: a text/uri-list (CRLF or LF, a NUL or a line
/// break after the last, # comments), or with `copiedFiles` the x-special/*-copied-files
/// form whose first line says copy or cut. Empty unless every address is a local file.
QList<QByteArray> fileAddresses(const QByteArray& bytes, bool copiedFiles);

/// The items the core sees for an owner offering `targets` (in the owner's order; only the
/// first maxTargets count). `read` gives the bytes of the file-list target when one is
/// offered (none when unreadable); a list of local files becomes one item per file. Of the
/// image targets, only the chosen one is planned. The text comes from UTF8_STRING where
/// offered; its other forms the owner offers are read through `read` too where
/// readsTextVariant() says so, and kept under their own names where they differ. An owner
/// offering an SVG drawing is read for what pastes it back: one SVG, one picture, the text.
QList<PlannedItem> planItems(const QStringList& targets,
                             const std::function<std::optional<QByteArray>(const QString& target)>& read);

/// Turns bytes read for `target` into the bytes the core expects for its type (Latin-1
/// STRING becomes UTF-8, an image of a type the core does not keep becomes PNG; empty when
/// it cannot be decoded). Any thread.
QByteArray convertReadBytes(const QString& target, const QByteArray& bytes);

/// What to offer for `items`; file-URL items become one file list under every file manager's
/// target, otherwise the first item's types. An image is also
/// offered as PNG, BMP, JPEG and TIFF, converted when a client asks. Caller owns it.
QMimeData* mimeDataForItems(const QList<PasteboardRepresentations>& items);

/// How one target of this program's own clipboard is answered: its bytes as they stand, the
/// text in Latin-1 (`latin1`), or the item's picture converted (`images`).
struct ServedTarget {
    QByteArray bytes;
    bool latin1 = false;
    std::shared_ptr<X11ImageConversions> images;

    /// The bytes answered for `target`; a conversion is made here (the first time, for a
    /// picture), so a large one may take long. Any thread.
    QByteArray resolve(const QString& target) const;
};

/// What to offer for `items`: the toolkit's data (as mimeDataForItems, caller owns it) and
/// every target a client may ask for its contents, as answered from the same bytes, so
/// that no request needs the toolkit to convert anything. Bookkeeping targets are not
/// among them.
struct ClipboardOffer {
    QMimeData* mime = nullptr;
    QHash<QString, ServedTarget> served;
};
ClipboardOffer offerForItems(const QList<PasteboardRepresentations>& items);

}  // namespace tessarine::X11ClipboardMapping
