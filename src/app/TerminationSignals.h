#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <array>
#include <functional>
#include <memory>

#include <csignal>

namespace tessarine {

/// Turns SIGTERM (a desktop session ending), SIGINT and SIGHUP into a call on the main
/// thread, so that the program ends as a quit from its menu does: windows closed, the
/// history file's log folded back and removed. The handler only writes the signal's number
/// into a socket pair; the event loop reads it. One instance at a time; the handlers it
/// replaced come back when it is destroyed. Main thread.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(int signalNumber)>;

    static constexpr std::array<int, 3> watchedSignals{SIGTERM, SIGINT, SIGHUP};

    /// Throws std::system_error when the socket pair or a handler cannot be set up.
    explicit TerminationSignals(Handler onSignal, QObject* parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    void readSignals();

    Handler m_onSignal;
    std::array<int, 2> m_sockets{-1, -1};
    std::array<struct sigaction, watchedSignals.size()> m_previous{};
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace tessarine
