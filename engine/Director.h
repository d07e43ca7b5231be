// Director.h - the window, the frame clock and the frame loop.
//
// One director per process. It owns the window and renderer, runs one
// scene, dispatches input (buttons first, then scroll views, then the
// running layers' touch listeners), calls the scheduled layer updates,
// draws, and presents. The engine draws into a frame of its own (SDL's
// software renderer over our own blending and caches), only where the
// picture changed; a window shows that frame through one streaming
// texture. Headless mode uses SDL's dummy video driver, keeps the frame
// off-screen and reads no real input: tests inject it.
// TALLYVOX_SDL_DRAWING=1 in the environment makes SDL draw every frame
// itself, into the window with its own renderer (the caches off).
//
// Sizes: the frame size and the design resolution are in points and equal
// here (fixed-height policy, content scale 1.0); the window size in pixels
// may be larger on high-DPI screens.
#pragma once

#include "engine/Button.h"
#include "engine/Geometry.h"
#include "engine/Image.h"
#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/WindowFit.h"  // ScreenArea

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class ResolutionPolicy { FixedHeight };

struct DirectorConfig {
    std::string title = "Tallyvox";
    int width = 540, height = 960;  // points
    bool headless = false;
    bool resizable = true;
    std::string language;  // two-letter code; empty: ask the system
    // The display's usable area (points, panels left out) the first window
    // must fit; empty: the window system's, and none headless.
    ScreenArea displayArea;
    // The window never gets smaller than this, by the user or a resize;
    // zero: no minimum.
    Size minimumSize;
};

class Director {
public:
    // Creates the one director with its window; null (one log line) when no
    // window can be made. A second call returns the existing one.
    static Director* create(const DirectorConfig& cfg);
    // The director, or null before create() / after destroy().
    static Director* getInstance();
    // Closes the window and frees everything (tests call it between cases).
    // Called inside a frame, it ends the director and frees it when that
    // frame returns.
    static void destroy();

    // --- view ----------------------------------------------------------------
    Size visibleSize() const;
    Vec2 visibleOrigin() const { return {0, 0}; }
    Size windowSizeInPixels() const;
    // The view's frame size: the window size in points at creation, then
    // whatever setFrameSize() stored.
    Size frameSize() const;
    // Stores the frame size and resizes the window to it, unless the window
    // has that size already in points or in pixels (the game hands back the
    // pixel size onResize reported; the window must not grow from it).
    void setFrameSize(Size s);
    // Fixed height: the design height fills the window's height and the
    // visible width follows the window's aspect. Nodes are in design points.
    Size designResolution() const;
    void setDesignResolution(Size s, ResolutionPolicy p);
    float contentScale() const { return m_contentScale; }
    void setContentScaleFactor(float f) { m_contentScale = f; }
    void setAnimationInterval(double seconds) { m_interval = seconds; }
    double animationInterval() const { return m_interval; }
    void setDisplayStats(bool) {}
    bool isHeadless() const;
    // Two-letter device language ("en" when unknown): the configured one,
    // else the desktop's order LANGUAGE, LC_ALL, LC_MESSAGES, LANG, else
    // what SDL reports.
    std::string deviceLanguage() const;
    // Sets the window's icon from an image resource; false (one log line)
    // when it cannot be read. Nothing to do headless.
    bool setWindowIcon(const std::string& file);
    // Desktop full screen on and off. The new size arrives through onResize
    // like any other resize; headless, full screen is the display's size.
    void setFullscreen(bool on);
    bool isFullscreen() const;
    // The window's size in points (what a user chose by resizing it).
    Size windowSizeInPoints() const;

