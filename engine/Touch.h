// Touch.h - touches, touch events and the listeners a layer can hold.
#pragma once

#include "engine/Geometry.h"

#include <functional>
#include <vector>

namespace engine {

// A finger (the mouse counts as finger 0). Locations are in points, origin
// bottom-left, like node positions.
struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 startLocation;
    Vec2 previousLocation;
    Vec2 delta() const { return location - previousLocation; }
};

// Event codes a button's callback receives.
enum class TouchEvent : int { Began = 0, Moved = 1, Ended = 2, Canceled = 3 };

// The layer's all-at-once listener: gets every touch no button took.
struct TouchListener {
    std::function<void(const std::vector<Touch>&)> began, moved, ended, cancelled;
};

// Key codes the game sees.
inline constexpr int kKeyBack = 6;          // Escape, Backspace on a desktop, Android back
inline constexpr int kKeyDigit1 = 101;      // 101..109: the digit keys 1..9, top row or keypad
inline constexpr int kKeyFullscreen = 200;  // F11 or Alt+Enter: the director handles it

// The digit key for d (1..9).
constexpr int digitKey(int d) { return kKeyDigit1 + d - 1; }

struct KeyListener {
    std::function<void(int key)> pressed, released;
};

}  // namespace engine
