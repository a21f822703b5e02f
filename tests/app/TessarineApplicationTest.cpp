#include "app/TessarineApplication.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <stdexcept>

namespace tessarine {
namespace {

TEST(TessarineApplication, ADeliveryThatReturnsPassesItsAnswerOn)
{
    EXPECT_TRUE(TessarineApplication::deliverOrEnd([] { return true; }));
    EXPECT_FALSE(TessarineApplication::deliverOrEnd([] { return false; }));
}

TEST(TessarineApplicationDeathTest, AnExceptionEndsTheProgramWithAClearMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Said once, not once by the program and again by its log.
    const auto saidOnce = ::testing::Truly([](const std::string& output) {
        const std::string message = "Tessarine stopped after an unexpected error: the disk vanished";
        const std::size_t first = output.find(message);
        return first != std::string::npos && output.find(message, first + 1) == std::string::npos;
    });
    EXPECT_EXIT(TessarineApplication::deliverOrEnd([]() -> bool { throw std::runtime_error("the disk vanished"); }),
                ::testing::ExitedWithCode(TessarineApplication::unexpectedErrorExitCode), saidOnce);
}

TEST(TessarineApplicationDeathTest, RunningOutOfMemoryOutsideACaptureEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(TessarineApplication::deliverOrEnd([]() -> bool { throw std::bad_alloc(); }),
                ::testing::ExitedWithCode(TessarineApplication::unexpectedErrorExitCode),
                "unexpected error: std::bad_alloc");
}

TEST(TessarineApplicationDeathTest, AnExceptionOfUnknownTypeEndsTheProgramToo)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(TessarineApplication::deliverOrEnd([]() -> bool { throw 42; }),
                ::testing::ExitedWithCode(TessarineApplication::unexpectedErrorExitCode),
                "an exception of unknown type");
}

}  // namespace
}  // namespace tessarine
