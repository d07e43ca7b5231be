// Exercise.cpp - drawing a new exercise. (Being filled in.)
#include "game/HelloWorld.h"

void HelloWorld::f_new_game(bool, bool) {}
