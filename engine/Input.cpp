// Input.cpp - the director's input queue and its dispatch.
//
// SDL events and injected ones share one queue, read once a frame. A touch
// goes to the topmost enabled button under it, else to the scroll view
// under it and to the layers' listeners; a key held for a button is a
// finger on that button.
//
// Nothing that calls game code walks a live child list: dispatch works on
// handles collected first, so a callback may remove any node, even the one
// it belongs to.
#include "engine/Button.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/ScrollView.h"
#include "engine/detail/DirectorImpl.h"

#include <algorithm>

namespace engine {

using detail::InputEvent;
using detail::LayerBatch;
using detail::TouchState;
using detail::walk;

namespace {

// Our key code for an SDL key; 0 for keys the game does not use.
int keyCode(SDL_Scancode sc, Uint16 mod)
{
    // The digit scancodes 1 to 9 are consecutive, so the offset gives the digit: SDL_SCANCODE_3 -
    // SDL_SCANCODE_1 + 1 = 3. Zero comes after 9 in SDL's order and falls through to the switch.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return digitKey(sc - SDL_SCANCODE_1 + 1);
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return digitKey(sc - SDL_SCANCODE_KP_1 + 1);
    switch (sc) {
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
        case SDL_SCANCODE_BACKSPACE:
            return kKeyBack;
        case SDL_SCANCODE_F11:
            return kKeyFullscreen;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            // Enter counts only together with Alt, as the fullscreen shortcut; alone it yields 0
            // and pump drops it.
            return (mod & KMOD_ALT) ? kKeyFullscreen : 0;
        default:
            return 0;
    }
}

// Routes one frame's events.
class Routing {
public:
    // The scene and the ended flag are held by reference, so a callback that switches the scene or
    // ends the run is noticed by the very next check within the same frame.
    Routing(Director& d, Director::Impl& m, Ref<Scene>& scene, bool& ended)
        : m_d(d), m_m(m), m_scene(scene), m_ended(ended)
    {
    }

    void run()
    {
        std::vector<InputEvent> q;
        // Taking the whole queue at once keeps the loop below valid: a callback that injects an
        // event grows the member queue, not the vector being walked.
        q.swap(m_m.queue);
        for (const InputEvent& e : q) {
            if (m_ended) break;
            // Relies on the touch kinds being declared up to Cancel and everything else after it.
            // Touches batched for the layers go out before a key, resize or background event, so
            // listeners hear things in the order they happened.
            if (e.kind > InputEvent::Cancel) flush();
            // In the background the game gets no touches (a phone sends none).
            if (e.kind <= InputEvent::Cancel && m_m.background) continue;
            switch (e.kind) {
                case InputEvent::Down:
                    down(e.id, m_m.toWorld(e.topLeft));
                    break;
                case InputEvent::Move:
                    move(e.id, m_m.toWorld(e.topLeft));
                    break;
                case InputEvent::Up:
                    up(e.id, m_m.toWorld(e.topLeft), false);
                    break;
                case InputEvent::Cancel:
                    // A cancel carries no position; up ignores the point given here and keeps the
                    // last known location.
                    up(e.id, {}, true);
                    break;
                case InputEvent::KeyDown:
                case InputEvent::KeyUp:
                    key(e.id, e.kind == InputEvent::KeyUp);
                    break;
                case InputEvent::Background:
                    if (!m_m.background) {
                        // Touches still down end as cancelled before the game leaves.
                        std::vector<int> live;
                        // The ids are copied first because up erases from the touch map, which
                        // would invalidate an iterator over it.
                        for (const auto& t : m_m.touches) live.push_back(t.first);
                        for (int id : live) up(id, {}, true);
                        // The cancels for layers are still only batched at this point. They must
                        // be delivered before onEnterBackground, or the game would hear of them
                        // after leaving.
                        flush();
                        m_m.background = true;
                        // The handler is copied before the call, so it may replace or clear
                        // onEnterBackground while it runs. The other director callbacks here
                        // follow the same pattern.
                        if (auto fn = m_d.onEnterBackground) fn();
                    }
                    break;
                case InputEvent::Foreground:
                    // Background and foreground are acted on only when the state really changes,
                    // so a system that reports the same switch twice calls the game once.
                    if (m_m.background) {
                        m_m.background = false;
                        m_m.wholeFrame = true;  // the system may have dropped the picture
                        if (auto fn = m_d.onEnterForeground) fn();
                    }
                    break;
                case InputEvent::Resize:
                    resize(e.w, e.h);
                    break;
                case InputEvent::Quit:
                    m_d.end();
                    break;
            }
        }
        flush();  // events injected by the callbacks wait for the next frame
    }

private:
    // Key presses have no position of their own, so they use the middle of the button in world
    // space, wherever the button is at that moment.
    static Vec2 centre(const Button& b)
    {
        const Size cs = b.contentSize();
        return b.convertToWorldSpace({cs.width / 2, cs.height / 2});
    }

