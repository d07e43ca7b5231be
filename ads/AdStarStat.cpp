// AdStarStat.cpp - the icon of the options button: a plain star until the
// first answer is recorded, then the star with the statistics mark.
#include "game/HelloWorld.h"

void HelloWorld::f_fix_AdStarStat_icon()
{
    const char* image = m_stats_recorded == 0 ? "ad_star.png" : "ad_star_stat.png";
    if (m_options_icon) {
        m_options_icon->setImage(image);
        return;
    }
    m_options_icon = engine::Sprite::create(image);
    if (!m_options_icon) return;
    m_options_icon->setScale(m_ui_scale);
    if (m_btn_options) m_options_icon->setPosition(m_btn_options->position());
    addChild(m_options_icon, 190);
}
