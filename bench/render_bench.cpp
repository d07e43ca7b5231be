// render_bench.cpp - the engine's frame cost against the same scene drawn
// with direct SDL calls, both on SDL's software renderer at 720 x 1280.
//
// Scene: 300 sprites (ball images of two sizes, some turned, some
// translucent, every tenth a nine-slice box) and 30 text labels. The
// engine draws it as nodes through Director::stepFrame(); the direct
// version makes the same copies itself (SDL_RenderCopyEx with colour and
// alpha modulation, blending on) into its own software renderer, onto a
// frame in SDL's own ARGB order (its fastest blitters), as the engine's.
// The fair direct version makes each sprite's final pixels once and blits
// them as RLE surfaces, as a direct SDL program would. Frames of the two
// alternate, so both see the same machine load; the engine draws every
// frame whole for the comparison (its scene stands still). Prints
//   <case>: min <x> ms, median <y> ms, <r>x <reference>
//
//   build/release/bench/render_bench [--quick] [--only TEXT] [--frames N]
//
// --only TEXT draws only the side whose frame line holds TEXT ("engine
// frame", "fair direct"), for a profiler; the other figures are then meaningless.
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Font.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

#include "bench/BenchSupport.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

constexpr int kW = 720, kH = 1280, kSprites = 300, kLabels = 30;
using Clock = std::chrono::steady_clock;

// A round ball: opaque inside, soft transparent edge.
std::vector<uint8_t> ballPixels(int size, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> px;
    const float c = (size - 1) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x - c, y - c) / c;
            uint8_t a = d < 0.9f ? 255 : d < 1 ? static_cast<uint8_t>((1 - d) * 2550) : 0;
            px.insert(px.end(), {r, g, b, a});
        }
    return px;
}

struct Ball {
    int size;
    uint8_t r, g, b;
};
constexpr Ball kBalls[4] = {
    {128, 230, 80, 60}, {128, 60, 120, 230}, {64, 90, 200, 90}, {64, 240, 220, 60}};

// One sprite of the scene, as both versions draw it.
struct Item {
    int texture;
    float x, y, scale, rotation;
    uint8_t opacity;
    bool nineSlice;
    int z;
};

std::vector<Item> sceneItems()
{
    std::vector<Item> items;
    for (int i = 0; i < kSprites; ++i)
        items.push_back({i % 4, static_cast<float>((i * 53) % kW),
                         static_cast<float>((i * 97) % kH), 0.4f + (i % 7) * 0.15f,
                         i % 3 == 0 ? static_cast<float>(i * 7 % 360) : 0.0f,
                         static_cast<uint8_t>(i % 5 == 0 ? 150 : 255), i % 10 == 0, i % 4});
    // Drawing order: by z, then insertion.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.z < b.z; });
    return items;
}

std::string labelText(int i)
{
    return std::to_string(i) + " + " + std::to_string(9 - i % 10) + " = ?";
}
Vec2 labelPos(int i)
{
    return {static_cast<float>(60 + (i % 5) * 140), static_cast<float>(100 + i * 38)};
}

using bench::summarise;
using bench::Timing;

void report(const char* name, Timing t, double ref, const char* refName)
{
    std::printf("%s: min %.2f ms, median %.2f ms, %.2fx %s\n", name, t.min, t.median,
                ref > 0 ? t.median / ref : 0.0, refName);
}

// ---------------------------------------------------------- direct SDL ----

class Direct {
public:
    bool init(const std::string& fontPath)
    {
        m_target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        m_r = m_target ? SDL_CreateSoftwareRenderer(m_target) : nullptr;
        if (!m_r) return false;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        for (const Ball& b : kBalls) {
            std::vector<uint8_t> px = ballPixels(b.size, b.r, b.g, b.b);
            m_tex.push_back(upload(b.size, b.size, px.data()));
            // Turned copies unsmoothed, as the engine draws them: SDL's
            // smooth turn is several times slower.
            m_nearest.push_back(upload(b.size, b.size, px.data()));
            SDL_SetTextureScaleMode(m_nearest.back(), SDL_ScaleModeNearest);
        }
        for (int i = 0; i < kLabels; ++i) {
            Image img = Font::renderText(fontPath, 40, labelText(i));
            if (img.empty()) return false;
            m_labels.push_back(
                {upload(img.width, img.height, img.rgba.data()), img.width, img.height});
        }
        m_items = sceneItems();
        return true;
    }

