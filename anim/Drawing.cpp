// Drawing.cpp - the play field: boxes, frame, press, pads, balls, colours.
#include "game/HelloWorld.h"

void HelloWorld::f_redraw_boxes_Triangle(float, bool, bool, bool) {}
void HelloWorld::f_redraw_balls() {}
void HelloWorld::f_redraw_Pad() {}
void HelloWorld::f_refresh_balls_positions() {}
void HelloWorld::f_refresh_balls_positions_for_anim_obj_3() {}
void HelloWorld::f_change_blocks_colors(bool, float, float) {}
