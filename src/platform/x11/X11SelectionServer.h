#pragma once

#include "platform/x11/X11ClipboardMapping.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <mutex>
#include <thread>

struct xcb_connection_t;

namespace tessarine {

/// The targets a selection server answers, by atom, with the name each is resolved under.
struct X11ServedContents {
    QHash<quint32, std::pair<QString, X11ClipboardMapping::ServedTarget>> targets;
};

/// Answers other clients' requests for the contents of a selection this program owns, on a
/// thread of its own over a connection of its own: the bytes are written to the requestor's
/// property there, a large answer in pieces as the requestor reads them (INCR), and a picture
/// is converted there. The toolkit stays the selection's owner (TARGETS, the clipboard
/// manager, losing the selection); it hands over the requests for the targets offered here.
class X11SelectionServer final {
public:
    /// One SelectionRequest, as the server sent it to the owner.
    struct Request {
        quint32 requestor = 0;
        quint32 selection = 0;
        quint32 target = 0;
        /// None from an obsolete client: the target names the property then.
        quint32 property = 0;
        quint32 time = 0;
    };

    /// How long a requestor may leave a piece unread before the transfer is dropped.
    static constexpr int pieceTimeoutMs = 5000;

    /// Opens the connection and starts the thread; isValid() tells if it worked. Main thread.
    X11SelectionServer();
    /// Drops the transfers under way and waits for the thread to end.
    ~X11SelectionServer();
    X11SelectionServer(const X11SelectionServer&) = delete;
    X11SelectionServer& operator=(const X11SelectionServer&) = delete;

    bool isValid() const;
    /// Answers `request` from `contents` (which must hold its target) on the thread; returns
    /// at once. Main thread.
    void answer(const Request& request, std::shared_ptr<const X11ServedContents> contents);
    /// The bytes of one piece of a large answer, and the most answered at once.
    qsizetype pieceBytes() const { return m_pieceBytes; }

private:
    struct Transfer;
    struct Pending {
        Request request;
        std::shared_ptr<const X11ServedContents> contents;
    };

    void run();
    void begin(const Pending& pending);
    void handleEvent(const void* event);
    void sendPiece(Transfer& transfer);
    void finish(qsizetype index);
    void notify(const Request& request, quint32 property);

    xcb_connection_t* m_connection = nullptr;
    quint32 m_incr = 0;
    quint32 m_string = 0;
    qsizetype m_pieceBytes = 0;
    int m_wakeFd = -1;
    std::mutex m_mutex;
    QList<Pending> m_pending;
    bool m_stopping = false;
    /// Thread only.
    QList<std::shared_ptr<Transfer>> m_transfers;
    std::thread m_thread;
};

}  // namespace tessarine
