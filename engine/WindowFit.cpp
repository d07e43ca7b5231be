// WindowFit.cpp - fitting a new window to the display.
#include "engine/WindowFit.h"

#include "engine/Director.h"
#include "engine/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

// Turns a wanted size into a window's place and size, keeping no state and creating no window.
// openingPlace() picks the area to fit, asking SDL only when the config gives none, and
// fitWindow() does the arithmetic. Outside the browser, atLeast() enforces the minimum on each
// path.
WindowPlace fitWindow(Size wanted, ScreenArea usable, int titleBar, Size minimum)
{
    WindowPlace p;
    // Sides of at least 1 keep the divisions below from dividing by zero.
    const Size at = atLeast({std::max(1.0f, wanted.width), std::max(1.0f, wanted.height)}, minimum);
    float w = at.width, h = at.height;
    const float roomW = static_cast<float>(usable.width);
    const float roomH = static_cast<float>(usable.height - std::max(0, titleBar));
    if (roomW > 0 && roomH > 0 && (w > roomW || h > roomH)) {
        // The tighter side decides: 540 x 960 in 1366 x 728 gives min(2.53, 0.758), so 409 x 728.
        const float s = std::min(roomW / w, roomH / h);
        const Size fitted = atLeast({std::floor(w * s), std::floor(h * s)}, minimum);
        // If the minimum raises both sides back to what they were, nothing shrank and this stays
        // false.
        p.scaled = fitted.width < w || fitted.height < h;
        w = fitted.width;
        h = fitted.height;
    }
    p.width = static_cast<int>(w);
    p.height = static_cast<int>(h);
    // Window managers put the frame's corner where the window is asked to
    // be, and the window below its title bar: centre the frame.
    p.x = usable.x + (usable.width - p.width) / 2;
    p.y = usable.y + (usable.height - std::max(0, titleBar) - p.height) / 2;
    return p;
}

// Each side is raised on its own, so the shape can change.
Size atLeast(Size s, Size minimum)
{
    return {std::max(s.width, minimum.width), std::max(s.height, minimum.height)};
}

std::optional<ScreenArea> usableDisplayArea()
{
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(0, &r) != 0 || r.w <= 0 || r.h <= 0) return std::nullopt;
    return ScreenArea{r.x, r.y, r.w, r.h};
}

WindowPlace openingPlace(const DirectorConfig& cfg, int w, int h)
{
    WindowPlace p{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, false};
#ifndef __EMSCRIPTEN__
    // Stays empty when headless without a configured area, so SDL is not asked for a display.
    std::optional<ScreenArea> area;
    if (cfg.displayArea.width > 0 && cfg.displayArea.height > 0)
        area = cfg.displayArea;
    else if (!cfg.headless)
        area = usableDisplayArea();
    const Size wanted{static_cast<float>(w), static_cast<float>(h)};
    if (!area) {
        const Size s = atLeast(wanted, cfg.minimumSize);
        p.width = static_cast<int>(s.width);
        p.height = static_cast<int>(s.height);
        return p;
    }
    p = fitWindow(wanted, *area, kTitleBarAllowance, cfg.minimumSize);
    if (p.scaled)
        log("Director: a %dx%d window does not fit the screen's %dx%d; it opens at %dx%d", w, h,
            area->width, area->height - kTitleBarAllowance, p.width, p.height);
#else
    (void)cfg;
#endif
    return p;
}

}  // namespace engine
