// InputHooks.h - what the button dispatch calls in the advertising subsystem.
//
// These belong to the ad policy, which is not built yet; input/Pending.cpp
// holds weak stand-ins that its real definitions replace.
#pragma once

// Asks the ad plug-in to cache every interstitial unit it has not ready.
void g_cache_all_interstitial_Ads();
