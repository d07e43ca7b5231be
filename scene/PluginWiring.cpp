// PluginWiring.cpp - the scene construction's hooks into the ad and social
// plug-ins: the photo-share listener, the ad listener and the banner.
#include "ads/Plugins.h"
#include "scene/SceneNodes.h"

#include <memory>

namespace scene {

void createPhotoShare(HelloWorld& game)
{
    // The game frees it when it goes (and unhooks it from the plug-in).
    auto* photo = new Cmake_fb_photo();
    Cmake_fb_photo* old = game.m_fb_photo;
    game.m_fb_photo = photo;
    plugin::SocialPlugin::instance().setListener(photo);
    delete old;
}

void createAdListener(HelloWorld&)
{
    // Lives for the rest of the run: callbacks may still arrive while the
    // game tears down. A later construction (tests) replaces it.
    static std::unique_ptr<IMListener_AdMob> listener;
    auto fresh = std::make_unique<IMListener_AdMob>();
    plugin::AdPlugin::instance().setListener(fresh.get());
    listener = std::move(fresh);
}

void hideBanner() { plugin::AdPlugin::instance().hide("home"); }

}  // namespace scene
