// BenchSupport.h - what both benchmarks share: the min / median summary of
// frame times and the flags they take.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

struct Timing {
    double min = 0, median = 0;
};

// Min and median of the frame times (ms); zeros when there are none.
inline Timing summarise(std::vector<double> ms)
{
    if (ms.empty()) return {};
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

struct Options {
    bool quick = false;  // a few frames of each case
    std::string only;    // time only the cases whose name holds this (for a profiler)
    int frames = 0;      // frames per case; 0 for the benchmark's own count
};

// Reads `--quick`, `--only TEXT` and `--frames N`; false with the usage line
// on stderr for anything else.
inline bool parseOptions(int argc, char** argv, const char* name, Options& o)
{
    o = {};
    for (int i = 1; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (std::strcmp(argv[i], "--quick") == 0) {
            o.quick = true;
        } else if (std::strcmp(argv[i], "--only") == 0 && more) {
            o.only = argv[++i];
        } else if (std::strcmp(argv[i], "--frames") == 0 && more && std::atoi(argv[i + 1]) > 0) {
            o.frames = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--quick] [--only TEXT] [--frames N]\n", name);
            return false;
        }
    }
    return true;
}

// Whether the case of this name is to be timed.
inline bool wanted(const Options& o, const char* name)
{
    return o.only.empty() || std::strstr(name, o.only.c_str()) != nullptr;
}

}  // namespace bench
