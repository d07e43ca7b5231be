// Log.cpp - one formatted line to stderr and to the test sink.
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {

namespace {
std::function<void(const std::string&)> g_sink;
bool g_quiet = false;
}  // namespace

void log(const char* fmt, ...)
{
    if (!fmt) return;
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string line;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, args);
        line.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    // One line per call: a trailing newline from the caller is not doubled.
    while (!line.empty() && line.back() == '\n') line.pop_back();
    if (!g_quiet) {
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
    }
    if (g_sink) g_sink(line);
}

void setLogSink(std::function<void(const std::string&)> sink) { g_sink = std::move(sink); }

void setLogQuiet(bool quiet) { g_quiet = quiet; }

}  // namespace engine
