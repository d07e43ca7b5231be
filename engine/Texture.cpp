// Texture.cpp - decoded images, the file cache and the lazy renderer copy.
#include "engine/Texture.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/detail/Pixels.h"
#include "engine/detail/PngReader.h"
#include "engine/detail/SdlTexture.h"

#include <SDL_image.h>  // IMG_Load

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace engine {

namespace {

SDL_Renderer* g_renderer = nullptr;
bool g_software = false;    // the bound renderer is SDL's software one
uint64_t g_generation = 1;  // bumped whenever the bound renderer changes
uint64_t g_nextId = 1;      // texture ids are never reused

// Resolved path -> texture. The cache holds one handle; purgeUnused() drops
// the textures nobody else holds.
std::unordered_map<std::string, Ref<Texture>>& fileCache()
{
    static std::unordered_map<std::string, Ref<Texture>> cache;
    return cache;
}

// Converts to RGBA32 (byte order R, G, B, A in memory); frees the input.
SDL_Surface* toRgba32(SDL_Surface* s)
{
    if (!s) return nullptr;
    if (s->format->format == SDL_PIXELFORMAT_RGBA32) return s;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return c;
}

constexpr int kMaxSide = 16384;  // keeps w * h * 4 far from overflowing

// The size a PNG file declares, read from its header alone, and whether it
// is a stand-in (its next chunk is "laTe"); false when the file is no PNG
// (it is then decoded at once).
bool pngSize(const std::string& path, int& w, int& h, bool& standIn)
{
    SDL_RWops* f = SDL_RWFromFile(path.c_str(), "rb");
    if (!f) return false;
    uint8_t head[41] = {};
    const size_t got = SDL_RWread(f, head, 1, sizeof head);
    SDL_RWclose(f);
    static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (got < 24 || std::memcmp(head, kSig, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    auto be = [&](int at) {
        return static_cast<int64_t>(head[at]) << 24 | head[at + 1] << 16 | head[at + 2] << 8 |
               head[at + 3];
    };
    const int64_t W = be(16), H = be(20);
    if (W <= 0 || H <= 0 || W > kMaxSide || H > kMaxSide) return false;
    w = static_cast<int>(W);
    h = static_cast<int>(H);
    standIn = got == sizeof head && be(8) == 13 && std::memcmp(head + 37, "laTe", 4) == 0;
    return true;
}

// True when all w x h pixels (four bytes each, rows pitch bytes apart) are
// the same as the first.
bool allSame(const void* pixels, int pitch, int w, int h)
{
    uint32_t first;
    std::memcpy(&first, pixels, 4);
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const uint8_t*>(pixels) + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < w; ++x)
            if (std::memcmp(row + 4 * x, &first, 4) != 0) return false;
    }
    return true;
}

// The pixels that are not wholly transparent, as [x0, x1) x [y0, y1): 32-bit
// pixels with alpha in their top byte (ARGB8888, or RGBA32 read as words).
SDL_Rect visibleBounds(const void* pixels, int pitch, int w, int h)
{
    const detail::PixelBox b =
        detail::visibleBox(static_cast<const uint32_t*>(pixels), w, h, pitch / 4);
    return {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
}

// True when every pixel of s (RGBA32) is the same; c is that colour.
bool isUniform(SDL_Surface* s, Color4B& c)
{
    if (!allSame(s->pixels, s->pitch, s->w, s->h)) return false;
    const auto* p = static_cast<const uint8_t*>(s->pixels);
    c = {p[0], p[1], p[2], p[3]};
    return true;
}

// SDL's software renderer maps texture coordinates 0..1 onto texels
// 0..w-1 (the last texel shows only on the very edge), which drops a whole
// row of a two-row image. Its copy gets one more column and row repeating
// the edge, so 0..1 lands on texels 0..w as it should. It is made in the
// renderer's own pixel order (ARGB8888), which SDL blits several times
// faster than byte-ordered RGBA, and written straight into the texture's
// pixels: fill(pixels, pitch) writes the w x h image (false: no copy).
template <class Fill>
SDL_Texture* paddedTexture(int w, int h, Fill fill)
{
    SDL_Texture* t = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, w + 1, h + 1);
    if (!t) return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0 || !fill(pixels, pitch)) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    auto row = [&](int y) {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) +
                                           static_cast<size_t>(y) * pitch);
    };
    for (int y = 0; y < h; ++y) row(y)[w] = row(y)[w - 1];
    std::memcpy(row(h), row(h - 1), static_cast<size_t>(w + 1) * 4);
    SDL_UnlockTexture(t);
    return t;
}

SDL_Texture* paddedCopy(SDL_Surface* s)
{
    return paddedTexture(s->w, s->h, [s](void* pixels, int pitch) {
        for (int y = 0; y < s->h; ++y)
            detail::rgbaToArgb(
                static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) +
                                            static_cast<size_t>(y) * pitch),
                s->w);
        return true;
    });
}

