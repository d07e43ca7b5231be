// Log.h - the printf-style debug log.
#pragma once

#include <functional>
#include <string>

namespace engine {

// Writes one line (a newline is added) to stderr and to the sink, if any.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The same, but a line already written once is not written again: a missing
// file that is asked for every frame gives one line, not one a frame.
void logOnce(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Receives every logged line (tests capture the log with it); nullptr resets.
void setLogSink(std::function<void(const std::string&)> sink);
// Stops writing to stderr (quiet test runs); the sink still gets lines.
void setLogQuiet(bool quiet);
// Debug traces (touch handlers and the like): written only while debug
// logging is on; off by default, on with setLogDebug(true) (--verbose,
// TALLYVOX_LOG=debug).
void logDebug(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void setLogDebug(bool on);
bool logDebugOn();

}  // namespace engine
