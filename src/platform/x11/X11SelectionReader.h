#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

struct xcb_connection_t;

namespace tessarine {

/// One change of the CLIPBOARD's owner as the server announced it (XFixes): the new owner
/// (0: none) and the server's time of the change and of the owner's claim.
struct X11SelectionChange {
    quint32 owner = 0;
    quint32 time = 0;
    quint32 selectionTime = 0;

    bool operator==(const X11SelectionChange&) const = default;
    /// Whether the server made this change no later than `other`: an earlier time, or the
    /// same announcement.
    bool isNoLaterThan(const X11SelectionChange& other) const
    {
        return *this == other || qint32(time - other.time) < 0;
    }
};

/// Reads the CLIPBOARD selection of another client over a connection of its own. An owner
/// may take as long as it likes while it goes on answering; one silent for stepTimeoutMs
/// (no answer, or no next piece of a transfer) is given up on. One thread at a time, except
/// cancel(); never used for a selection this program owns on that thread (nobody would answer).
class X11SelectionReader final {
public:
    /// How long an owner may stay silent: for its answer, or for the next piece of a transfer.
    static constexpr int stepTimeoutMs = 3000;

    enum class Status {
        ok,
        /// The owner refused this target or there is no owner.
        noData,
        /// A broken transfer, or no connection.
        failed,
        /// No answer, or no next piece of a transfer, within stepTimeoutMs.
        timedOut,
        /// A transfer over the size limit.
        tooLarge,
    };

    struct Result {
        Status status = Status::failed;
        QByteArray bytes;
    };

    /// Opens the connection to the display Qt uses (DISPLAY); isValid() tells if it worked.
    X11SelectionReader();
    ~X11SelectionReader();
    X11SelectionReader(const X11SelectionReader&) = delete;
    X11SelectionReader& operator=(const X11SelectionReader&) = delete;

    bool isValid() const;

    /// The window owning CLIPBOARD now; 0 when there is none.
    quint32 owner();
    /// The last change of the owner the server had announced to this reader when owner()
    /// last answered; none when no change came since the reader was made.
    std::optional<X11SelectionChange> ownerChange() const { return m_ownerChange; }

    /// The owner's TARGETS as atom names, in its order; none on failure or timeout.
    std::optional<QStringList> targets();
    /// Why the last targets() or convert() failed: failed, timedOut or tooLarge.
    Status lastFailure() const { return m_lastFailure; }

    /// The owner's data for `target`. A transfer over `maxBytes` fails.
    Result convert(const QString& target, qint64 maxBytes);

    /// Ends the wait in progress and every later one as failed, until resume(). Any thread.
    void cancel();
    void resume();
    bool isCancelled() const { return m_cancelled.load(); }

    /// Runs once owner() has sent its question and before it reads the answer, given the
    /// connection's socket (for tests that change the owner in between).
    void setOwnerAskedHook(std::function<void(int socket)> hook) { m_ownerAsked = std::move(hook); }

private:
    quint32 atom(const QString& name);
    QString atomName(quint32 atom);
    quint32 nextProperty();
    /// Notes a change of the owner among the events this connection takes in.
    void noteEvent(const void* event);
    Result waitAndRead(quint32 property, qint64 maxBytes);
    /// False when the owner stayed silent for stepTimeoutMs (then `timedOut` is set), the
    /// connection broke or the wait was cancelled.
    bool waitForEvent(quint8 responseType, quint32 property, quint32* notified, bool* timedOut);
    /// Appends the property's value to `out`; false when it could not be read or (then
    /// `tooLarge` is set) `out` would hold more than `maxBytes`.
    bool readProperty(quint32 property, quint32* type, qint64 maxBytes, bool* tooLarge, QByteArray& out);

    xcb_connection_t* m_connection = nullptr;
    quint32 m_window = 0;
    quint32 m_clipboard = 0;
    quint32 m_incr = 0;
    quint32 m_currentTarget = 0;
    int m_propertyIndex = 0;
    Status m_lastFailure = Status::failed;
    /// The event type of XFixes' selection notice; 0 without the extension.
    quint8 m_selectionNotify = 0;
    std::optional<X11SelectionChange> m_lastChange;
    std::optional<X11SelectionChange> m_ownerChange;
    /// Wakes a wait when cancel() is called.
    int m_wakeFd = -1;
    std::atomic<bool> m_cancelled{false};
    QHash<QString, quint32> m_atoms;
    QHash<quint32, QString> m_names;
    std::function<void(int socket)> m_ownerAsked;
};

}  // namespace tessarine