// The file's pixels decoded straight into the software renderer's copy, and
// whether they are all one colour; null when our reader does not take the
// file (SDL_image decodes it then).
SDL_Texture* paddedCopyOfFile(const std::string& path, int w, int h, bool& uniform, Color4B& c,
                              SDL_Rect& visible)
{
    return paddedTexture(w, h, [&](void* pixels, int pitch) {
        if (!detail::readPng(path, w, h, detail::PixelOrder::Argb, pixels, pitch)) return false;
        uniform = allSame(pixels, pitch, w, h);
        visible = visibleBounds(pixels, pitch, w, h);
        const uint32_t p = *static_cast<const uint32_t*>(pixels);
        c = {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
             static_cast<uint8_t>(p >> 24)};
        return true;
    });
}

// A file's pixels as an RGBA32 surface: our reader first, else SDL_image.
SDL_Surface* decodeFile(const std::string& path, int w, int h)
{
    if (w > 0 && h > 0) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (s && detail::readPng(path, w, h, detail::PixelOrder::Rgba, s->pixels, s->pitch))
            return s;
        SDL_FreeSurface(s);
    }
    return toRgba32(IMG_Load(path.c_str()));
}

// The renderer copy of s for the bound renderer.
SDL_Texture* makeCopy(SDL_Surface* s)
{
    return g_software ? paddedCopy(s) : SDL_CreateTextureFromSurface(g_renderer, s);
}

}  // namespace

struct Texture::Impl {
    uint64_t id = g_nextId++;
    int w = 0, h = 0;
    std::string path;
    // RGBA32 pixels. A file texture drops them once the renderer holds its
    // copy (so an image is held once) and decodes the file again should they
    // be needed; pixel data and replaced pixels are kept.
    SDL_Surface* surface = nullptr;
    bool keepPixels = true;
    bool decodeFailed = false;
    bool standIn = false;  // its file holds the place of a picture to come
    uint64_t version = 1;  // bumped when the pixels are replaced
    bool uniform = false;  // every pixel is `colour` (known once a copy was made)
    Color4B colour;
    SDL_Rect visible{0, 0, -1, -1};  // its pixels that show (known once a copy was made)
    // The renderer copy, valid while its generation is the current one.
    SDL_Texture* copy = nullptr;
    uint64_t generation = 0;
    bool stale = false;    // pixels replaced since it was made
    bool refused = false;  // this generation's renderer refused it (logged once)

    ~Impl()
    {
        if (copy && generation == g_generation) SDL_DestroyTexture(copy);
        SDL_FreeSurface(surface);
    }

    static Ref<Texture> make(SDL_Surface* rgba)
    {
        Ref<Texture> t(new Texture());
        t->m_impl->surface = rgba;
        t->m_impl->w = rgba->w;
        t->m_impl->h = rgba->h;
        return t;
    }

    // The pixels, decoded again from the file when they were dropped.
    SDL_Surface* pixels()
    {
        if (surface || decodeFailed || path.empty()) return surface;
        SDL_Surface* s = decodeFile(path, w, h);
        if (!s || s->w != w || s->h != h) {
            logOnce("Texture: cannot decode \"%s\": %s", path.c_str(), IMG_GetError());
            SDL_FreeSurface(s);
            decodeFailed = true;
            return nullptr;
        }
        surface = s;
        return s;
    }
};

Texture::Texture() : m_impl(std::make_unique<Impl>()) {}
Texture::~Texture() = default;

Ref<Texture> Texture::fromFile(const std::string& name)
{
    std::string path = Files::fullPath(name);
    if (path.empty()) {
        logOnce("Texture: file not found: \"%s\"", name.c_str());
        return nullptr;
    }
    auto& cache = fileCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    // A PNG is decoded when it is first drawn: pictures made hidden at start
    // (gift boxes, gifts) cost nothing until they show.
    Ref<Texture> t(new Texture());
    Impl& im = *t->m_impl;
    im.path = path;
    im.keepPixels = false;
    if (!pngSize(path, im.w, im.h, im.standIn)) {
        SDL_Surface* s = toRgba32(IMG_Load(path.c_str()));
        if (!s) {
            logOnce("Texture: cannot decode \"%s\": %s", path.c_str(), IMG_GetError());
            return nullptr;
        }
        im.surface = s;
        im.w = s->w;
        im.h = s->h;
    }
    cache.emplace(path, t);
    return t;
}

Ref<Texture> Texture::fromPixels(int w, int h, const uint8_t* rgba)
{
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || !rgba) {
        log("Texture: bad pixel data %dx%d", w, h);
        return nullptr;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        log("Texture: no memory for %dx%d pixels", w, h);
        return nullptr;
    }
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                    rgba + static_cast<size_t>(y) * row, row);
    return Impl::make(s);
}

void Texture::purgeUnused()
{
    auto& cache = fileCache();
    for (auto it = cache.begin(); it != cache.end();)
        it = it->second->refCount() == 1 ? cache.erase(it) : std::next(it);
}

