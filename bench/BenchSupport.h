// BenchSupport.h - what both benchmarks share: the min / median summary of
// frame times and the one flag they take.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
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

// Reads `--quick` (a few frames of each case); false with the usage line on
// stderr for anything else.
inline bool parseQuick(int argc, char** argv, const char* name, bool& quick)
{
    quick = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") != 0) {
            std::fprintf(stderr, "usage: %s [--quick]\n", name);
            return false;
        }
        quick = true;
    }
    return true;
}

}  // namespace bench
