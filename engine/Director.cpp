// Director.cpp - window, renderer, frame loop, input routing and capture.
//
// Contents:
//   Impl              the SDL objects, sizes, the input queue, touch owners
//   create / destroy  SDL start-up (dummy driver and an RGBA surface headless)
//   sizes             points, pixels and the fixed-height design resolution
//   frame             events, updates, scroll ticks, draw, capture, present
// The input queue and its dispatch are in Input.cpp.
#include "engine/Director.h"

#include "engine/Button.h"
#include "engine/Clock.h"
#include "engine/DrawNode.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/ScrollView.h"
#include "engine/detail/DirectorImpl.h"
#include "engine/detail/SdlTexture.h"

#include <SDL.h>
#include <SDL_image.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#ifdef __GLIBC__
#include <malloc.h>  // mallopt
#endif

namespace engine {

namespace {

Director* g_director = nullptr;

// SDL's software renderer makes and frees a frame-sized scratch surface for
// every scaled or turned copy it draws, and the engine uploads images of a
// megabyte each. glibc would hand each such block back to the kernel and
// fault it in again, zeroed, for the next one (a tenth of the start-up's
// time went there): keep freed memory for reuse instead.
void keepFreedMemory()
{
#ifdef __GLIBC__
    static bool done = false;
    if (done) return;
    done = true;
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // glibc's ceiling for it
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

std::string twoLetterCode(std::string s)
{
    s = s.substr(0, s.find_first_of("_-.@"));
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    bool ok = s.size() == 2 && std::isalpha(static_cast<unsigned char>(s[0])) &&
              std::isalpha(static_cast<unsigned char>(s[1]));
    return ok ? s : std::string();
}

}  // namespace

// ============================================================ create ====

Director::Director() : m_impl(std::make_unique<Impl>()) {}
Director::~Director() = default;

bool Director::Impl::makeRenderer(int w, int h)
{
    if (!cfg.headless && sdlDrawing) {
        // SDL draws the window itself (the reference, for users who ask).
        sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    } else {
        // The system's own window pixels (shared memory with X), not a GL
        // texture SDL would draw them through.
        if (!cfg.headless) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!cfg.headless && !shown && (windowSurface = SDL_GetWindowSurface(window))) {
            // The window shows our own frame: what changed of it is copied
            // into the window's own pixels and only that is sent.
            w = windowSurface->w;
            h = windowSurface->h;
        } else if (!cfg.headless) {
            // Else through one streaming texture that takes only what changed.
            if (!shown) shown = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
            if (!shown) shown = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
            if (!shown || SDL_GetRendererOutputSize(shown, &w, &h) != 0) return false;
            screen = SDL_CreateTexture(shown, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                       w, h);
            if (!screen) return false;
        }
        // SDL's own pixel order: its blitters are several times faster
        // for it than for byte-ordered RGBA.
        target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (target) {
            SDL_SetSurfaceBlendMode(target, SDL_BLENDMODE_NONE);  // copied as it is
            sdl = SDL_CreateSoftwareRenderer(target);
        }
    }
    if (!sdl) return false;
    renderer = std::make_unique<detail::SdlRenderer>(sdl, target);
    renderer->setCaches(renderCaches);
    renderer->setCopyBudget(copyBudget);
    detail::bindRenderer(sdl);
    wholeFrame = true;       // a new frame holds no picture yet
    lists[current].clear();  // nor copies: every draw starts anew
    return true;
}

void Director::Impl::freeRenderer()
{
    // Unbind first: SDL frees the renderer's textures with it.
    detail::bindRenderer(nullptr);
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    sdl = nullptr;
    if (target) SDL_FreeSurface(target);
    target = nullptr;
    if (screen) SDL_DestroyTexture(screen);
    screen = nullptr;
    windowSurface = nullptr;  // SDL's own
    toShow.clear();
}

void Director::Impl::upload()
{
    const auto* px = static_cast<const uint8_t*>(target->pixels);
    for (const SDL_Rect& r : toShow)
        SDL_UpdateTexture(screen, &r, px + static_cast<size_t>(r.y) * target->pitch + r.x * 4,
                          target->pitch);
    toShow.clear();
}

void Director::Impl::present(bool drew)
{
    if (windowSurface) {
        if (!drew && !exposed) return;  // the window shows this frame already
        SDL_Surface* ws = SDL_GetWindowSurface(window);
        if (!ws) return;
        if (exposed || toShow.empty()) toShow.assign(1, {0, 0, target->w, target->h});
        exposed = false;
        for (SDL_Rect r : toShow) SDL_BlitSurface(target, &r, ws, &r);
        SDL_UpdateWindowSurfaceRects(window, toShow.data(), static_cast<int>(toShow.size()));
        toShow.clear();
        return;
    }
    if (!screen) {
        if (drew) SDL_RenderPresent(sdl);
        exposed = exposed && !drew;
        return;
    }
    if (!drew && !exposed) return;  // the window shows this frame already
    exposed = false;
    upload();
    // The back buffer does not survive presenting: the whole texture again.
    SDL_RenderCopy(shown, screen, nullptr, nullptr);
    SDL_RenderPresent(shown);
}

Director* Director::create(const DirectorConfig& cfg)
{
    if (g_director) return g_director;
    keepFreedMemory();
    if (cfg.headless) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);  // no device
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("Director: cannot start SDL video: %s", SDL_GetError());
        return nullptr;
    }
    int w = std::max(1, cfg.width), h = std::max(1, cfg.height);
