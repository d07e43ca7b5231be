// Speed.cpp - the speed buttons of the play screen: only the buttons that
// can still change the speed are offered (slower up to 2.0, faster down to
// 0.125). The change of a running step lives with the button dispatch.
#include "game/HelloWorld.h"

void HelloWorld::f_fix_speed_buttons()
{
    const bool slower = m_speed_factor < 2;
    const bool faster = m_speed_factor > 0.125f;
    for (NodeRef n : {NodeRef(m_btn_slower), NodeRef(m_slower_icon)})
        if (n) n->setVisible(slower);
    for (NodeRef n : {NodeRef(m_btn_faster), NodeRef(m_faster_icon)})
        if (n) n->setVisible(faster);
}
