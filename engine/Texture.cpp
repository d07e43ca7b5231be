// Texture.cpp - decoded images, the file cache and the lazy renderer copy.
#include "engine/Texture.h"

#include "engine/Files.h"
#include "engine/Log.h"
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

// SDL's software renderer maps texture coordinates 0..1 onto texels
// 0..w-1 (the last texel shows only on the very edge), which drops a whole
// row of a two-row image. Its copy gets one more column and row repeating
// the edge, so 0..1 lands on texels 0..w as it should. Caller frees.
SDL_Surface* paddedCopy(SDL_Surface* s)
{
    SDL_Surface* p =
        SDL_CreateRGBSurfaceWithFormat(0, s->w + 1, s->h + 1, 32, SDL_PIXELFORMAT_RGBA32);
    if (!p) return nullptr;
    for (int y = 0; y <= s->h; ++y) {
        const auto* src = static_cast<const uint8_t*>(s->pixels) +
                          static_cast<size_t>(std::min(y, s->h - 1)) * s->pitch;
        auto* dst = static_cast<uint8_t*>(p->pixels) + static_cast<size_t>(y) * p->pitch;
        std::memcpy(dst, src, static_cast<size_t>(s->w) * 4);
        std::memcpy(dst + static_cast<size_t>(s->w) * 4, src + static_cast<size_t>(s->w - 1) * 4,
                    4);
    }
    return p;
}

// The renderer copy of s for the bound renderer.
SDL_Texture* makeCopy(SDL_Surface* s)
{
    if (!g_software) return SDL_CreateTextureFromSurface(g_renderer, s);
    SDL_Surface* p = paddedCopy(s);
    if (!p) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(g_renderer, p);
    SDL_FreeSurface(p);
    return t;
}

}  // namespace

struct Texture::Impl {
    // A renderer copy, valid while its generation is the current one.
    struct Copy {
        SDL_Texture* tex = nullptr;
        uint64_t generation = 0;
        bool stale = false;    // pixels replaced since it was made
        bool refused = false;  // this generation's renderer refused it (logged once)
    };

    SDL_Surface* surface = nullptr;  // RGBA32, never null in a live texture
    std::string path;
    Copy copies[2];  // smooth (linear) and, made only when asked for, nearest
    Copy tints[2];   // the same with the pixels multiplied by tintOf[i]
    Color4B tintOf[2];

    ~Impl()
    {
        for (Copy* set : {copies, tints})
            for (int i = 0; i < 2; ++i)
                if (set[i].tex && set[i].generation == g_generation) SDL_DestroyTexture(set[i].tex);
        SDL_FreeSurface(surface);
    }

