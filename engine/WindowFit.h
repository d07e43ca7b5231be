// WindowFit.h - where a window opens and how small it may get: a window
// never opens larger than the display's usable area (panels and its own
// title bar left free), keeps the shape it was asked for, opens centred in
// that area, and never gets smaller than the size the game still plays at.
//
//   const WindowPlace p = fitWindow({540, 960}, {0, 0, 1366, 768}, kTitleBarAllowance, {234, 364});
//   // p: 409 x 728 at (478, 0), scaled
#pragma once

#include "engine/Geometry.h"

#include <optional>

namespace engine {

// An area of the screen in points: left, top, width, height.
struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const ScreenArea&) const = default;
};

struct WindowPlace {
    int x = 0, y = 0;           // top-left corner of the frame (title bar included)
    int width = 0, height = 0;  // points
    bool scaled = false;        // it had to be made smaller to fit
};

// Room left above the window for the title bar the window manager adds.
inline constexpr int kTitleBarAllowance = 40;

// `wanted` as it fits `usable` with titleBar points above it: scaled down
// uniformly (its shape kept, sides rounded down) when it is larger, as it is
// otherwise; never below `minimum` (a zero side: no minimum); its frame,
// title bar included, centred in the area.
WindowPlace fitWindow(Size wanted, ScreenArea usable, int titleBar, Size minimum);

// s with each side at least that of minimum.
Size atLeast(Size s, Size minimum);

// The usable area of the first display (without panels and docks), as the
// window system reports it; nothing when it does not know.
std::optional<ScreenArea> usableDisplayArea();

struct DirectorConfig;
// Where the director's first window opens: fitted to cfg.displayArea, else
// (with a window) to the usable display area, with one log line when it had
// to be made smaller; never below cfg.minimumSize. Unknown area: the size as
// asked (not below the minimum), centred by the window system. In the
// browser the page gives the size: nothing changes.
WindowPlace openingPlace(const DirectorConfig& cfg, int w, int h);

}  // namespace engine
