// PluginLayer.h - a plug-in's own layer in the running scene: it gets a call
// every frame (where the desktop plug-ins deliver their callbacks, on the
// main thread) and draws above the game.
#pragma once

#include "engine/Layer.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace plugin {

class PluginLayer : public engine::Layer {
public:
    static engine::Ref<PluginLayer> create();

protected:
    PluginLayer() = default;
};

// Puts layer into the running scene at z unless it is there already (a new
// game scene after a restart gets it again). False when no scene runs.
bool attachToRunningScene(const engine::Ref<PluginLayer>& layer, int z);

// Callbacks waiting for a later frame, and the last ones delivered (for the
// state dump), oldest first.
template <class Listener>
class CallbackQueue {
public:
    void post(std::string what, std::function<void(Listener&)> call)
    {
        m_pending.push_back({std::move(what), std::move(call)});
    }
    // Delivers what was posted so far; what a callback posts waits for the
    // next call. Without a listener the callbacks are only logged.
    void deliver(Listener* listener)
    {
        std::vector<Pending> due;
        due.swap(m_pending);
        for (Pending& p : due) {
            m_log.push_back(p.what);
            while (m_log.size() > kLogLength) m_log.pop_front();
            if (listener) p.call(*listener);
        }
    }
    const std::deque<std::string>& log() const { return m_log; }

private:
    static constexpr size_t kLogLength = 24;
    struct Pending {
        std::string what;
        std::function<void(Listener&)> call;
    };
    std::vector<Pending> m_pending;
    std::deque<std::string> m_log;
};

}  // namespace plugin