#ifdef __EMSCRIPTEN__
    // The page sizes the canvas to the browser window: that is the window.
    double cssW = 0, cssH = 0;
    if (!cfg.headless && emscripten_get_element_css_size("#canvas", &cssW, &cssH) == 0 &&
        cssW >= 1 && cssH >= 1) {
        w = static_cast<int>(cssW);
        h = static_cast<int>(cssH);
    }
#endif
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= cfg.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (cfg.resizable) flags |= SDL_WINDOW_RESIZABLE;

    const WindowPlace place = openingPlace(cfg, w, h);  // fits the display
    w = place.width;
    h = place.height;
    auto* d = new Director();
    Impl& m = *d->m_impl;
    m.cfg = cfg;
    // SDL's own drawing of every frame, as before our own frame (for a
    // user whose picture looks wrong; tests compare the two).
    if (const char* v = std::getenv("TALLYVOX_SDL_DRAWING"); v && *v && std::strcmp(v, "0") != 0) {
        m.sdlDrawing = true;
        m.renderCaches = false;
    }
#ifdef __EMSCRIPTEN__
    m.sdlDrawing = true;  // the browser draws the canvas with WebGL
#endif
    m.cfg.width = w;
    m.cfg.height = h;
    m.window = SDL_CreateWindow(cfg.title.c_str(), place.x, place.y, w, h, flags);
    if (!m.window || !m.makeRenderer(w, h)) {
        log("Director: cannot create the window: %s", SDL_GetError());
        m.freeRenderer();
        if (m.shown) SDL_DestroyRenderer(m.shown);
        if (m.window) SDL_DestroyWindow(m.window);
        delete d;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // After the renderer: SDL makes the window anew for it, without the minimum.
    if (cfg.minimumSize.width > 0 && cfg.minimumSize.height > 0)
        SDL_SetWindowMinimumSize(m.window, static_cast<int>(cfg.minimumSize.width),
                                 static_cast<int>(cfg.minimumSize.height));
    m.frame = {static_cast<float>(w), static_cast<float>(h)};
    m.design = m.frame;
    g_director = d;
    return d;
}

Director* Director::getInstance() { return g_director; }