void Texture::refreshStandIns()
{
    for (auto& [path, t] : fileCache()) {
        Impl& im = *t->m_impl;
        int w = 0, h = 0;
        bool standIn = false;
        if (!im.standIn || !pngSize(path, w, h, standIn) || standIn) continue;
        // The picture itself: decoded at its next draw, as any other.
        im.standIn = false;
        im.w = w;
        im.h = h;
        SDL_FreeSurface(im.surface);
        im.surface = nullptr;
        im.decodeFailed = false;
        im.stale = true;
        im.visible = {0, 0, -1, -1};
        im.uniform = false;
        ++im.version;
    }
}

bool Texture::isStandIn() const { return m_impl->standIn; }
bool Texture::prepare() const { return detail::rendererTexture(*this) != nullptr; }

int Texture::width() const { return m_impl->w; }
int Texture::height() const { return m_impl->h; }
const std::string& Texture::path() const { return m_impl->path; }

// ------------------------------------------------------------- bridge ----

namespace detail {

Ref<Texture> textureFromSurface(SDL_Surface* surface)
{
    SDL_Surface* s = toRgba32(surface);
    if (!s) return nullptr;
    return Texture::Impl::make(s);
}

SDL_Surface* textureSurface(const Texture& t)
{
    Texture::Impl* impl = t.impl();
    impl->keepPixels = true;  // someone reads them: hold them from now on
    return impl->pixels();
}

void textureReplaceSurface(Texture& t, SDL_Surface* surface)
{
    SDL_Surface* s = toRgba32(surface);
    if (!s) return;  // keep the old pixels rather than hold none
    Texture::Impl* impl = t.impl();
    SDL_FreeSurface(impl->surface);
    impl->surface = s;
    impl->w = s->w;
    impl->h = s->h;
    impl->keepPixels = true;  // no longer the file's pixels
    impl->decodeFailed = false;
    impl->stale = true;
    impl->visible = {0, 0, -1, -1};
    ++impl->version;
}

bool textureUniform(const Texture& t, Color4B& colour)
{
    if (!t.impl()->uniform) return false;
    colour = t.impl()->colour;
    return true;
}

bool textureVisible(const Texture& t, float& u0, float& v0, float& u1, float& v1)
{
    const Texture::Impl* impl = t.impl();
    if (impl->visible.w < 0 || impl->stale || impl->w <= 0 || impl->h <= 0) return false;
    u0 = static_cast<float>(impl->visible.x) / impl->w;
    v0 = static_cast<float>(impl->visible.y) / impl->h;
    u1 = static_cast<float>(impl->visible.x + impl->visible.w) / impl->w;
    v1 = static_cast<float>(impl->visible.y + impl->visible.h) / impl->h;
    return true;
}

uint64_t textureKey(const Texture& t) { return t.impl()->id ^ (t.impl()->version << 48); }

void bindRenderer(SDL_Renderer* renderer)
{
    g_renderer = renderer;
    SDL_RendererInfo info{};
    g_software = renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
                 (info.flags & SDL_RENDERER_SOFTWARE);
    ++g_generation;
}

SDL_Texture* rendererTexture(const Texture& t)
{
    Texture::Impl* impl = t.impl();
    if (!g_renderer || impl->standIn) return nullptr;
    if (impl->generation == g_generation && impl->refused && !impl->stale) return nullptr;
    if (impl->copy && impl->generation == g_generation) {
        if (!impl->stale) return impl->copy;
        SDL_DestroyTexture(impl->copy);  // new pixels, maybe a new size
    }
    // A copy of an older generation was freed with its renderer.
    impl->copy = nullptr;
    impl->generation = g_generation;
    impl->stale = false;
    // A picture whose pixels nobody reads goes from its file straight into
    // the software renderer's copy.
    if (g_software && !impl->surface && !impl->keepPixels && !impl->decodeFailed &&
        !impl->path.empty())
        impl->copy = paddedCopyOfFile(impl->path, impl->w, impl->h, impl->uniform, impl->colour,
                                      impl->visible);
    SDL_Surface* px = impl->copy ? nullptr : impl->pixels();
    if (px) {
        impl->copy = makeCopy(px);
        impl->uniform = isUniform(px, impl->colour);
        impl->visible = visibleBounds(px->pixels, px->pitch, px->w, px->h);
    }
    impl->refused = !impl->copy;
    if (!impl->copy) {
        if (px) log("Texture: renderer refused %dx%d: %s", impl->w, impl->h, SDL_GetError());
        return nullptr;
    }
    if (!impl->keepPixels) {
        SDL_FreeSurface(impl->surface);
        impl->surface = nullptr;
    }
    SDL_SetTextureBlendMode(impl->copy, SDL_BLENDMODE_BLEND);
    return impl->copy;
}

}  // namespace detail

}  // namespace engine
