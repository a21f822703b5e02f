#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace tessarine {

/// Fixtures built on first use and shared by the benchmarks of a program. runBenchmarks
/// releases them after the last benchmark, newest first, while the application object still
/// exists: a coordinator goes before the history it was opened on, and no Qt object outlives
/// the application.
class BenchFixtures final {
public:
    template <typename T>
    static T& keep(std::unique_ptr<T> fixture)
    {
        T& kept = *fixture;
        storage().push_back(std::shared_ptr<void>(std::move(fixture)));
        return kept;
    }

    static void releaseAll()
    {
        auto& fixtures = storage();
        while (!fixtures.empty())
            fixtures.pop_back();
    }

private:
    static std::vector<std::shared_ptr<void>>& storage()
    {
        static std::vector<std::shared_ptr<void>> fixtures;
        return fixtures;
    }
};

/// Runs the event loop until the coordinator has written every capture, also one still built on
/// the monitor's thread, and its views have followed them, as the program's own event loop would.
template <typename Store>
void awaitStoredCaptures(Store& store)
{
    while (store.isWritingHistory())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Runs the registered benchmarks inside a Qt application of the given kind. Painting and
// widget benchmarks draw offscreen unless the caller chose a platform.
template <typename Application>
int runBenchmarks(int argc, char** argv, bool offscreenByDefault = true)
{
    if (offscreenByDefault && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    BenchFixtures::releaseAll();
    ::benchmark::Shutdown();
    return 0;
}

}  // namespace tessarine