    // Climbs to the root and compares it with the current scene. A node that was detached, or
    // whose scene has been replaced, ends at a different root and gives false.
    bool inScene(const Node* n) const
    {
        while (n->parent()) n = n->parent();
        return m_scene && n == m_scene.get();
    }

    std::vector<Ref<Layer>> layers() const
    {
        // Refs keep each layer alive while listeners run, even if one of them removes a layer
        // further down the list.
        std::vector<Ref<Layer>> out;
        if (!m_scene) return out;
        auto fn = [&](Node* n) {
            if (auto* l = dynamic_cast<Layer*>(n)) out.emplace_back(l);
        };
        walk(m_scene.get(), false, fn);
        std::reverse(out.begin(), out.end());  // topmost first
        return out;
    }

    void down(int id, Vec2 p)
    {
        if (m_m.touches.count(id)) up(id, {}, true);  // a lost up: end the old touch first
        if (!m_scene) return;
        std::vector<Ref<Button>> buttons;
        std::vector<Ref<ScrollView>> scrolls;
        auto fn = [&](Node* n) {
            if (auto* b = dynamic_cast<Button*>(n)) {
                // Disabled buttons are left out altogether, so a touch on one passes to an enabled
                // button beneath it or, failing that, to the scroll views and layers.
                if (b->isEnabled() && b->isTouchEnabled()) buttons.emplace_back(b);
            } else if (auto* s = dynamic_cast<ScrollView*>(n)) {
                scrolls.emplace_back(s);
            }
        };
        walk(m_scene.get(), true, fn);

        TouchState st;
        st.touch = {id, p, p, p};
        // The walk lists nodes from bottom to top, so searching backwards finds the topmost hit
        // first, and the loop stops there.
        for (auto it = buttons.rbegin(); it != buttons.rend() && !st.button; ++it)
            if ((*it)->hitTest(p)) st.button = *it;
        if (st.button) {
            // The nearest scroll view enclosing the button is attached too, so a drag that starts
            // on a button can still scroll the list around it.
            for (Node* n = st.button->parent(); n && !st.scroll; n = n->parent())
                if (auto* s = dynamic_cast<ScrollView*>(n)) st.scroll = s;
        } else {
            // With no button hit, the topmost scroll view under the point and the layers both get
            // the touch; a scroll view does not hide it from them.
            for (auto it = scrolls.rbegin(); it != scrolls.rend() && !st.scroll; ++it)
                if ((*it)->contains(p)) st.scroll = *it;
            st.layers = true;
        }
        // Stored before any callback runs, so the touch is already known if game code leads back
        // here. The calls below use the local copy, whose Refs keep the targets alive.
        m_m.touches[id] = st;
        if (st.scroll) st.scroll->dragBegan(p);
        if (st.button) st.button->touchBegan(p);
        if (st.layers) toLayers(0, st.touch);
    }