    ~Direct()
    {
        for (auto& f : m_fair) SDL_FreeSurface(f.first);
        if (m_r) SDL_DestroyRenderer(m_r);  // frees the textures
        if (m_target) SDL_FreeSurface(m_target);
    }

    // Every sprite scaled and turned as it is copied, every frame.
    void frame()
    {
        SDL_SetRenderDrawColor(m_r, 0, 0, 0, 255);
        SDL_RenderClear(m_r);
        for (size_t k = 0; k < m_items.size() + kLabels; ++k) draw(k);
        SDL_RenderPresent(m_r);
    }

    // What a direct SDL program would also do: each sprite's final pixels
    // (scaled, turned, faded, tinted) made once, then blitted as RLE
    // surfaces, which skip the transparent runs.
    bool prepareFair()
    {
        SDL_Texture* scratch =
            SDL_CreateTexture(m_r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
        if (!scratch) return false;
        std::vector<uint32_t> px(static_cast<size_t>(kW) * kH);
        for (size_t k = 0; k < m_items.size() + kLabels; ++k) {
            SDL_SetRenderTarget(m_r, scratch);
            SDL_SetRenderDrawBlendMode(m_r, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(m_r, 0, 0, 0, 0);
            SDL_RenderClear(m_r);
            draw(k);  // the blending is the frame's: here the pixels go in as they are
            SDL_RenderReadPixels(m_r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), kW * 4);
            int x0 = kW, y0 = kH, x1 = -1, y1 = -1;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    if (px[static_cast<size_t>(y) * kW + x] >> 24) {
                        x0 = std::min(x0, x);
                        x1 = std::max(x1, x);
                        y0 = std::min(y0, y);
                        y1 = y;
                    }
            if (x1 < 0) continue;
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, x1 - x0 + 1, y1 - y0 + 1, 32,
                                                            SDL_PIXELFORMAT_ARGB8888);
            for (int y = y0; y <= y1; ++y)
                std::memcpy(
                    static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y - y0) * s->pitch,
                    px.data() + static_cast<size_t>(y) * kW + x0, (x1 - x0 + 1) * 4u);
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceRLE(s, 1);
            m_fair.push_back({s, {x0, y0, s->w, s->h}});
        }
        SDL_SetRenderTarget(m_r, nullptr);
        SDL_DestroyTexture(scratch);
        m_blend = false;
        return true;
    }

    void fairFrame()
    {
        SDL_FillRect(m_target, nullptr, 0xff000000);
        for (auto& [s, at] : m_fair) {
            SDL_Rect r = at;
            SDL_BlitSurface(s, nullptr, m_target, &r);
        }
    }

