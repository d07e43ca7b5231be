// Layer.h - the scene and the layer: a per-frame update and input listeners.
#pragma once

#include "engine/Node.h"
#include "engine/Touch.h"

#include <functional>

namespace engine {

class Scene : public Node {
public:
    static Ref<Scene> create();

protected:
    Scene();
};

// A layer is a full-screen node that can be scheduled every frame and can
// hold one all-at-once touch listener and one key listener.
class Layer : public Node {
public:
    // The init step of subclasses; the base sets the content size to the
    // visible size. Returns false on failure.
    virtual bool init();

    // Calls fn(elapsed seconds) once per frame (interval 0) while the layer
    // is in the running scene. Replaces any earlier schedule.
    void scheduleUpdate(std::function<void(float)> fn) { m_update = std::move(fn); }
    void unscheduleUpdate() { m_update = nullptr; }
    void setTouchListener(TouchListener l) { m_touch = std::move(l); }
    void setKeyListener(KeyListener l) { m_keys = std::move(l); }
    // While set and the layer is visible, key events stop here: layers under
    // it get none (a full-screen overlay owns the back key). Off by default.
    void setSwallowsKeys(bool on) { m_swallowKeys = on; }
    bool swallowsKeys() const { return m_swallowKeys; }

    // --- engine internal --------------------------------------------------
    const std::function<void(float)>& update() const { return m_update; }
    const TouchListener& touchListener() const { return m_touch; }
    const KeyListener& keyListener() const { return m_keys; }

protected:
    Layer();

private:
    std::function<void(float)> m_update;
    TouchListener m_touch;
    KeyListener m_keys;
    bool m_swallowKeys = false;
};

}  // namespace engine