void Director::destroy()
{
    Director* d = g_director;
    if (!d) return;
    d->m_ended = true;
    if (d->m_impl->inFrame) {
        // Called from a callback inside stepFrame(): finish the frame first.
        d->m_impl->destroyAfterFrame = true;
        return;
    }
    Ref<Scene> scene = std::move(d->m_scene);
    if (scene) scene->removeAllChildren();
    scene.reset();
    Impl& m = *d->m_impl;
    m.touches.clear();
    m.captures.clear();
    m.freeRenderer();
    if (m.shown) SDL_DestroyRenderer(m.shown);
    if (m.window) SDL_DestroyWindow(m.window);
    const bool headless = m.cfg.headless;
    g_director = nullptr;
    delete d;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (headless) {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    }
}

// ============================================================= sizes ====

void Director::Impl::outputSize(int& w, int& h) const
{
    w = h = 0;
    if (windowSurface) {
        // Made again by SDL after the window changed size.
        if (SDL_Surface* ws = SDL_GetWindowSurface(window)) {
            w = ws->w;
            h = ws->h;
        }
    } else if (shown) {
        SDL_GetRendererOutputSize(shown, &w, &h);
    } else if (target) {
        w = target->w;
        h = target->h;
    } else if (sdl) {
        SDL_GetRendererOutputSize(sdl, &w, &h);
    }
    w = std::max(w, 1);
    h = std::max(h, 1);
}

void Director::Impl::windowPoints(int& w, int& h) const
{
    if (cfg.headless) {
        outputSize(w, h);  // no high-DPI headless: points are pixels
        return;
    }
    SDL_GetWindowSize(window, &w, &h);
    w = std::max(w, 1);
    h = std::max(h, 1);
}

float Director::Impl::scale() const
{
    int w, h;
    outputSize(w, h);
    // Fixed height: the design height fills the output height.
    return design.height > 0 ? h / design.height : 1.0f;
}

Vec2 Director::Impl::toWorld(Vec2 p) const
{
    int pw, ph, ww, wh;
    outputSize(pw, ph);
    windowPoints(ww, wh);
    float px = p.x * pw / ww, py = p.y * ph / wh;
    float s = scale();
    return {px / s, (ph - py) / s};
}

Vec2 Director::toWindowPoint(Vec2 world) const
{
    const Impl& m = *m_impl;
    int pw, ph, ww, wh;
    m.outputSize(pw, ph);
    m.windowPoints(ww, wh);
    float s = m.scale();
    float px = world.x * s, py = ph - world.y * s;
    return {px * ww / pw, py * wh / ph};
}

Size Director::visibleSize() const
{
    int w, h;
    m_impl->outputSize(w, h);
    float s = m_impl->scale();
    return {w / s, h / s};
}

Size Director::windowSizeInPixels() const
{
    int w, h;
    m_impl->outputSize(w, h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Size Director::frameSize() const { return m_impl->frame; }

void Director::setFrameSize(Size s)
{
    Impl& m = *m_impl;
    m.frame = s;
    m.listedScene = nullptr;  // labels follow the pixel density when drawn
    int w = static_cast<int>(s.width), h = static_cast<int>(s.height);
    if (w <= 0 || h <= 0) return;
    int pw, ph, ww, wh;
    m.outputSize(pw, ph);
    m.windowPoints(ww, wh);
    // The game hands back the pixel size it was told about: when the window
    // already has that size (in points or pixels) it must not grow again.
    if ((w == ww && h == wh) || (w == pw && h == ph)) return;
    if (m.cfg.headless) {
        m.freeRenderer();
        if (!m.makeRenderer(w, h)) log("Director: cannot resize to %dx%d", w, h);
        SDL_SetWindowSize(m.window, w, h);
    } else {
        SDL_SetWindowSize(m.window, w, h);
    }
}

Size Director::designResolution() const { return m_impl->design; }

void Director::setDesignResolution(Size s, ResolutionPolicy)
{
    if (s.width > 0 && s.height > 0) m_impl->design = s;
}

bool Director::isHeadless() const { return m_impl->cfg.headless; }

std::string Director::deviceLanguage() const
{
    if (std::string c = twoLetterCode(m_impl->cfg.language); !c.empty()) return c;
    // The desktop's order of preference; LANGUAGE may list several ("de:en").
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string first(v);
        first = first.substr(0, first.find(':'));
        if (first == "C" || first == "POSIX" || first.rfind("C.", 0) == 0) continue;
        if (std::string c = twoLetterCode(first); !c.empty()) return c;
    }
    std::string code;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) code = twoLetterCode(locales[0].language);
        SDL_free(locales);
    }
    return code.empty() ? "en" : code;
}

