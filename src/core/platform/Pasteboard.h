#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace tessarine {

/// Type identifiers the core speaks; backends map them to their own formats.
namespace PasteboardType {
inline const QString utf8PlainText = QStringLiteral("public.utf8-plain-text");
inline const QString html = QStringLiteral("public.html");
inline const QString rtf = QStringLiteral("public.rtf");
inline const QString png = QStringLiteral("public.png");
inline const QString tiff = QStringLiteral("public.tiff");
inline const QString jpeg = QStringLiteral("public.jpeg");
inline const QString gif = QStringLiteral("com.compuserve.gif");
inline const QString webp = QStringLiteral("org.webmproject.webp");
inline const QString heic = QStringLiteral("public.heic");
inline const QString fileURL = QStringLiteral("public.file-url");
inline const QString source = QStringLiteral("org.nspasteboard.source");
inline const QString concealed = QStringLiteral("org.nspasteboard.ConcealedType");
inline const QString transient = QStringLiteral("org.nspasteboard.TransientType");
}  // namespace PasteboardType

/// How the system lets the program read the clipboard; the values follow the
/// order the monitor maps (0 default, 1 ask, 2 always allow, 3 always deny).
enum class PasteboardAccessBehavior { defaultBehavior, ask, alwaysAllow, alwaysDeny };

/// Why the contents of a change could not be read completely.
enum class PasteboardReadFailure {
    /// More bytes than one capture may hold.
    tooLarge,
    /// The owner did not hand them over within the time allowed.
    timedOut,
    /// Refused, gone or broken mid-transfer.
    other,
};

/// One item to write: type identifier → bytes, in the order they are offered.
using PasteboardRepresentations = QList<std::pair<QString, QByteArray>>;

/// The system clipboard as the core sees it: a change counter and items, each
/// with type identifiers in order and bytes per type. All calls on the main thread.
class Pasteboard {
public:
    Pasteboard() = default;
    virtual ~Pasteboard() = default;
    Pasteboard(const Pasteboard&) = delete;
    Pasteboard& operator=(const Pasteboard&) = delete;

    /// Advances on every change of the contents, the program's own writes included.
    virtual int changeCount() const = 0;

    /// True when the system announces each change (setChangeHandler), so that nobody
    /// needs to poll changeCount(). False by default.
    virtual bool announcesChanges() const { return false; }

    /// Called on the main thread after each change of changeCount(), once the count has
    /// moved; an empty function stops the calls. Only where announcesChanges().
    virtual void setChangeHandler(std::function<void()> handler) { (void)handler; }

    /// Gets the current contents ready to be read, then calls `ready` on the main thread;
    /// while it runs, the calls below answer without waiting, from the contents as they
    /// were read. Where reading waits for another program, the waiting happens off the main
    /// thread and `ready` comes later (never, when a newer call replaced this one, or when
    /// the contents have been handed to an earlier call already); elsewhere `ready` runs at once.
    virtual void loadContents(std::function<void()> ready) { ready(); }
    /// Whether a loadContents() call is still to call its `ready`.
    virtual bool isLoadPending() const { return false; }

    /// Number of items currently on the clipboard; 0 when it is empty.
    virtual int itemCount() const = 0;

    /// Type identifiers of item `index` in the owner's order; empty for a bad index.
    virtual QStringList types(int index) const = 0;

    /// Bytes of `type` in item `index`; none when the item lacks the type.
    virtual std::optional<QByteArray> data(int index, const QString& type) const = 0;

    /// The clipboard's string for `type` (the first item holding it), decoded as UTF-8;
    /// none when absent or not valid UTF-8.
    virtual std::optional<QString> string(const QString& type) const = 0;

    /// True when the contents of the current change could not be read completely
    /// (owner too slow, gone mid-transfer). Such contents must never be stored.
    virtual bool contentsUnreadable() const = 0;

    /// Why contentsUnreadable() is true; other where the system does not say.
    virtual PasteboardReadFailure unreadableReason() const { return PasteboardReadFailure::other; }

    /// Always alwaysAllow where the system has no such control.
    virtual PasteboardAccessBehavior accessBehavior() const = 0;

    /// Empties the clipboard; advances the change count.
    virtual void clearContents() = 0;

    /// Clears, then writes `items` in one step. False when nothing could be written
    /// (no items, or the system refused); the clipboard is then left cleared.
    virtual bool writeItems(const QList<PasteboardRepresentations>& items) = 0;

    /// Clears, then writes `text` alone as plain text (no source marker).
    virtual bool writeString(const QString& text) = 0;

    /// How long from now a program may still go by the types it was told the clipboard
    /// offered before the last write, if they differ from what it offers now: some ask for
    /// the list once and keep it for a while, across owners. A paste's keys wait that long,
    /// or the program would ask for a type the clipboard no longer has, or miss a new one.
    virtual int msUntilOldTypesForgotten() const { return 0; }
};

}  // namespace tessarine