    void move(int id, Vec2 p)
    {
        auto it = m_m.touches.find(id);
        // A move without a recorded down, such as one after a cancel, is dropped.
        if (it == m_m.touches.end()) return;
        TouchState& live = it->second;
        // The old location is saved before it is overwritten: a touch at (10, 10) moved to (14,
        // 10) reports (10, 10) as previous and (14, 10) as current.
        live.touch.previousLocation = live.touch.location;
        live.touch.location = p;
        TouchState st = live;  // callbacks below may change the map
        if (st.button) {
            if (st.scroll && st.scroll->dragMoved(p)) {
                // Beyond the tap slop: the scroll view takes the touch over.
                if (auto again = m_m.touches.find(id); again != m_m.touches.end())
                    again->second.button.reset();
                // The local copy still holds the button after the stored one was reset, so it
                // hears one cancel. From then on moves take the path below and only reach the
                // scroll view, since layers was never set for this touch.
                st.button->touchCancelled();
            } else {
                st.button->touchMoved(p);
            }
            return;
        }
        if (st.scroll) st.scroll->dragMoved(p);
        if (st.layers) toLayers(1, st.touch);
    }

    void up(int id, Vec2 p, bool cancelled)
    {
        auto it = m_m.touches.find(id);
        if (it == m_m.touches.end()) return;
        // The entry is taken out of the map before any callback, so each touch ends once even if a
        // callback ends the same id again.
        TouchState st = std::move(it->second);
        m_m.touches.erase(it);
        // Only a real release has a new position; a cancelled touch reports where it was last
        // seen.
        if (!cancelled) {
            st.touch.previousLocation = st.touch.location;
            st.touch.location = p;
        }
        if (st.scroll) st.scroll->dragEnded();
        if (st.button) {
            // A button that left the scene while held gets a cancel instead of a click, so an
            // action cannot fire from a screen that is gone.
            if (cancelled || !inScene(st.button.get()))
                st.button->touchCancelled();
            else
                st.button->touchEnded(p);
        }
        if (st.layers) toLayers(cancelled ? 3 : 2, st.touch);
    }

    // Gathers touches of one phase (0 began, 1 moved, 2 ended, 3 cancelled) so that listeners get
    // them in one call. Moves of fingers 1 and 2 form one batch; a second move of finger 1 sends
    // that batch first, so no batch holds the same id twice.
    void toLayers(int phase, const Touch& t)
    {
        LayerBatch& b = m_m.batch;
        bool repeated = std::any_of(b.touches.begin(), b.touches.end(),
                                    [&](const Touch& o) { return o.id == t.id; });
        if (b.phase != phase || repeated) flush();
        b.phase = phase;
        b.touches.push_back(t);
    }

    void flush()
    {
        // The batch is moved out and reset before listeners run. The explicit reset matters
        // because a moved-from batch may keep its old phase and an unspecified touch list.
        LayerBatch b = std::move(m_m.batch);
        m_m.batch = {};
        if (b.touches.empty() || m_ended) return;
        for (const Ref<Layer>& l : layers()) {
            if (m_ended) return;
            const TouchListener& tl = l->touchListener();
            // Copied rather than referenced, so a listener may replace or clear its own layer's
            // handlers while it is running.
            std::function<void(const std::vector<Touch>&)> fn = b.phase == 0   ? tl.began
                                                                : b.phase == 1 ? tl.moved
                                                                : b.phase == 2 ? tl.ended
                                                                               : tl.cancelled;
            if (fn) fn(b.touches);
        }
    }