bool Director::setWindowIcon(const std::string& file)
{
    Impl& m = *m_impl;
    if (m.cfg.headless || !m.window) return true;
    const std::string path = Files::fullPath(file);
    SDL_Surface* icon = path.empty() ? nullptr : IMG_Load(path.c_str());
    if (!icon) {
        log("Director: cannot read the window icon %s", file.c_str());
        return false;
    }
    // Window managers want small icons (a 512-px one is a 1 MB property that
    // X servers may drop): scale big pictures down to 128 px.
    constexpr int kIconSide = 128;
    if (icon->w > kIconSide || icon->h > kIconSide) {
        SDL_Surface* small =
            SDL_CreateRGBSurfaceWithFormat(0, kIconSide, kIconSide, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(icon, SDL_PIXELFORMAT_RGBA32, 0);
        if (small && rgba) {
            SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_NONE);
            SDL_BlitScaled(rgba, nullptr, small, nullptr);
            std::swap(icon, small);
        }
        if (rgba) SDL_FreeSurface(rgba);
        if (small) SDL_FreeSurface(small);
    }
    SDL_SetWindowIcon(m.window, icon);
    SDL_FreeSurface(icon);
    return true;
}

void Director::setFullscreen(bool on)
{
    Impl& m = *m_impl;
    if (on == m.fullscreen) return;
    if (!m.cfg.headless) {
        if (SDL_SetWindowFullscreen(m.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            log("Director: cannot change full screen: %s", SDL_GetError());
            return;
        }
        m.fullscreen = on;
        return;  // the window reports its new size as a resize
    }
    // Headless there is no window manager: take the display's size, and give
    // the old size back afterwards, through the same resize path.
    int w = m.windowedW, h = m.windowedH;
    if (on) {
        m.outputSize(m.windowedW, m.windowedH);
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0) {
            log("Director: no display size for full screen: %s", SDL_GetError());
            return;
        }
        w = mode.w;
        h = mode.h;
    }
    m.fullscreen = on;
    m.queue.push_back({detail::InputEvent::Resize, 0, {}, w, h});
}

bool Director::isFullscreen() const { return m_impl->fullscreen; }

