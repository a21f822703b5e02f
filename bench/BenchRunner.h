#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <benchmark/benchmark.h>

namespace tessarine {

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
    ::benchmark::Shutdown();
    return 0;
}

}  // namespace tessarine
