#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

struct xcb_connection_t;

namespace tessarine {

/// Reads the CLIPBOARD selection of another client over a connection of its own, with
/// deadlines: a slow or silent owner can cost at most the time the caller allows.
/// Main thread; never used for a selection this program owns (nobody would answer).
class X11SelectionReader final {
public:
    enum class Status {
        ok,
        /// The owner refused this target or there is no owner.
        noData,
        /// A broken transfer, or no connection.
        failed,
        /// No answer, or not the whole transfer, before the deadline.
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

    /// Whether any client owns CLIPBOARD now.
    bool hasOwner();

    /// The owner's TARGETS as atom names, in its order; none on failure or timeout.
    std::optional<QStringList> targets(const QDeadlineTimer& deadline);
    /// Why the last targets() or convert() failed: failed, timedOut or tooLarge.
    Status lastFailure() const { return m_lastFailure; }

    /// The owner's data for `target`. A transfer over `maxBytes` fails.
    Result convert(const QString& target, const QDeadlineTimer& deadline, qint64 maxBytes);

private:
    quint32 atom(const QString& name);
    QString atomName(quint32 atom);
    quint32 nextProperty();
    Result waitAndRead(quint32 property, const QDeadlineTimer& deadline, qint64 maxBytes);
    bool waitForEvent(const QDeadlineTimer& deadline, quint8 responseType, quint32 property,
                      quint32* incrSize);
    /// Appends the property's value to `out`; false when it could not be read or (then
    /// `tooLarge` is set) `out` would hold more than `maxBytes`.
    bool readProperty(quint32 property, quint32* type, qint64 maxBytes, bool* tooLarge,
                      QByteArray& out);

    xcb_connection_t* m_connection = nullptr;
    quint32 m_window = 0;
    quint32 m_clipboard = 0;
    quint32 m_incr = 0;
    quint32 m_currentTarget = 0;
    int m_propertyIndex = 0;
    Status m_lastFailure = Status::failed;
    QHash<QString, quint32> m_atoms;
    QHash<quint32, QString> m_names;
};

}  // namespace tessarine
