// Timeline.cpp - the one animation step that runs at a time.
#include "game/HelloWorld.h"

void HelloWorld::f_new_anim_time(int, int) {}
bool HelloWorld::f_anim_objs_anim_ended(int) { return true; }
void HelloWorld::f_anim_objs_anim_Make_reverse() {}
void HelloWorld::f_recount_anim_ratio() {}
void HelloWorld::f_timeline_frame() {}
