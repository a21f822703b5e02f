#pragma once

#include "core/platform/Pasteboard.h"
#include "platform/x11/X11ClipboardMapping.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QSet>

#include <memory>

class QClipboard;
class QWindow;

namespace tessarine {

class X11ClipboardLoader;
struct X11ClipboardContents;
class X11SelectionReader;
class X11SelectionServer;
struct X11ServedContents;
class SelectionChangeWatch;
class SelectionRequestFilter;

/// The X11 CLIPBOARD selection. Writes go through QClipboard; another client's selection is
/// read over a connection of our own on a thread of its own (loadContents), so the main
/// thread never waits for an owner. An owner silent for X11SelectionReader::stepTimeoutMs
/// leaves the contents marked unreadable; one that goes on sending is read to the end.
/// What this program writes is answered on a thread of its own too (X11SelectionServer):
/// the toolkit owns the selection, and hands over the requests for its contents.
class X11Pasteboard final : public Pasteboard {
public:
    explicit X11Pasteboard(QClipboard& clipboard);
    ~X11Pasteboard() override;

    int changeCount() const override;
    /// The X server reports every change of the selection's owner (XFixes), which drives
    /// QClipboard::changed.
    bool announcesChanges() const override;
    void setChangeHandler(std::function<void()> handler) override;
    /// Reads another client's contents on the loader's thread; the calls below then answer
    /// from what it read while `ready` runs. A newer call replaces one not yet ready.
    void loadContents(std::function<void()> ready) override;
    bool isLoadPending() const override { return bool(m_loadReady); }
    int itemCount() const override;
    QStringList types(int index) const override;
    std::optional<QByteArray> data(int index, const QString& type) const override;
    std::optional<QString> string(const QString& type) const override;
    bool contentsUnreadable() const override;
    PasteboardReadFailure unreadableReason() const override;
    PasteboardAccessBehavior accessBehavior() const override;
    void clearContents() override;
    bool writeItems(const QList<PasteboardRepresentations>& items) override;
    bool writeString(const QString& text) override;
    /// Until oldTypesKeptMs after a program last asked which types this program offered, if
    /// they differ from those it offers now.
    int msUntilOldTypesForgotten() const override;
    /// Sets PRIMARY to the text forms of the item this program last wrote to CLIPBOARD (to
    /// nothing when it has none), for the terminals that paste PRIMARY; answered like
    /// CLIPBOARD. False when CLIPBOARD is no longer this program's. Main thread.
    bool copyToPrimary();

    /// How long a program may keep the list of types it asked an owner for: LibreOffice
    /// keeps it up to two seconds of the wall clock whoever owns the clipboard by then, and
    /// asks for its preferred type from the new owner without asking the list again. A
    /// little more for its answer to reach it.
    static constexpr int oldTypesKeptMs = 2200;

private:
    struct Snapshot {
        int changeCount = -1;
        bool local = false;
        bool failed = false;
        PasteboardReadFailure failure = PasteboardReadFailure::other;
        QList<X11ClipboardMapping::PlannedItem> items;
        QHash<QString, std::optional<QByteArray>> fetched;
    };

    /// The contents being handed to a load's `ready`, else those of the current change,
    /// read on this thread when not read yet (only callers that loaded nothing wait here).
    const Snapshot& snapshot() const;
    /// Our own selection, answered from memory: this thread would have to serve it.
    Snapshot localSnapshot() const;
    static Snapshot snapshotOf(int changeCount, X11ClipboardContents contents);
    void contentsLoaded(quint64 ticket, X11ClipboardContents contents);
    /// Made on first use.
    X11ClipboardLoader& loader();
    std::optional<QByteArray> fetch(const QString& target) const;
    /// Whether one of this program's windows owns the clipboard, as the server says.
    bool ownsSelection() const;
    /// Brings the toolkit's idea of the server time up to now.
    void catchUpWithServerTime();
    /// `targets` as the selection server answers them; none without a server.
    std::shared_ptr<const X11ServedContents> servedContents(
        const QHash<QString, X11ClipboardMapping::ServedTarget>& targets);
    /// Whether a SelectionRequest the toolkit received goes to the selection server, which
    /// then answers it. Main thread.
    bool takeRequest(const void* request);

    QClipboard& m_clipboard;
    QObject m_context;
    int m_changeCount = 0;
    std::function<void()> m_changeHandler;
    mutable std::unique_ptr<X11SelectionReader> m_reader;
    mutable Snapshot m_snapshot;
    std::unique_ptr<QWindow> m_timeWindow;
    /// The owner changes the server announces to the toolkit, as they come.
    std::unique_ptr<SelectionChangeWatch> m_changeWatch;
    std::function<void()> m_loadReady;
    quint64 m_loadTicket = 0;
    int m_loadChangeCount = 0;
    bool m_servingLoaded = false;
    /// The requests for what this program wrote go here; made on the first write.
    std::unique_ptr<X11SelectionServer> m_server;
    /// What this program last wrote to CLIPBOARD, as it answers it, by target name.
    QHash<QString, X11ClipboardMapping::ServedTarget> m_offered;
    /// The names offered when a program last asked for the list of them (TARGETS), and
    /// until when it may go by that list.
    QSet<QString> m_typesListed;
    QDeadlineTimer m_typesListedKept{0};
    std::shared_ptr<const X11ServedContents> m_served;
    std::shared_ptr<const X11ServedContents> m_primaryServed;
    QHash<QString, quint32> m_atoms;
    std::unique_ptr<SelectionRequestFilter> m_requestFilter;
    /// Declared last: its thread ends before what it reports to goes.
    std::unique_ptr<X11ClipboardLoader> m_loader;
};

}  // namespace tessarine
