// Image.h - RGBA pixels in memory (a captured frame, pixel data).
#pragma once

#include "engine/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // row 0 is the top row

    bool empty() const { return width == 0 || height == 0; }
    // Pixel at (x, y) counted from the top-left; transparent black outside.
    Color4B at(int x, int y) const;
    // Saves as PNG, whole or not at all (see SafeFile): a link at path is
    // replaced, never written through. False (one log line) on failure.
    bool savePng(const std::string& path) const;
};

}  // namespace engine