    static Ref<Texture> make(SDL_Surface* rgba)
    {
        Ref<Texture> t(new Texture());
        t->m_impl->surface = rgba;
        return t;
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
    SDL_Surface* s = toRgba32(IMG_Load(path.c_str()));
    if (!s) {
        logOnce("Texture: cannot decode \"%s\": %s", path.c_str(), IMG_GetError());
        return nullptr;
    }
    Ref<Texture> t = Impl::make(s);
    t->m_impl->path = path;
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

int Texture::width() const { return m_impl->surface->w; }
int Texture::height() const { return m_impl->surface->h; }
const std::string& Texture::path() const { return m_impl->path; }

// ------------------------------------------------------------- bridge ----

namespace detail {

Ref<Texture> textureFromSurface(SDL_Surface* surface)
{
    SDL_Surface* s = toRgba32(surface);
    if (!s) return nullptr;
    return Texture::Impl::make(s);
}

SDL_Surface* textureSurface(const Texture& t) { return t.impl()->surface; }

void textureReplaceSurface(Texture& t, SDL_Surface* surface)
{
    SDL_Surface* s = toRgba32(surface);
    if (!s) return;  // keep the old pixels rather than hold none
    Texture::Impl* impl = t.impl();
    SDL_FreeSurface(impl->surface);
    impl->surface = s;
    for (int i = 0; i < 2; ++i) impl->copies[i].stale = impl->tints[i].stale = true;
}

void bindRenderer(SDL_Renderer* renderer)
{
    g_renderer = renderer;
    SDL_RendererInfo info{};
    g_software = renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
                 (info.flags & SDL_RENDERER_SOFTWARE);
    ++g_generation;
}

SDL_Texture* rendererTexture(const Texture& t, bool nearest)
{
    if (!g_renderer) return nullptr;
    Texture::Impl* impl = t.impl();
    Texture::Impl::Copy& c = impl->copies[nearest ? 1 : 0];
    if (c.generation == g_generation && c.refused && !c.stale) return nullptr;
    if (c.tex && c.generation == g_generation) {
        if (!c.stale) return c.tex;
        SDL_DestroyTexture(c.tex);  // new pixels, maybe a new size
    }
    // A copy of an older generation was freed with its renderer.
    c.tex = makeCopy(impl->surface);
    c.generation = g_generation;
    c.stale = false;
    c.refused = !c.tex;
    if (!c.tex) {
        log("Texture: renderer refused %dx%d: %s", impl->surface->w, impl->surface->h,
            SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(c.tex, SDL_BLENDMODE_BLEND);
    if (nearest) SDL_SetTextureScaleMode(c.tex, SDL_ScaleModeNearest);
    return c.tex;
}

bool hasTint(const Texture& t, Color4B mod, bool nearest)
{
    const Texture::Impl* impl = t.impl();
    const Texture::Impl::Copy& c = impl->tints[nearest ? 1 : 0];
    return c.tex && c.generation == g_generation && !c.stale &&
           impl->tintOf[nearest ? 1 : 0] == mod;
}

SDL_Texture* tintedTexture(const Texture& t, Color4B mod, bool nearest)
{
    if (!g_renderer) return nullptr;
    Texture::Impl* impl = t.impl();
    const int k = nearest ? 1 : 0;
    Texture::Impl::Copy& c = impl->tints[k];
    if (hasTint(t, mod, nearest)) return c.tex;
    SDL_Surface* px = g_software ? paddedCopy(impl->surface) : SDL_DuplicateSurface(impl->surface);
    if (!px) return nullptr;
    // As SDL multiplies when it draws: c * m / 255, truncated.
    for (int y = 0; y < px->h; ++y) {
        auto* p = static_cast<uint8_t*>(px->pixels) + static_cast<size_t>(y) * px->pitch;
        for (int x = 0; x < px->w; ++x, p += 4) {
            p[0] = static_cast<uint8_t>(p[0] * mod.r / 255);
            p[1] = static_cast<uint8_t>(p[1] * mod.g / 255);
            p[2] = static_cast<uint8_t>(p[2] * mod.b / 255);
            p[3] = static_cast<uint8_t>(p[3] * mod.a / 255);
        }
    }
    int w = 0, h = 0;
    bool current = c.tex && c.generation == g_generation;
    if (current) SDL_QueryTexture(c.tex, nullptr, nullptr, &w, &h);
    if (current && w == px->w && h == px->h &&
        SDL_UpdateTexture(c.tex, nullptr, px->pixels, px->pitch) == 0) {
        c.stale = false;
    } else {
        if (current) SDL_DestroyTexture(c.tex);
        c.tex = SDL_CreateTextureFromSurface(g_renderer, px);
        c.generation = g_generation;
        c.stale = false;
        if (c.tex) {
            SDL_SetTextureBlendMode(c.tex, SDL_BLENDMODE_BLEND);
            if (nearest) SDL_SetTextureScaleMode(c.tex, SDL_ScaleModeNearest);
        }
    }
    SDL_FreeSurface(px);
    impl->tintOf[k] = mod;
    return c.tex;
}

}  // namespace detail

}  // namespace engine
