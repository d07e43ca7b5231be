// Idle.cpp - idle frames: digit preview, idle wave, mode and kind transitions.
#include "game/HelloWorld.h"

void HelloWorld::f_idle_frame(float) {}
