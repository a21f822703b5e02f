#pragma once

#include "core/platform/Pasteboard.h"
#include "platform/x11/X11ClipboardMapping.h"
#include "platform/x11/X11SelectionReader.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace tessarine {

/// Another client's CLIPBOARD contents as one load read them.
struct X11ClipboardContents {
    bool failed = false;
    PasteboardReadFailure failure = PasteboardReadFailure::other;
    QList<X11ClipboardMapping::PlannedItem> items;
    /// The bytes read per target, as the core expects them; none where the owner refused.
    QHash<QString, std::optional<QByteArray>> fetched;
};

/// Reads another client's CLIPBOARD contents on a thread of its own, over a connection of
/// its own, so that a slow owner or a large transfer never holds up the caller: the owner's
/// targets, then every target a capture keeps (of an image's conversions, one). A newer
/// load cancels one still running, unless that one began reading after the change the newer
/// load is for: it then goes on, for the newer load.
class X11ClipboardLoader final {
public:
    /// Called on the loader's thread with each load's ticket and what it read; a load
    /// cancelled by a newer one is reported too, as failed.
    using Done = std::function<void(quint64 ticket, X11ClipboardContents contents)>;

    explicit X11ClipboardLoader(Done done);
    /// Cancels a load still running and waits for the thread to end.
    ~X11ClipboardLoader();
    X11ClipboardLoader(const X11ClipboardLoader&) = delete;
    X11ClipboardLoader& operator=(const X11ClipboardLoader&) = delete;

    /// Starts reading the current contents for `change`, the latest change of the owner the
    /// caller was told of (none: unknown). A load still running is cancelled, unless the
    /// server had made `change` before that load asked for the owner: it then reads what
    /// this load would, and reports to `ticket`. False, reading nothing and reporting
    /// nothing, when the last load read to its end had asked for the owner after `change`:
    /// what it read is still the contents. The thread and its connection are made on the
    /// first call. Main thread.
    bool load(quint64 ticket, const std::optional<X11SelectionChange>& change);
    /// Makes the connection now, which hears of every change of the owner from then on,
    /// instead of at the first load. Main thread.
    void listen();

    /// Reads the current contents with `reader`, on the calling thread. The bytes read
    /// together never exceed the capture cap; contents whose owner changed while they were
    /// read are failed. `ownerKnown` runs once the owner being read is known.
    static X11ClipboardContents read(X11SelectionReader& reader, const std::function<void()>& ownerKnown = {});

private:
    void run();

    Done m_done;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<quint64> m_pending;
    /// The ticket the load running reports to, and the last change it is known to read
    /// after (once it asked for the owner).
    std::optional<quint64> m_running;
    std::optional<X11SelectionChange> m_runningAfter;
    /// The last change the last load read to its end is known to read after.
    std::optional<X11SelectionChange> m_readAfter;
    bool m_stopping = false;
    std::unique_ptr<X11SelectionReader> m_reader;
    std::thread m_thread;
};

}  // namespace tessarine
