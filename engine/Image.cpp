// Image.cpp - RGBA pixels in memory and saving them as PNG.
#include "engine/Image.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_image.h>  // IMG_SavePNG

namespace engine {

Color4B Image::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    size_t i = (static_cast<size_t>(y) * width + x) * 4;
    if (i + 3 >= rgba.size()) return {0, 0, 0, 0};
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

bool Image::savePng(const std::string& path) const
{
    if (empty() || rgba.size() < static_cast<size_t>(width) * height * 4) {
        log("Image: nothing to save to \"%s\"", path.c_str());
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        log("Image: cannot wrap %dx%d pixels: %s", width, height, SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        log("Image: cannot save \"%s\": %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
