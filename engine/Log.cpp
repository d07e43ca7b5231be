// Log.cpp - one formatted line to stderr and to the test sink.
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <unordered_set>
#include <vector>

namespace engine {

namespace {
std::function<void(const std::string&)> g_sink;
bool g_quiet = false;
bool g_debug = false;

// Measures with a first vsnprintf that writes nothing, then prints into a buffer of that size. An
// empty or failed result leaves the line empty, and callers still write it as a blank line.
std::string format(const char* fmt, va_list args)
{
    va_list copy;
    // The measuring pass uses up its va_list, so it gets a copy and args stays fresh for the
    // second pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string line;
    if (n > 0) {
        // vsnprintf's count leaves out the closing NUL: "abc" gives n = 3 and needs 4 bytes.
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, args);
        line.assign(buf.data(), static_cast<size_t>(n));
    }
    // One line per call: a trailing newline from the caller is not doubled.
    while (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

void write(const std::string& line)
{
    if (!g_quiet) {
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
    }
    if (g_sink) g_sink(line);
}

}  // namespace

void log(const char* fmt, ...)
{
    if (!fmt) return;
    va_list args;
    va_start(args, fmt);
    const std::string line = format(fmt, args);
    va_end(args);
    write(line);
}

void logOnce(const char* fmt, ...)
{
    if (!fmt) return;
    va_list args;
    va_start(args, fmt);
    std::string line = format(fmt, args);
    va_end(args);
    static std::unordered_set<std::string> written;
    // The key is the formatted text, so one format with two different file names gives two lines.
    if (written.insert(line).second) write(line);
}

void logDebug(const char* fmt, ...)
{
    // Tested before formatting, so a disabled trace costs little beyond its arguments.
    if (!fmt || !g_debug) return;
    va_list args;
    va_start(args, fmt);
    const std::string line = format(fmt, args);
    va_end(args);
    write(line);
}

void setLogDebug(bool on) { g_debug = on; }

bool logDebugOn() { return g_debug; }

void setLogSink(std::function<void(const std::string&)> sink) { g_sink = std::move(sink); }

void setLogQuiet(bool quiet) { g_quiet = quiet; }

}  // namespace engine
