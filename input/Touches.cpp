// Touches.cpp - touches on the layer, the back key, share and exit (stubs).
#include "game/HelloWorld.h"

void HelloWorld::onTouchesBegan(const std::vector<engine::Touch>&) {}
void HelloWorld::onTouchesMoved(const std::vector<engine::Touch>&) {}
void HelloWorld::onTouchesEnded(const std::vector<engine::Touch>&) {}
void HelloWorld::onTouchesCancelled(const std::vector<engine::Touch>&) {}
void HelloWorld::f_finger_moved() {}
void HelloWorld::onKeyReleased(int) {}
void HelloWorld::f_share_exit_rule() {}
