// FieldFixture.h - the game built and idle on the play field, with helpers
// to read the pixels of a point given in units of the play field.
#pragma once

#include "engine/Clock.h"
#include "tests/support/GameFixture.h"

#include <cstdlib>
#include <string>

// "(r, g, b, a)" for failure messages.
inline std::string str(engine::Color4B c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ", " + std::to_string(c.a) + ")";
}

// Within a few steps of each channel (the software renderer rounds).
inline bool near(engine::Color4B c, int r, int g, int b, int tolerance = 3)
{
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance &&
           std::abs(c.b - b) <= tolerance;
}

inline bool near(engine::Color4B c, engine::Color3B want, int tolerance = 3)
{
    return near(c, want.r, want.g, want.b, tolerance);
}

class FieldTest : public GameFixture {
protected:
    static constexpr engine::Color3B kBackground{205, 255, 236};
    static constexpr engine::Color3B kWall{231, 255, 193};
    static constexpr engine::Color3B kGrey{128, 128, 128};

    void SetUp() override
    {
        GameFixture::SetUp();
        // Past the loading screen, whose indicator covers the field.
        ASSERT_TRUE(runStartUp());
        ASSERT_TRUE(frame());
    }

    int64_t now() const { return engine::Clock::nowMs(); }

    // The game's press of a button: finger down, then lifted on it.
    void press(const ButtonRef& button)
    {
        ASSERT_TRUE(button) << "the button does not exist";
        game().menuButtonCallback(button.get(), 0);
        game().menuButtonCallback(button.get(), 2);
    }

    // Runs frames until a mode or kind change has finished.
    bool settle()
    {
        return runUntil([this] {
            const HelloWorld& g = game();
            return g.m_mode == g.m_shown_mode && g.m_exercise_kind == g.m_shown_exercise_kind;
        });
    }

    // Window point (top-left origin) of a point in units from an anchor.
    engine::Vec2 windowPoint(engine::Vec2 anchor, float x, float y)
    {
        const HelloWorld& g = game();
        const engine::Vec2 p = anchor + engine::Vec2{x * g.m_unit, y * g.m_unit};
        return {p.x, director().visibleSize().height - p.y};
    }

    // The pixel of an image at a point in units from the machine's origin.
    engine::Color4B pixel(const engine::Image& img, float x, float y)
    {
        const engine::Vec2 w = windowPoint(game().m_field_origin, x, y);
        const float s = img.width / director().visibleSize().width;
        return img.at(static_cast<int>(w.x * s), static_cast<int>(w.y * s));
    }
};