    // --- scene and clock -------------------------------------------------
    void runWithScene(const Ref<Scene>& scene);
    Scene* runningScene() const { return m_scene.get(); }
    // Stops and restarts the frame clock (scheduled updates are not called
    // while stopped; the screen is still drawn).
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }
    // Asks the loop to end after this frame; tears the scene down.
    void end();
    bool hasEnded() const { return m_ended; }

    // Called when the window size changes, with the new size in pixels.
    std::function<void(int w, int h)> onResize;
    // A key that stands for a button: while it is held the button is held as
    // by a finger at its centre, and releasing it releases the button. Only a
    // shown, enabled button is pressed; a key with no button goes to the
    // layers' key listeners.
    std::function<Ref<Button>(int key)> buttonForKey;
    // Minimised or sent to the background, and back; each called once per
    // change. The director itself keeps drawing; the game stops the clock.
    std::function<void()> onEnterBackground, onEnterForeground;

    // --- the loop -------------------------------------------------------
    // One frame: events, input dispatch, updates (dt seconds), draw, present.
    // dt < 0: measured from the clock. Returns false once ended.
    bool stepFrame(float dt = -1);
    // Runs frames at the animation interval until end() or the window closes.
    void mainLoop();
    // In the browser, frames run one right after another, each a task of its
    // own, instead of one per display frame: for work under a loading screen
    // that shows none of the game. Off again, one per display frame. Nothing
    // changes elsewhere.
    void setFramesBackToBack(bool on);
    // Frames run so far.
    uint64_t frameCount() const { return m_frames; }
    // Headless frames are drawn only when captured, unless this is set
    // (benchmarks). Windowed frames are always drawn (what changed of them).
    void setDrawEveryFrame(bool on) { m_drawEveryFrame = on; }
    // The software renderer's caches of scaled, tinted and turned copies and
    // of unchanged draw nodes (on by default). Off, every frame is drawn
    // from scratch: the same picture but for edge rounding (tests compare).
    void setRenderCaches(bool on);
    bool renderCaches() const;
    // Damage tracking (on by default, with the caches): a frame is drawn
    // only inside the rectangles where its picture changed, and neither
    // drawn nor presented when nothing did. Off, or with the caches off,
    // every drawn frame is drawn whole.
    void setDamageTracking(bool on);
    bool damageTracking() const;
    struct DrawCounts {
        uint64_t drawn = 0;    // frames drawn, whole or in part
        uint64_t whole = 0;    // of those, drawn whole
        uint64_t skipped = 0;  // frames that changed nothing, not drawn
        size_t lastDraws = 0;  // draws the last drawn frame's scene asked for
        size_t lastDrawn = 0;  // of those, drawn (not hidden, within what changed)
    };
    DrawCounts drawCounts() const;
    // Window pixels from the top-left.
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    // What the last drawn frame drew: the whole frame, or its damaged
    // rectangles; empty when it drew nothing.
    std::vector<PixelRect> lastDrawnRects() const;
    // Memory the cached copies may hold, in bytes (24 MB by default), for a
    // 720 x 1280 frame; a larger frame may hold as much more as it has pixels.
    void setRenderCacheBudget(size_t bytes);

    // World point (origin bottom-left, design points) to window points from
    // the top-left, where injected touches and screenshots count from; the
    // two differ once the window no longer matches the design resolution.
    Vec2 toWindowPoint(Vec2 world) const;

    // --- input injection (points from the window's top-left, as in a
    // screenshot); delivered at the next stepFrame --------------------------
    void injectTouchDown(int id, Vec2 topLeftPoint);
    void injectTouchMove(int id, Vec2 topLeftPoint);
    void injectTouchUp(int id, Vec2 topLeftPoint);
    void injectTouchCancel(int id);
    void injectKeyPressed(int key);
    void injectKeyReleased(int key);
    void injectBackground();
    void injectForeground();
    void injectResize(int wPixels, int hPixels);

    // --- capture ------------------------------------------------------------
    // The scene drawn as it stands now, as RGBA pixels (row 0 the top;
    // window pixels); nothing is presented.
    Image captureFrame() const;
    // What the window shows, read back from its renderer (the frame itself
    // when headless).
    Image captureWindow() const;
    // Saves the next drawn frame as PNG and then calls done(success, full
    // path) on the main thread, after that frame was drawn and before it is
    // presented; the screen then shows the scene as the callback left it.
    // A relative path is taken inside Files::writablePath(). Captures
    // pending at end() are dropped.
    void captureScreen(const std::string& path,
                       std::function<void(bool, const std::string&)> done = nullptr);

    struct Impl;

private:
    class Router;
    Director();
    ~Director();
    std::unique_ptr<Impl> m_impl;
    Ref<Scene> m_scene;
    float m_contentScale = 1.0f;
    double m_interval = 1.0 / 60;
    bool m_animating = true, m_ended = false, m_drawEveryFrame = false, m_backToBack = false;
    uint64_t m_frames = 0;
};

}  // namespace engine
