// PngReader.h - a fast reader for the one kind of PNG our pictures are
// (engine internal).
//
// Every picture under res/ is an 8-bit RGBA, non-interlaced PNG of flat
// colour, which inflates several times faster with libdeflate than with
// zlib inside SDL_image (a 512 x 512 picture: 0.3 ms instead of 3 ms).
// Anything else, and every build without libdeflate (the browser's), is
// left to SDL_image: readPng() then says no and the caller asks it.
#pragma once

#include <cstdint>
#include <string>

namespace engine::detail {

enum class PixelOrder {
    Rgba,  // bytes R, G, B, A (SDL's RGBA32)
    Argb,  // 32-bit words 0xAARRGGBB (SDL's ARGB8888)
};

// Decodes the PNG file at path into w x h pixels at `pixels`, row y at
// pixels + y * pitch bytes, when the file is an 8-bit RGBA, non-interlaced
// PNG of exactly that size whose chunks and data check out. False for any
// other file, leaving the pixels in an unspecified state.
bool readPng(const std::string& path, int w, int h, PixelOrder order, void* pixels, int pitch);

// n pixels from Rgba to Argb order.
void rgbaToArgb(const uint8_t* rgba, uint32_t* argb, int n);

}  // namespace engine::detail