private:
    // Sprite k of the scene, or label k - sprites.
    void draw(size_t k)
    {
        if (k >= m_items.size()) {
            const int i = static_cast<int>(k - m_items.size());
            const LabelTex& l = m_labels[i];
            SDL_SetTextureColorMod(l.tex, 20, 20, 20);
            SDL_SetTextureBlendMode(l.tex, m_blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            Vec2 p = labelPos(i);
            SDL_FRect dst{p.x - l.w / 2.0f, kH - p.y - l.h / 2.0f, static_cast<float>(l.w),
                          static_cast<float>(l.h)};
            SDL_RenderCopyF(m_r, l.tex, nullptr, &dst);
            SDL_SetTextureBlendMode(l.tex, SDL_BLENDMODE_BLEND);
            return;
        }
        const Item& it = m_items[k];
        SDL_Texture* t = it.rotation != 0 ? m_nearest[it.texture] : m_tex[it.texture];
        SDL_SetTextureAlphaMod(t, it.opacity);
        SDL_SetTextureBlendMode(t, m_blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        const float side = static_cast<float>(kBalls[it.texture].size);
        if (it.nineSlice)
            nineSlice(t, side, it);
        else
            copy(t, {0, 0, static_cast<int>(side), static_cast<int>(side)}, it.x, kH - it.y,
                 side * it.scale, side * it.scale, it.rotation, {it.x, kH - it.y});
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }

    struct LabelTex {
        SDL_Texture* tex;
        int w, h;
    };

    SDL_Texture* upload(int w, int h, const uint8_t* rgba)
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), w, h, 32,
                                                            w * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_Texture* t = SDL_CreateTextureFromSurface(m_r, s);
        SDL_FreeSurface(s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return t;
    }

    // A source part drawn at centre (cx, cy) (screen pixels), turned about pivot.
    void copy(SDL_Texture* t, SDL_Rect src, float cx, float cy, float w, float h, float angle,
              Vec2 pivot)
    {
        SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
        SDL_FPoint centre{pivot.x - dst.x, pivot.y - dst.y};
        SDL_RenderCopyExF(m_r, t, &src, &dst, angle, &centre, SDL_FLIP_NONE);
    }

    // A 200 x 90 box, corners a third of the image, scaled and turned as a whole.
    void nineSlice(SDL_Texture* t, float side, const Item& it)
    {
        const float W = 200, H = 90, in = side / 3;
        const float k = std::min({1.0f, W / (2 * in), H / (2 * in)});
        const float xs[4] = {0, in * k, W - in * k, W}, ys[4] = {0, in * k, H - in * k, H};
        const int us[4] = {0, static_cast<int>(in), static_cast<int>(side - in),
                           static_cast<int>(side)};
        const float s = it.scale, c = std::cos(it.rotation * 3.14159265f / 180),
                    sn = std::sin(it.rotation * 3.14159265f / 180);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                // Patch centre relative to the box centre, scaled and turned
                // clockwise on screen (y down).
                float px = ((xs[i] + xs[i + 1]) / 2 - W / 2) * s;
                float py = ((ys[j] + ys[j + 1]) / 2 - H / 2) * s;
                float cx = it.x + px * c - py * sn, cy = kH - it.y + px * sn + py * c;
                SDL_Rect src{us[i], us[j], us[i + 1] - us[i], us[j + 1] - us[j]};
                copy(t, src, cx, cy, (xs[i + 1] - xs[i]) * s, (ys[j + 1] - ys[j]) * s, it.rotation,
                     {cx, cy});
            }
    }

    SDL_Surface* m_target = nullptr;
    SDL_Renderer* m_r = nullptr;
    std::vector<SDL_Texture*> m_tex, m_nearest;
    std::vector<LabelTex> m_labels;
    std::vector<Item> m_items;
    std::vector<std::pair<SDL_Surface*, SDL_Rect>> m_fair;  // final pixels, where they go
    bool m_blend = true;
};

// -------------------------------------------------------------- engine ----

