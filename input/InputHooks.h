// InputHooks.h - what the button dispatch calls in the advertising subsystem
// (ads/AdPolicy.cpp defines it).
#pragma once

// Asks the ad plug-in to cache every interstitial unit it has not ready.
void g_cache_all_interstitial_Ads();
