#include "app/TerminationSignals.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tessarine {

namespace {

// A signal handler can reach nothing but a global; it holds the write end of the pair while
// an instance lives, -1 otherwise.
volatile sig_atomic_t g_signalSocket = -1;

void writeSignal(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pair already holds a wake-up; dropping this byte loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(g_signalSocket, &byte, 1);
    errno = savedErrno;
}

[[noreturn]] void throwSystemError(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

TerminationSignals::TerminationSignals(Handler onSignal, QObject* parent)
    : QObject(parent), m_onSignal(std::move(onSignal))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, m_sockets.data()) != 0)
        throwSystemError("socketpair");
    g_signalSocket = m_sockets[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_sockets[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::readSignals);

    struct sigaction action {};
    action.sa_handler = &writeSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on; the event loop learns of the signal from the pair.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < watchedSignals.size(); ++i) {
        if (::sigaction(watchedSignals[i], &action, &m_previous[i]) != 0)
            throwSystemError("sigaction");
    }
}

TerminationSignals::~TerminationSignals()
{
    for (size_t i = 0; i < watchedSignals.size(); ++i)
        ::sigaction(watchedSignals[i], &m_previous[i], nullptr);
    g_signalSocket = -1;
    m_notifier.reset();
    ::close(m_sockets[0]);
    ::close(m_sockets[1]);
}

void TerminationSignals::readSignals()
{
    unsigned char bytes[16];
    ssize_t count = 0;
    while ((count = ::read(m_sockets[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            if (m_onSignal)
                m_onSignal(bytes[i]);
        }
    }
}

}  // namespace tessarine
