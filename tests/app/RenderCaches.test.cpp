// RenderCaches.test.cpp - the renderer's caches keep the picture: every
// mode's play screen, drawn from the caches, matches the same frame drawn
// from scratch with the caches off, but for edge rounding.
#include "tests/support/GameFixture.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

struct Difference {
    int largest = 0;  // per channel, 0..255
    int beyond = 0;   // pixels off by more than the rounding tolerance
};

constexpr int kRounding = 6;

Difference compare(const engine::Image& a, const engine::Image& b)
{
    Difference d;
    for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
        int px = 0;
        for (int k = 0; k < 3; ++k) px = std::max(px, std::abs(a.rgba[i + k] - b.rgba[i + k]));
        d.largest = std::max(d.largest, px);
        if (px > kRounding) ++d.beyond;
    }
    return d;
}

class RenderCaches : public GameFixture, public ::testing::WithParamInterface<int> {
protected:
    RenderCaches()
    {
        config.width = 720;
        config.height = 1280;
    }
};

TEST_P(RenderCaches, KeepThePlayScreenOfEveryMode)
{
    const int mode = GetParam();
    ASSERT_TRUE(runStartUp());
    tap("m_btn_mode[" + std::to_string(mode) + "]");
    waitMs(2500);
    ASSERT_EQ(value("m_shown_mode").value, mode);
    // A digit held down lights its boxes: the cached boxes must follow.
    touchDown("m_btn_digit[4]");
    frames(2);
    for (bool pressed : {true, false}) {
        if (!pressed) {
            // Off the button before lifting: no answer is chosen, the
            // field stays still.
            touchMove(100, 200);
            frames(2);
            touchUp(100, 200);
            frames(2);
            ASSERT_EQ(value("m_anim_step").value, 0);
        }
        director().setRenderCaches(true);
        // The caches fill over two frames; the third is drawn from them.
        captureFrame();
        captureFrame();
        const engine::Image cached = captureFrame();
        director().setRenderCaches(false);
        const engine::Image fresh = captureFrame();
        ASSERT_EQ(cached.width, fresh.width);
        ASSERT_EQ(cached.height, fresh.height);
        const Difference d = compare(cached, fresh);
        // Edge rounding touches a few pixels along the edges of scaled
        // copies, never a shape or a colour.
        EXPECT_LE(d.beyond, cached.width * cached.height / 10000)
            << "mode " << mode << (pressed ? " with a digit held" : "") << ": largest "
            << d.largest;
        if (::testing::Test::HasFailure()) {
            cached.savePng(dataDir() + "cached.png");
            fresh.savePng(dataDir() + "fresh.png");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, RenderCaches, ::testing::Values(0, 1, 2, 3, 4));

}  // namespace