Ref<Scene> engineScene(const std::string& font)
{
    Ref<Scene> scene = Scene::create();
    std::vector<Ref<Texture>> textures;
    for (const Ball& b : kBalls) {
        std::vector<uint8_t> px = ballPixels(b.size, b.r, b.g, b.b);
        textures.push_back(Texture::fromPixels(b.size, b.size, px.data()));
    }
    for (int i = 0; i < kSprites; ++i) {
        Ref<Sprite> s = Sprite::createWithTexture(textures[i % 4]);
        if (i % 10 == 0) {
            s->setNineSlice(true);
            s->setContentSize({200, 90});
        }
        s->setPosition({static_cast<float>((i * 53) % kW), static_cast<float>((i * 97) % kH)});
        s->setScale(0.4f + (i % 7) * 0.15f);
        if (i % 3 == 0) s->setRotation(static_cast<float>(i * 7 % 360));
        if (i % 5 == 0) s->setOpacity(150);
        scene->addChild(s, i % 4);
    }
    for (int i = 0; i < kLabels; ++i) {
        Ref<Label> l = Label::createWithTTF(labelText(i), font, 40);
        if (!l) return nullptr;
        l->setPosition(labelPos(i));
        l->setColor({20, 20, 20});
        scene->addChild(l, 10);
    }
    return scene;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::Options opt;
    if (!bench::parseOptions(argc, argv, "render_bench", opt)) return 2;
    const int frames = opt.frames ? opt.frames : opt.quick ? 5 : 300;

    DirectorConfig cfg;
    cfg.headless = true;
    cfg.width = kW;
    cfg.height = kH;
    Director* d = Director::create(cfg);
    if (!d) {
        std::fprintf(stderr, "render_bench: no headless director\n");
        return 1;
    }
    Files::addSearchPath(
        (std::filesystem::path(__FILE__).parent_path().parent_path() / "res").string());
    Files::addSearchPath("res");  // run from the source folder (__FILE__ may be relative)
    const std::string font = "ttf/0.ttf";
    Ref<Scene> scene = engineScene(font);
    Direct direct;
    if (!scene || !direct.init(Font::resolve(font))) {
        std::fprintf(stderr, "render_bench: scene not made (no res/ttf/0.ttf?)\n");
        Director::destroy();
        return 1;
    }
    d->runWithScene(scene);
    d->setDrawEveryFrame(true);  // headless frames are otherwise drawn only when captured
    // The scene stands still: compared whole, as direct SDL draws it.
    d->setDamageTracking(false);

    // Warm-up: the renderer copies and caches of both versions.
    for (int i = 0; i < 3; ++i) {
        d->stepFrame(1.0f / 60);
        direct.frame();
    }
    // --only TEXT (for a profiler): the other side's frames are not drawn.
    const bool engineSide = bench::wanted(opt, "engine frame");
    const bool directSide = bench::wanted(opt, "direct SDL frame, scaled and turned every frame");
    const bool fairSide = bench::wanted(opt, "fair direct SDL frame, final pixels blitted as RLE");
    std::vector<double> eng, dir, fair, empty;
    for (int i = 0; i < frames; ++i) {
        auto t = Clock::now();
        if (engineSide) d->stepFrame(1.0f / 60);
        auto u = Clock::now();
        if (directSide) direct.frame();
        auto v = Clock::now();
        eng.push_back(std::chrono::duration<double, std::milli>(u - t).count());
        dir.push_back(std::chrono::duration<double, std::milli>(v - u).count());
    }
    if (!direct.prepareFair()) {
        std::fprintf(stderr, "render_bench: no fair direct frame\n");
        Director::destroy();
        return 1;
    }
    std::vector<double> eng2;
    for (int i = 0; i < frames; ++i) {
        auto t = Clock::now();
        if (engineSide) d->stepFrame(1.0f / 60);
        auto u = Clock::now();
        if (fairSide) direct.fairFrame();
        auto v = Clock::now();
        eng2.push_back(std::chrono::duration<double, std::milli>(u - t).count());
        fair.push_back(std::chrono::duration<double, std::milli>(v - u).count());
    }
    // Nothing moves: with damage tracking the frame is neither drawn nor presented.
    d->setDamageTracking(true);
    d->stepFrame(1.0f / 60);
    std::vector<double> still;
    for (int i = 0; i < frames; ++i) {
        auto t = Clock::now();
        d->stepFrame(1.0f / 60);
        still.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
    }
    d->setDamageTracking(false);
    // The same scene with the caches off, and with a budget far too small
    // for it (the cache thrashes): neither may cost more than no cache.
    auto engineFrames = [&] {
        std::vector<double> ms;
        for (int i = 0; i < frames; ++i) {
            auto t = Clock::now();
            d->stepFrame(1.0f / 60);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
        }
        return summarise(ms);
    };
    d->setRenderCaches(false);
    const Timing off = engineFrames();
    d->setRenderCaches(true);
    d->setRenderCacheBudget(256 << 10);
    d->stepFrame(1.0f / 60);
    const Timing thrash = engineFrames();
    d->setRenderCacheBudget(24u << 20);
    // The empty frame: the same director with nothing in its scene.
    d->runWithScene(Scene::create());
    scene.reset();
    for (int i = 0; i < frames; ++i) {
        auto t = Clock::now();
        d->stepFrame(1.0f / 60);
        empty.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
    }
    Director::destroy();

    const Timing e = summarise(eng), s = summarise(dir), z = summarise(empty);
    const Timing e2 = summarise(eng2), f = summarise(fair);
    report("empty frame", z, z.median, "clear-and-present");
    report("engine frame", e, z.median, "clear-and-present");
    report("direct SDL frame, scaled and turned every frame", s, z.median, "clear-and-present");
    report("fair direct SDL frame, final pixels blitted as RLE", f, z.median, "clear-and-present");
    report("engine vs direct SDL scaling and turning every frame", e, s.median, "direct");
    report("engine vs fair direct SDL", e2, f.median, "fair direct");
    report("engine, nothing changed", summarise(still), z.median, "clear-and-present");
    report("engine, caches off", off, z.median, "clear-and-present");
    report("engine, 256 KB cache (thrashing) vs caches off", thrash, off.median, "caches off");
    return 0;
}
