// DirectorImpl.h - the director's state, shared by its frame (Director.cpp)
// and its input queue (Input.cpp). Engine internal: it names SDL types.
#pragma once

#include "engine/Director.h"
#include "engine/ScrollView.h"
#include "engine/Touch.h"
#include "engine/detail/FrameList.h"
#include "engine/detail/SdlRenderer.h"

#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

namespace detail {

struct InputEvent {
    enum Kind { Down, Move, Up, Cancel, KeyDown, KeyUp, Background, Foreground, Resize, Quit };
    InputEvent(Kind k, int id_ = 0, Vec2 p = {}, int w_ = 0, int h_ = 0)
        : kind(k), id(id_), topLeft(p), w(w_), h(h_)
    {
    }
    Kind kind;
    int id;        // finger, or key code
    Vec2 topLeft;  // window points from the top-left
    int w, h;      // resize, pixels
};

// Where a touch goes: a button owns it alone; otherwise a scroll view under
// it may drag, and the layers' listeners follow it.
struct TouchState {
    Touch touch;
    Ref<Button> button;
    Ref<ScrollView> scroll;
    bool layers = false;
};

// Touches for the layers, gathered while consecutive events have the same
// phase, so that fingers that go down in the same frame arrive together.
struct LayerBatch {
    int phase = -1;  // 0 began, 1 moved, 2 ended, 3 cancelled
    std::vector<Touch> touches;
};

struct Capture {
    std::string path;
    std::function<void(bool, const std::string&)> done;
};

// Calls fn(node) for n and its subtree in drawing order; hidden subtrees
// are skipped when visibleOnly.
template <class Fn>
void walk(Node* n, bool visibleOnly, Fn& fn)
{
    if (visibleOnly && !n->isVisible()) return;
    // As drawn: children of negative z, the node itself, then the others.
    const std::vector<Ref<Node>>& kids = n->children();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) walk(kids[i].get(), visibleOnly, fn);
    fn(n);
    for (; i < kids.size(); ++i) walk(kids[i].get(), visibleOnly, fn);
}

}  // namespace detail

struct Director::Impl {
    DirectorConfig cfg;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    SDL_Surface* target = nullptr;         // the frame we draw (all but SDL's own drawing)
    SDL_Surface* windowSurface = nullptr;  // a window's pixels, SDL's (or:)
    SDL_Renderer* shown = nullptr;         // a window's renderer, to show the frame
    SDL_Texture* screen = nullptr;         // the frame's copy in `shown`
    std::vector<SDL_Rect> toShow;          // drawn, not uploaded yet
    bool exposed = false;                  // the window lost its picture
    bool sdlDrawing = false;               // SDL draws the window itself
    std::unique_ptr<detail::SdlRenderer> renderer;
    bool renderCaches = true;
    bool damageTracking = true;
    // The next drawn frame is drawn whole: a new frame, a new size, a
    // return from the background, the caches switched.
    bool wholeFrame = true;
    detail::FrameList lists[2];  // this frame's draws and the last one's
    int current = 0;             // lists[current]: what the frame shows
    // The scene lists[current] was made from, and its change stamp then:
    // while both stand, the scene would make the same list again.
    const Node* listedScene = nullptr;
    uint64_t listedStamp = 0;
    std::vector<SDL_Rect> damage;  // drawn by the last drawn frame
    DrawCounts counts;
    size_t copyBudget = 24u << 20;
    Size frame, design;

    std::vector<detail::InputEvent> queue;
    std::map<int, detail::TouchState> touches;
    std::map<SDL_FingerID, int> fingers;  // SDL finger -> our id (1, 2, ...)
    detail::LayerBatch batch;
    bool background = false;
    bool fullscreen = false;
    int windowedW = 0, windowedH = 0;  // headless: the size before full screen
    bool inFrame = false;
    bool destroyAfterFrame = false;  // destroy() was called inside the frame
    int64_t lastMs = -1;
    std::vector<detail::Capture> captures;
    // The scene's layers and scroll views in drawing order, found again only
    // when a tree changed (the stamp) or the scene did.
    std::vector<Layer*> layers;
    std::vector<ScrollView*> scrolls;
    const Node* foundIn = nullptr;
    uint64_t foundAt = 0;

    // ---- SDL objects ----
    bool makeRenderer(int w, int h);
    void freeRenderer();
    // What was drawn into the window's texture.
    void upload();
    // Shows the frame; drew: something of it changed.
    void present(bool drew);

    // ---- sizes ----
    void outputSize(int& w, int& h) const;
    void windowPoints(int& w, int& h) const;
    float scale() const;  // pixels per design point
    Vec2 toWorld(Vec2 topLeft) const;

    // ---- frame ----
    void pump();
    // Draws what changed since the last drawn frame (or all of it); false
    // when nothing did, and nothing was drawn.
    bool drawScene(Scene* scene);
    // Draws `list`: whole, or (tracked) only within `damage`.
    void drawList(const detail::FrameList& list, bool tracked, float s, int w, int h);
    // Finds the scene's layers and scroll views when the tree changed.
    void findUpdated(Scene* scene);
    Image readPixels() const;
};

// Routes the queued events of one frame (Input.cpp).
class Director::Router {
public:
    static void run(Director& d);
};

}  // namespace engine