    void key(int code, bool released)
    {
        if (code == kKeyFullscreen) {
            // Only the press toggles; acting on the release as well would switch straight back.
            if (!released) m_d.setFullscreen(!m_m.fullscreen);
            return;
        }
        // A key held for a button is a finger on it, with an id of its own.
        const int id = -code;
        // Negated codes keep key touches apart from the mouse, which is 0, and fingers, which
        // count from 1. The held touch is looked up before buttonForKey, so the button that got
        // the press also gets the release, even if the key has since been mapped elsewhere.
        if (released && m_m.touches.count(id)) {
            // A copy, since up erases the map entry it came from. The centre is computed anew
            // because the button may have moved while the key was down.
            const Ref<Button> b = m_m.touches[id].button;
            up(id, b ? centre(*b) : Vec2{}, !b);
            return;
        }
        if (Ref<Button> b = m_d.buttonForKey ? m_d.buttonForKey(code) : Ref<Button>()) {
            // A press starts a touch only if this key holds none already, so repeated injected
            // presses do not restart it. The button must also be visible, enabled and in the
            // current scene, as there is no hit test to rule it out.
            if (!released && !m_m.touches.count(id) && b->isVisibleInTree() && b->isEnabled() &&
                b->isTouchEnabled() && inScene(b.get())) {
                const Vec2 p = centre(*b);
                TouchState st;
                st.touch = {id, p, p, p};
                // No scroll view is attached and layers stays false, so a key can neither drag a
                // list nor reach touch listeners.
                st.button = b;
                m_m.touches[id] = st;
                b->touchBegan(p);
            }
            return;  // a button's key never reaches the layers
        }
        // Layers hear the key from the top down, until a visible one that swallows keys has had
        // its turn.
        for (const Ref<Layer>& l : layers()) {
            if (m_ended) return;
            std::function<void(int)> fn =
                released ? l->keyListener().released : l->keyListener().pressed;
            const bool last = l->swallowsKeys() && l->isVisibleInTree();  // before fn hides it
            if (fn) fn(code);
            if (last) return;
        }
    }

    void resize(int w, int h)
    {
        // Sizes of zero or less are ignored, so neither the renderer nor onResize ever sees one
        // from here.
        if (w <= 0 || h <= 0) return;
        if (m_m.cfg.headless) {
            // No window manager keeps the minimum here: the director does.
            const Size s = atLeast({float(w), float(h)}, m_m.cfg.minimumSize);
            w = static_cast<int>(s.width), h = static_cast<int>(s.height);
            int pw, ph;
            m_m.outputSize(pw, ph);
            if (pw != w || ph != h) {
                // The old renderer goes before the new one is made. If that fails, one of the
                // previous size is requested again and onResize is not called, so the game keeps
                // its old layout.
                m_m.freeRenderer();
                if (!m_m.makeRenderer(w, h)) {
                    log("Director: cannot resize to %dx%d", w, h);
                    m_m.makeRenderer(pw, ph);
                    return;
                }
                SDL_SetWindowSize(m_m.window, w, h);
            }
        }
        // In headless mode these are the sizes after the minimum was applied, not the ones
        // injected. The call happens even when the size did not change.
        if (auto fn = m_d.onResize) fn(w, h);
    }

