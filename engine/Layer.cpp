// Layer.cpp - the scene and the layer; both start as big as the screen.
#include "engine/Layer.h"

#include "engine/Director.h"

namespace engine {

namespace {
Size screenSize()
{
    Director* d = Director::getInstance();
    return d ? d->visibleSize() : Size{};
}
}  // namespace

Scene::Scene() { setContentSize(screenSize()); }

Ref<Scene> Scene::create() { return Ref<Scene>(new Scene()); }

Layer::Layer() = default;

bool Layer::init()
{
    setContentSize(screenSize());
    return true;
}

}  // namespace engine
