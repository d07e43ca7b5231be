// Image.cpp - RGBA pixels in memory and saving them as PNG.
#include "engine/Image.h"

#include "engine/Log.h"
#include "engine/SafeFile.h"

#include <SDL.h>
#include <SDL_image.h>  // IMG_SavePNG_RW

namespace engine {

namespace {

// SDL_RWops that appends to a byte vector: the PNG is encoded in memory and
// written with checked calls, since SDL_image does not report a failed write.
SDL_RWops* vectorWriter(std::vector<uint8_t>& out)
{
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    // The stream keeps a bare pointer to the caller's vector, so the vector must outlive the
    // stream. In savePng it does: the PNG encoder closes the stream before png is read.
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* c) -> Sint64 {
        return static_cast<Sint64>(
            static_cast<std::vector<uint8_t>*>(c->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* c, Sint64, int whence) -> Sint64 {
        auto* v = static_cast<std::vector<uint8_t>*>(c->hidden.unknown.data1);
        return whence == RW_SEEK_END || whence == RW_SEEK_CUR ? static_cast<Sint64>(v->size()) : -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) -> size_t {
        auto* v = static_cast<std::vector<uint8_t>*>(c->hidden.unknown.data1);
        const auto* b = static_cast<const uint8_t*>(p);
        // SDL passes n objects of size bytes each, so size * n bytes are appended, while the
        // return value counts objects. A full n tells the encoder that nothing was cut short.
        v->insert(v->end(), b, b + size * n);
        return n;
    };
    rw->close = [](SDL_RWops* c) -> int {
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}

}  // namespace

Color4B Image::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // Widened to size_t before multiplying, so large images do not overflow int. With width 4,
    // pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    size_t i = (static_cast<size_t>(y) * width + x) * 4;
    // The size fields and the vector are set independently, so a buffer shorter than width *
    // height * 4 also reads as transparent black.
    if (i + 3 >= rgba.size()) return {0, 0, 0, 0};
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

bool Image::savePng(const std::string& path) const
{
    if (empty() || rgba.size() < static_cast<size_t>(width) * height * 4) {
        log("Image: nothing to save to \"%s\"", path.c_str());
        return false;
    }
    // The surface borrows the pixels, and freeing it leaves rgba alone. RGBA32 means the byte
    // order R, G, B, A on either endianness.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        log("Image: cannot wrap %dx%d pixels: %s", width, height, SDL_GetError());
        return false;
    }
    std::vector<uint8_t> png;
    SDL_RWops* rw = vectorWriter(png);
    // The final 1 makes SDL_image close the stream, which frees it through the close callback
    // above; freeing it here as well would be a double free.
    const int rc = rw ? IMG_SavePNG_RW(s, rw, 1) : -1;
    SDL_FreeSurface(s);
    if (rc != 0 || png.empty()) {
        log("Image: cannot encode \"%s\": %s", path.c_str(), IMG_GetError());
        return false;
    }
    std::string why;
    if (!SafeFile::writeWhole(path, png.data(), png.size(), why)) {
        log("Image: cannot save \"%s\": %s", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