Size Director::windowSizeInPoints() const
{
    int w, h;
    m_impl->windowPoints(w, h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// ========================================================= scene, end ====

void Director::runWithScene(const Ref<Scene>& scene)
{
    if (!scene) return;
    if (scene->contentSize() == Size{}) scene->setContentSize(visibleSize());
    m_scene = scene;
    m_impl->foundIn = nullptr;
    m_impl->listedScene = nullptr;
}

void Director::end()
{
    m_ended = true;
    m_impl->captures.clear();
    if (m_impl->inFrame) return;  // torn down when the frame returns
    m_impl->touches.clear();
    Ref<Scene> scene = std::move(m_scene);
    if (scene) scene->removeAllChildren();
}

// ============================================================= frame ====

bool Director::Impl::drawScene(Scene* scene)
{
    int w, h;
    outputSize(w, h);
    if ((screen || windowSurface) && (target->w != w || target->h != h)) {
        // The window changed size: a frame of its new size.
        freeRenderer();
        if (!makeRenderer(w, h)) {
            log("Director: cannot draw at %dx%d: %s", w, h, SDL_GetError());
            return false;
        }
    }
    const float s = scale();
    DrawNode::stampRedrawn();  // shapes drawn again the same are no change
    // Only a frame of our own keeps its pixels from one frame to the next.
    const bool tracked = target && renderCaches && damageTracking && !wholeFrame;
    detail::FrameList& last = lists[current];
    // Nothing in the scene changed since it was last listed.
    auto unchanged = [&] {
        return scene && scene == listedScene && scene->changeStamp() == listedStamp &&
               last.sameFrame(s, w, h) && last.samePictures();
    };
    // SDL draws the window (the browser's canvas): it shows the last list's
    // picture already, and a canvas not drawn to costs the page nothing.
    const bool shows = !target && damageTracking && !wholeFrame && !exposed && captures.empty();
    if (shows && unchanged()) {
        ++counts.skipped;
        return false;
    }
    wholeFrame = false;
    damage.clear();
    if (tracked && unchanged()) {
        // Its list would be this one again.
        damage = last.again();
        if (damage.empty()) {
            ++counts.skipped;
            return false;
        }
        drawList(last, tracked, s, w, h);
        return true;
    }
    detail::FrameList& now = lists[1 - current];
    // What did not change is copied from the last list, unless this frame
    // is drawn whole: that one is listed afresh from every node.
    now.begin(s, w, h, tracked && scene == listedScene ? &last : nullptr);
    if (scene) scene->visit(now, Affine::identity());
    now.finish();
    current = 1 - current;
    // After the visit: a label that took a new picture while drawn is in the list.
    listedScene = scene;
    listedStamp = scene ? scene->changeStamp() : 0;
    if (now.sameFrame(last)) {
        damage = now.damage(last);  // counts, too, how long each draw has stood still
        // The scene changed, not its picture (a hidden node came or went).
        if ((tracked || shows) && damage.empty()) {
            ++counts.skipped;
            return false;
        }
    }
    drawList(now, tracked, s, w, h);
    return true;
}

void Director::Impl::drawList(const detail::FrameList& list, bool tracked, float s, int w, int h)
{
    if (tracked && !damage.empty()) {
        int64_t covered = 0;
        for (const SDL_Rect& r : damage) covered += static_cast<int64_t>(r.w) * r.h;
        // Most of the screen: one pass over it costs less than several.
        if (covered * 10 > static_cast<int64_t>(w) * h * 6) damage.clear();
    } else {
        damage.clear();
    }
    ++counts.drawn;
    counts.lastDraws = list.size();
    if (screen || windowSurface) {
        // Shown at the next present: a few rectangles, or the whole frame.
        if (damage.empty() || toShow.size() + damage.size() > 16)
            toShow.assign(1, {0, 0, w, h});
        else
            toShow.insert(toShow.end(), damage.begin(), damage.end());
    }
    if (damage.empty()) {
        ++counts.whole;
        damage.push_back({0, 0, w, h});
        if (!renderCaches) {
            renderer->beginFrame(s, w, h);
            counts.lastDrawn = list.replay(*renderer, nullptr, false);
            renderer->endFrame();
            return;
        }
    }
    renderer->beginFrame(s, w, h, false);
    counts.lastDrawn = 0;
    // In bands of rows, each drawn whole before the next: the part of the
    // frame being drawn stays in the cache.
    const int rows = renderer->bandRows();
    for (const SDL_Rect& r : damage)
        for (int y = r.y; y < r.y + r.h; y += rows) {
            const SDL_Rect band{r.x, y, r.w, std::min(rows, r.y + r.h - y)};
            renderer->setPixelClip(&band);
            renderer->clearRect(band);
            counts.lastDrawn += list.replay(*renderer, &band, true);
        }
    renderer->endFrame();
}

void Director::Impl::findUpdated(Scene* scene)
{
    // Nodes live while a tree holds them, and every change to a tree moves
    // the stamp: the pointers found are alive while it stands.
    if (scene == foundIn && Node::treeStamp() == foundAt) return;
    foundIn = scene;
    foundAt = Node::treeStamp();
    layers.clear();
    scrolls.clear();
    auto fn = [&](Node* n) {
        if (auto* l = dynamic_cast<Layer*>(n))
            layers.push_back(l);
        else if (auto* s = dynamic_cast<ScrollView*>(n))
            scrolls.push_back(s);
    };
    detail::walk(scene, false, fn);
}

Image Director::Impl::readPixels() const
{
    Image img;
    int w, h;
    outputSize(w, h);
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    if (target) {
        SDL_ConvertPixels(w, h, target->format->format, target->pixels, target->pitch,
                          SDL_PIXELFORMAT_RGBA32, img.rgba.data(), w * 4);
    } else if (SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), w * 4) !=
               0) {
        log("Director: cannot read the frame: %s", SDL_GetError());
        return {};
    }
    return img;
}

