// AdStarStat.cpp - the icon of the options button: a plain star until the
// first answer is recorded, then the star with the statistics mark.
#include "game/HelloWorld.h"
#include "scene/SceneNodes.h"  // makeIcon

void HelloWorld::f_fix_AdStarStat_icon()
{
    const char* image = m_stats_recorded == 0 ? "ad_star.png" : "ad_star_stat.png";
    if (m_options_icon) {
        m_options_icon->setImage(image);
        return;
    }
    m_options_icon = scene::makeIcon(image, this, 190, m_ui_scale, m_btn_options.get());
}
