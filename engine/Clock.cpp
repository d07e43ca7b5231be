// Clock.cpp - the wall clock, or a fake one that moves only when told.
#include "engine/Clock.h"

#include <chrono>
#include <limits>

namespace engine::Clock {

namespace {
bool g_fake = false;
int64_t g_fakeNow = 0;
}  // namespace

int64_t nowMs()
{
    if (g_fake) return g_fakeNow;
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void setFake(int64_t startMs)
{
    g_fake = true;
    g_fakeNow = startMs;
}

void advance(int64_t ms)
{
    if (!g_fake) return;
    // Saturates: a fake clock pushed to its end stays there instead of wrapping.
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    if (ms > 0 && g_fakeNow > kMax - ms)
        g_fakeNow = kMax;
    else if (ms < 0 && g_fakeNow < kMin - ms)
        g_fakeNow = kMin;
    else
        g_fakeNow += ms;
}

bool isFake() { return g_fake; }

void setReal() { g_fake = false; }

}  // namespace engine::Clock
