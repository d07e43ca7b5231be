// zz_frame_temp_stubs.cpp - weak stand-ins so the tree links until input/ and
// anim/ define these methods; their definitions win. Removed once they exist.
#include "game/HelloWorld.h"

// Every body here is empty or returns a constant, so a call that lands on one changes no game
// state. The attribute lets the linker accept a second, ordinary definition of the same method and
// take it without a duplicate-symbol error; two ordinary ones would clash.
#define WEAK __attribute__((weak))

WEAK void HelloWorld::onKeyReleased(int) {}
WEAK void HelloWorld::menuButtonCallback(engine::Button*, int) {}
WEAK void HelloWorld::onTouchesBegan(const std::vector<engine::Touch>&) {}
WEAK void HelloWorld::onTouchesMoved(const std::vector<engine::Touch>&) {}
WEAK void HelloWorld::onTouchesEnded(const std::vector<engine::Touch>&) {}
WEAK void HelloWorld::onTouchesCancelled(const std::vector<engine::Touch>&) {}
WEAK void HelloWorld::f_fix_Mode_buttons() {}
WEAK void HelloWorld::f_change_mode__update_buttons_anim_pos(bool) {}
WEAK void HelloWorld::f_btn_Hint_selected() {}
WEAK void HelloWorld::f_finger_moved() {}
WEAK void HelloWorld::f_share_exit_rule() {}
WEAK void HelloWorld::f_mix_N_buttons(bool) {}
WEAK void HelloWorld::f_new_anim_time(int, int) {}
// The one stub with a result: true for every argument, so a caller that polls for the end gets it
// at once.
WEAK bool HelloWorld::f_anim_objs_anim_ended(int) { return true; }
WEAK void HelloWorld::f_anim_objs_anim_Make_reverse() {}
WEAK void HelloWorld::f_recount_anim_ratio() {}
WEAK void HelloWorld::f_timeline_frame() {}
// The types must match the real definition exactly, since the linker pairs the two by mangled
// name, which encodes the parameter types.
WEAK void HelloWorld::f_redraw_boxes_Triangle(float, bool, bool, bool) {}
WEAK void HelloWorld::f_redraw_balls() {}
WEAK void HelloWorld::f_redraw_Pad() {}
WEAK void HelloWorld::f_refresh_balls_positions() {}
WEAK void HelloWorld::f_refresh_balls_positions_for_anim_obj_3() {}
WEAK void HelloWorld::f_change_blocks_colors(bool, float, float) {}
WEAK void HelloWorld::f_idle_frame(float) {}