    Director& m_d;
    Director::Impl& m_m;
    Ref<Scene>& m_scene;
    bool& m_ended;
};

}  // namespace

// A new Routing serves each call; what must last between frames, such as held touches and the
// background flag, lives in the director's Impl.
void Director::Router::run(Director& d) { Routing(d, *d.m_impl, d.m_scene, d.m_ended).run(); }

// The point fills the event's topLeft field, so injected touches use window coordinates measured
// from the top-left, like SDL's, and are converted to world points only when routed.
void Director::injectTouchDown(int id, Vec2 p)
{
    m_impl->queue.push_back({InputEvent::Down, id, p});
}
void Director::injectTouchMove(int id, Vec2 p)
{
    m_impl->queue.push_back({InputEvent::Move, id, p});
}
void Director::injectTouchUp(int id, Vec2 p) { m_impl->queue.push_back({InputEvent::Up, id, p}); }
void Director::injectTouchCancel(int id) { m_impl->queue.push_back({InputEvent::Cancel, id, {}}); }
void Director::injectKeyPressed(int key)
{
    m_impl->queue.push_back({InputEvent::KeyDown, key, {}});
}
void Director::injectKeyReleased(int key) { m_impl->queue.push_back({InputEvent::KeyUp, key, {}}); }
void Director::injectBackground() { m_impl->queue.push_back({InputEvent::Background}); }
void Director::injectForeground() { m_impl->queue.push_back({InputEvent::Foreground}); }
void Director::injectResize(int w, int h)
{
    m_impl->queue.push_back({InputEvent::Resize, 0, {}, w, h});
}

// SDL's own events, read into the same queue as injected ones.
void Director::Impl::pump()
{
    SDL_Event e;
    // Drains everything SDL has pending. Events are only translated and queued here; no game code
    // runs until the queue is routed.
    while (SDL_PollEvent(&e)) {
        if (cfg.headless) {
            // No real input headless (tests inject it), but Ctrl-C, which SDL
            // turns into a quit, must still end a long run.
            if (e.type == SDL_QUIT) queue.push_back({InputEvent::Quit});
            continue;
        }
        int ww, wh;
        // The window size is needed for finger events, whose coordinates SDL gives as fractions of
        // the window.
        windowPoints(ww, wh);
        switch (e.type) {
            case SDL_QUIT:
                queue.push_back({InputEvent::Quit});
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        queue.push_back({InputEvent::Quit});
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        int pw, ph;
                        // The queued size is the renderer's output size, not the one in the SDL
                        // event; the two can differ on high-density displays.
                        outputSize(pw, ph);
                        queue.push_back({InputEvent::Resize, 0, {}, pw, ph});
                        break;
                    }
                    case SDL_WINDOWEVENT_EXPOSED:
                        exposed = true;  // shown again at the next present
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        queue.push_back({InputEvent::Background});
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        queue.push_back({InputEvent::Foreground});
                        break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                queue.push_back({InputEvent::Background});
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                queue.push_back({InputEvent::Foreground});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touch screens also send made-up mouse events; the finger events
                // below carry those touches already.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                // The mouse always uses touch id 0.
                queue.push_back({e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Down : InputEvent::Up,
                                 0,
                                 {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}});
                break;
            case SDL_MOUSEMOTION:
                // Motion counts only while the left button is held, so plain hovering produces no
                // events.
                if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK))
                    break;
                queue.push_back({InputEvent::Move,
                                 0,
                                 {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                auto it = fingers.find(e.tfinger.fingerId);
                if (it == fingers.end()) {
                    // A motion or lift from a finger whose down was not seen is dropped; only a
                    // down registers a new finger.
                    if (e.type != SDL_FINGERDOWN) break;
                    int id = 1;
                    // Takes one more than the highest id in use, so a new finger cannot share an
                    // id with one still down. If 1 and 2 are down and 1 lifts, the next finger
                    // gets 3; once all are up, numbering restarts at 1.
                    for (const auto& f : fingers) id = std::max(id, f.second + 1);
                    it = fingers.emplace(e.tfinger.fingerId, id).first;
                }
                InputEvent::Kind k = e.type == SDL_FINGERDOWN ? InputEvent::Down
                                     : e.type == SDL_FINGERUP ? InputEvent::Up
                                                              : InputEvent::Move;
                // Scales the fraction to window points: 0.5 across an 800-point window becomes
                // 400.
                queue.push_back({k, it->second, {e.tfinger.x * ww, e.tfinger.y * wh}});
                // Erased only after the event is queued, because the line above still reads the id
                // through this iterator.
                if (e.type == SDL_FINGERUP) fingers.erase(it);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Auto-repeat is dropped, so holding a key gives one press and one release.
                if (e.type == SDL_KEYDOWN && e.key.repeat) break;
                const int code = keyCode(e.key.keysym.scancode, e.key.keysym.mod);
                if (code == 0) break;
                queue.push_back(
                    {e.type == SDL_KEYUP ? InputEvent::KeyUp : InputEvent::KeyDown, code});
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace engine
