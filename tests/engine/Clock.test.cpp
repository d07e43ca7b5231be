// The clock: the real wall clock, and the fake one tests and headless runs use.
#include "engine/Clock.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace engine;

TEST(Clock, RealClockIsTheWallClockInMilliseconds)
{
    Clock::setReal();
    auto sys = std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
    EXPECT_FALSE(Clock::isFake());
    EXPECT_NEAR(static_cast<double>(Clock::nowMs()), static_cast<double>(sys), 1000.0);
    Clock::advance(1'000'000);  // no effect on the real clock
    EXPECT_LT(Clock::nowMs() - sys, 100'000);
}

TEST(Clock, FakeClockMovesOnlyWhenAdvanced)
{
    // Past 2^31 ms, so a 32-bit truncation would show.
    Clock::setFake(1'700'000'000'000);
    EXPECT_TRUE(Clock::isFake());
    EXPECT_EQ(Clock::nowMs(), 1'700'000'000'000);
    EXPECT_EQ(Clock::nowMs(), 1'700'000'000'000);
    Clock::advance(16);
    Clock::advance(17);
    EXPECT_EQ(Clock::nowMs(), 1'700'000'000'033);
    Clock::setReal();
    EXPECT_FALSE(Clock::isFake());
}

TEST(Log, WritesOneLinePerCallToTheSink)
{
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    setLogQuiet(true);
    engine::log("touch %d at (%.1f, %s)", 3, 2.5, "x");
    engine::log("ends with a newline\n");
    engine::log("%s", std::string(5000, 'a').c_str());  // longer than any fixed buffer
    setLogSink(nullptr);
    setLogQuiet(false);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "touch 3 at (2.5, x)");
    EXPECT_EQ(lines[1], "ends with a newline");
    EXPECT_EQ(lines[2].size(), 5000u);
}
