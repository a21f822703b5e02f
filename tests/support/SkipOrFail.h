#pragma once

#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

// Whether the tests run under continuous integration (CI=true). There every test must run
// its real subject: a missing tool, daemon, font or display, or a window manager that does
// not cooperate, is a fault of the machine that the run has to show, not a reason to skip.
inline bool runsUnderContinuousIntegration()
{
    return qEnvironmentVariable("CI").compare(u"true", Qt::CaseInsensitive) == 0;
}

// Skips the test with `message` on a developer's machine; fails it under CI.
#define SKIP_OR_FAIL_UNDER_CI(message) \
    do { \
        if (runsUnderContinuousIntegration()) { \
            GTEST_FAIL() << "cannot run its subject under CI: " << message; \
        } else { \
            GTEST_SKIP() << message; \
        } \
    } while (false)
