// hooks.cpp - what the page (and its tests) may read of the running game:
// the state dump the desktop writes with --state, and where a named node
// stands, in CSS pixels from the canvas's top-left.
#include "app/StateDump.h"
#include "game/HelloWorld.h"

#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

namespace {
std::string g_reply;  // the last answer, alive until the next call
}

extern "C" {

// The whole dump as JSON; "null" before the game exists.
EMSCRIPTEN_KEEPALIVE const char* tallyvox_state()
{
    g_reply = gp_this ? app::stateDump(*gp_this).dump() : "null";
    return g_reply.c_str();
}

// {"known", "exists", "shown", "x", "y"} of a handle such as "m_btn_digit[3]";
// x and y are its centre.
EMSCRIPTEN_KEEPALIVE const char* tallyvox_node(const char* name)
{
    nlohmann::json j = {{"known", false}, {"exists", false}, {"shown", false}};
    if (gp_this && name) {
        bool known = false;
        engine::Node* n = app::namedNode(*gp_this, name, &known);
        j["known"] = known;
        if (n) {
            const engine::Vec2 c = app::screenCentre(n);
            j["exists"] = true;
            j["shown"] = app::isShownOnScreen(n);
            j["x"] = c.x;
            j["y"] = c.y;
        }
    }
    g_reply = j.dump();
    return g_reply.c_str();
}

// The few fields start-up and play are timed by, cheap enough to ask each
// frame: [m_stage, m_preload_step, m_bl_boxes_loaded, m_answer_count,
// m_right_answer, m_anim_step]; "null" before the game exists.
EMSCRIPTEN_KEEPALIVE const char* tallyvox_probe()
{
    g_reply = gp_this ? nlohmann::json::array({gp_this->m_stage, gp_this->m_preload_step,
                                               gp_this->m_bl_boxes_loaded, gp_this->m_answer_count,
                                               gp_this->m_right_answer, gp_this->m_anim_step})
                            .dump()
                      : "null";
    return g_reply.c_str();
}

}  // extern "C"
