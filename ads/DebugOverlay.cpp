// DebugOverlay.cpp - the hidden debug overlay (opened by the debug code):
// nine lines of screen and banner figures written into the digit labels.
#include "engine/Director.h"
#include "game/HelloWorld.h"

#include <cstdio>

void HelloWorld::f_debug_overlay_frame()
{
    if (!m_bl_debug_overlay) return;
    engine::Director* d = gp_director ? gp_director : engine::Director::getInstance();
    const engine::Size px = d ? d->windowSizeInPixels() : engine::Size{};
    const engine::Size frame = d ? d->frameSize() : engine::Size{};
    char line[9][88];
    std::snprintf(line[8], sizeof line[8], "def: %d %d          .", 0, 0);
    std::snprintf(line[7], sizeof line[7], "d1: %d %d      .", 0, 0);
    std::snprintf(line[6], sizeof line[6], "d: %d %d    .", 0, 0);
    std::snprintf(line[5], sizeof line[5], "r: %.4f %.4f", g_ratio_w, g_ratio_h);
    std::snprintf(line[4], sizeof line[4], "s: %d  b=%d", g_adBanner_restarted,
                  g_banner_init_times);
    std::snprintf(line[3], sizeof line[3], "%d=%d %d=%d", static_cast<int>(px.width),
                  static_cast<int>(frame.width), static_cast<int>(px.height),
                  static_cast<int>(frame.height));
    std::snprintf(line[2], sizeof line[2], "s2 %d", 0);
    std::snprintf(line[1], sizeof line[1], "d: %d %d %d %d", g_ad_desired_w, g_ad_desired_h,
                  m_ad_h__need_to_update_app_screen, m_ad_h);
    std::snprintf(line[0], sizeof line[0], "dh: %d=%d",
                  static_cast<int>(px.height) - g_banner_box_y, m_ad_default_h);
    // Line k goes into the label of digit k + 1. Every label is rewritten
    // each frame (clearing first would render each text twice a frame; an
    // unchanged text costs nothing).
    for (int k = 0; k < 9; ++k)
        if (m_lbl_digits[k + 1]) m_lbl_digits[k + 1]->setString(line[k]);
}
