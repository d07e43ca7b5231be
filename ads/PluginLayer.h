// PluginLayer.h - a plug-in's own layer in the running scene: it gets a call
// every frame (where the desktop plug-ins deliver their callbacks, on the
// main thread) and draws above the game.
#pragma once

#include "engine/Layer.h"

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

}  // namespace plugin
