#include "app/TerminationSignals.h"

#include "support/WaitFor.h"
#include "support/PrintTo.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace tessarine {
namespace {

struct SignalCase {
    const char* name;
    int signalNumber;
    friend void PrintTo(const SignalCase& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
};

class TerminationSignalsTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(TerminationSignalsTest, ReachesTheMainThreadThroughTheEventLoop)
{
    std::vector<std::pair<int, bool>> received;
    const TerminationSignals watcher(
        [&](int signalNumber) { received.emplace_back(signalNumber, QThread::currentThread() == qApp->thread()); });

    ASSERT_EQ(::kill(::getpid(), GetParam().signalNumber), 0);
    // The handler itself only writes a byte; the call waits for the event loop.
    EXPECT_TRUE(received.empty());
    ASSERT_TRUE(waitFor([&] { return !received.empty(); }));
    spinEventLoop(20);
    EXPECT_EQ(received, (std::vector<std::pair<int, bool>>{{GetParam().signalNumber, true}}));
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignalsTest,
                         ::testing::Values(SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGINT", SIGINT},
                                           SignalCase{"SIGHUP", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TerminationSignals, TheHandlersItReplacedComeBackWhenItGoes)
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction saved {};
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &saved), 0);
    {
        const TerminationSignals watcher([](int) {});
        struct sigaction during {};
        ::sigaction(SIGHUP, nullptr, &during);
        EXPECT_NE(during.sa_handler, SIG_IGN);
    }
    struct sigaction after {};
    ::sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
    ::sigaction(SIGHUP, &saved, nullptr);
}

}  // namespace
}  // namespace tessarine
