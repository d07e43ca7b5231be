// StateDump.h - the game state as JSON, and reading or writing one field of it
// by name, for the scenario runner and the tests.
//
// One table lists every field, global and named node handle (see
// StateDump.cpp, one line each in a block per folder). Names are those of
// the code, with indexes for arrays: "m_stage", "m_sound_group_ids[3]",
// "m_balls[3][1].start.x", "g_exiting"; node handles give their properties
// after a dot: "m_btn_tip.visible", "m_lbl_answer.text".
//
//   nlohmann::json j = app::stateDump(*gp_this);
//   app::StateValue v = app::stateValue(*gp_this, "m_btn_digit[3].visible");
#pragma once

#include "game/HelloWorld.h"

#include <nlohmann/json.hpp>
#include <string>

namespace app {

// The whole dump: {"fields": {...}, "globals": {...}, "nodes": {name: {...}}}.
// A node gives exists, visible (ancestors included, and only when it is in the
// running scene), x and y of its anchor in window points from the top-left,
// scale, rotation, opacity, its box on the window (left, top, width, height
// in window points), and text for a label. While the statistics screen has
// its lines, "statistics": {"lines": [[cell texts], ...], "boxes": [[{left,
// top, right, bottom} of each cell], ...], ...}.
nlohmann::json stateDump(HelloWorld& h);

// One value by name; found is false for an unknown name.
struct StateValue {
    bool found = false;
    bool isFloat = false;  // compare within a tolerance
    nlohmann::json value;
};
StateValue stateValue(HelloWorld& h, const std::string& name);

// Compares a value with the text of a script's expect ("3", "0.5", "true",
// a label's text); floats match within 1e-4.
bool stateMatches(const StateValue& v, const std::string& text);

enum class SetResult { Ok, UnknownField, BadValue, ReadOnly };
// Sets a field or global from text. Node properties are read-only.
SetResult setState(HelloWorld& h, const std::string& name, const std::string& text);

// The node behind a handle name ("m_btn_digit[3]"); null when the name is
// unknown (known = false) or the handle is null (known = true).
engine::Node* namedNode(HelloWorld& h, const std::string& name, bool* known = nullptr);

// True when n and its ancestors are visible and its root is the running scene.
bool isShownOnScreen(const engine::Node* n);

// The box n's content covers on the window (rotation and scale included),
// in window points from the top-left: origin is the top-left corner.
engine::Rect screenBox(const engine::Node* n);

// The world point of n's content centre, in window points from the top-left.
engine::Vec2 screenCentre(const engine::Node* n);

}  // namespace app
