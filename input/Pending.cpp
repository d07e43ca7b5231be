// Pending.cpp - weak stand-ins for the ad-policy pieces the button dispatch
// uses, until the advertising subsystem defines them (its definitions win).
#include "input/InputHooks.h"

#include "ads/Plugins.h"
#include "game/HelloWorld.h"

__attribute__((weak)) int g_Options__AdVideos_watched_Q = 0;
__attribute__((weak)) float g_Options__AdVideos_watched_response = 0;

__attribute__((weak)) void g_cache_all_interstitial_Ads()
{
    plugin::AdPlugin& ads = plugin::AdPlugin::instance();
    for (const char* unit : g_p_ad_inter_sz)
        if (unit != nullptr && !ads.isAvailable(unit)) ads.cache(unit);
}
