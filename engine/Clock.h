// Clock.h - the wall clock in milliseconds, with a fake clock for tests.
#pragma once

#include <cstdint>

namespace engine {

namespace Clock {

// Milliseconds since the epoch (real clock) or the fake clock's value.
int64_t nowMs();
// Switches to a fake clock starting at startMs; it only moves by advance().
void setFake(int64_t startMs);
// Moves the fake clock (saturating at the ends of the range).
void advance(int64_t ms);
bool isFake();
// Back to the real clock.
void setReal();

}  // namespace Clock

}  // namespace engine
