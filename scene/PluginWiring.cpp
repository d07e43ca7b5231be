// PluginWiring.cpp - the scene construction's hooks into the ad and social
// plug-ins: the photo-share listener, the ad listener and the banner.
#include "scene/SceneNodes.h"

namespace scene {

void createPhotoShare(HelloWorld&) {}

void createAdListener(HelloWorld&) {}

void hideBanner() {}

}  // namespace scene