bool Director::stepFrame(float dt)
{
    if (m_ended) return false;
    Impl& m = *m_impl;
    m.inFrame = true;
    m.pump();
    Router::run(*this);

    int64_t now = Clock::nowMs();
    if (dt < 0) {
        dt = m.lastMs < 0 ? static_cast<float>(m_interval)
                          : std::max<float>(0, static_cast<float>(now - m.lastMs) / 1000.0f);
    }
    m.lastMs = now;

    if (!m_ended && m_animating && m_scene) {
        m.findUpdated(m_scene.get());
        // Held for the frame: an update may remove any of them.
        std::vector<Ref<Layer>> layers(m.layers.begin(), m.layers.end());
        std::vector<Ref<ScrollView>> scrolls(m.scrolls.begin(), m.scrolls.end());
        auto stillHere = [&](const Node* n) {
            while (n->parent()) n = n->parent();
            return m_scene && n == m_scene.get();
        };
        for (const Ref<Layer>& l : layers) {
            if (m_ended) break;
            std::function<void(float)> update = l->update();  // it may unschedule itself
            if (update && stillHere(l.get())) update(dt);
        }
        for (const Ref<ScrollView>& s : scrolls)
            if (!m_ended && stillHere(s.get())) s->tick(dt);
    }

    // Headless runs rasterise only when a picture is asked for: drawing every
    // frame with the software renderer is what made long runs slow, and
    // captureFrame() draws the scene as it stands anyway.
    bool draw = !m.cfg.headless || m_drawEveryFrame || !m.captures.empty();
    if (!m_ended && !draw) ++m_frames;
    if (!m_ended && draw) {
        bool drew = m.drawScene(m_scene.get());
        std::vector<std::pair<detail::Capture, bool>> done;
        if (!m.captures.empty()) {
            Image img = m.readPixels();
            for (detail::Capture& c : m.captures) {
                bool ok = img.savePng(c.path);
                done.emplace_back(std::move(c), ok);
            }
            m.captures.clear();
        }
        // The callbacks run before presenting, and the frame is drawn again
        // after them: what a capture put on screen for the picture alone
        // (a banner over a busy indicator) is never seen live.
        for (auto& [c, ok] : done)
            if (c.done && !m_ended) c.done(ok, c.path);
        if (!done.empty() && !m_ended) drew = m.drawScene(m_scene.get()) || drew;
        m.present(drew);
        ++m_frames;
    }

    m.inFrame = false;
    if (m.destroyAfterFrame) {
        destroy();  // frees this director: touch nothing after it
        return false;
    }
    if (m_ended) {
        end();  // now outside the frame: tear the scene down
        return false;
    }
    return true;
}

