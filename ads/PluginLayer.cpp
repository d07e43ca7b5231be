// PluginLayer.cpp - the desktop plug-ins' layer in the running scene.
#include "ads/PluginLayer.h"

#include "engine/Director.h"

namespace plugin {

engine::Ref<PluginLayer> PluginLayer::create()
{
    engine::Ref<PluginLayer> l(new PluginLayer());
    l->init();
    return l;
}

bool attachToRunningScene(const engine::Ref<PluginLayer>& layer, int z)
{
    engine::Director* d = engine::Director::getInstance();
    // A director that has ended counts as no scene.
    engine::Scene* scene = d && !d->hasEnded() ? d->runningScene() : nullptr;
    if (!scene || !layer) return false;
    if (layer->parent() == scene) return true;
    // A layer left in an old scene must leave it before it can join another. The caller's Ref
    // keeps it alive in between.
    layer->removeFromParent();
    scene->addChild(layer, z);
    return true;
}

}  // namespace plugin