void Director::mainLoop()
{
#ifdef __EMSCRIPTEN__
    // The browser runs the loop, one frame per animation frame; this call
    // does not return. When the game ends the page is told.
    emscripten_set_main_loop_arg(
        [](void* self) {
            if (static_cast<Director*>(self)->stepFrame(-1)) return;
            emscripten_cancel_main_loop();
            EM_ASM({
                if (Module['onGameEnded']) Module['onGameEnded']();
            });
        },
        this, 0, 1);
#endif
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!m_ended) {
        Uint64 start = SDL_GetPerformanceCounter();
        if (!stepFrame(-1)) break;
        double spent = (SDL_GetPerformanceCounter() - start) / freq;
        double wait = m_interval - spent;
        if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
    }
}

void Director::setFramesBackToBack(bool on)
{
    if (on == m_backToBack) return;
    m_backToBack = on;
#ifdef __EMSCRIPTEN__
    emscripten_set_main_loop_timing(on ? EM_TIMING_SETIMMEDIATE : EM_TIMING_RAF, on ? 0 : 1);
#endif
}

void Director::setRenderCaches(bool on)
{
    m_impl->renderCaches = on;
    m_impl->wholeFrame = true;
    m_impl->lists[m_impl->current].clear();
    if (m_impl->renderer) m_impl->renderer->setCaches(on);
}

bool Director::renderCaches() const { return m_impl->renderCaches; }

void Director::setRenderCacheBudget(size_t bytes)
{
    m_impl->copyBudget = bytes;
    if (m_impl->renderer) m_impl->renderer->setCopyBudget(bytes);
}

void Director::setDamageTracking(bool on)
{
    m_impl->damageTracking = on;
    m_impl->wholeFrame = true;
}

bool Director::damageTracking() const { return m_impl->damageTracking; }

Director::DrawCounts Director::drawCounts() const { return m_impl->counts; }

std::vector<Director::PixelRect> Director::lastDrawnRects() const
{
    std::vector<PixelRect> out;
    for (const SDL_Rect& r : m_impl->damage) out.push_back({r.x, r.y, r.w, r.h});
    return out;
}

// =========================================================== capture ====

Image Director::captureFrame() const
{
    Impl& m = *m_impl;
    // Draw the scene as it stands: headless frames are not always drawn, and a
    // window's back buffer does not survive presenting.
    if (!m.target) m.wholeFrame = true;
    m.drawScene(m_scene.get());
    return m.readPixels();
}

Image Director::captureWindow() const
{
    Impl& m = *m_impl;
    if (m.windowSurface) {
        m.drawScene(m_scene.get());
        m.exposed = true;
        m.present(true);
        SDL_Surface* ws = SDL_GetWindowSurface(m.window);
        if (!ws) return {};
        Image img;
        img.width = ws->w;
        img.height = ws->h;
        img.rgba.resize(static_cast<size_t>(ws->w) * ws->h * 4);
        SDL_ConvertPixels(ws->w, ws->h, ws->format->format, ws->pixels, ws->pitch,
                          SDL_PIXELFORMAT_RGBA32, img.rgba.data(), ws->w * 4);
        return img;
    }
    if (!m.screen) return captureFrame();
    m.drawScene(m_scene.get());
    m.exposed = true;  // the next present shows it, changed or not
    m.upload();
    SDL_RenderCopy(m.shown, m.screen, nullptr, nullptr);
    Image img;
    int w, h;
    m.outputSize(w, h);
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    if (SDL_RenderReadPixels(m.shown, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), w * 4) !=
        0) {
        log("Director: cannot read the window: %s", SDL_GetError());
        return {};
    }
    return img;
}

void Director::captureScreen(const std::string& path,
                             std::function<void(bool, const std::string&)> done)
{
    std::string full = path;
    if (!std::filesystem::path(path).is_absolute()) full = Files::writablePath() + path;
    m_impl->captures.push_back({full, std::move(done)});
}

}  // namespace engine
