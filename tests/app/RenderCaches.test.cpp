// RenderCaches.test.cpp - the renderer's caches keep the picture: every
// mode's play screen, drawn from the caches, matches the same frame drawn
// from scratch with the caches off, but for edge rounding; and frames drawn
// only where they changed match the same frames drawn whole.
#include "game/HelloWorld.h"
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

// Every frame drawn only where it changed; now and then the frame on screen
// is compared with the same frame drawn whole. A pixel left stale by a
// missed change stays wrong until something draws over it, so it is seen
// at the next comparison.
class DamageTracking : public GameFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        director().setDrawEveryFrame(true);
    }

    // The frame on screen against the same frame drawn whole.
    void check(const std::string& when)
    {
        ASSERT_TRUE(director().damageTracking());
        const engine::Image tracked = lastFrame();
        director().setDamageTracking(false);
        const engine::Image whole = lastFrame();
        director().setDamageTracking(true);
        ASSERT_EQ(tracked.width, whole.width);
        ASSERT_EQ(tracked.height, whole.height);
        const Difference d = compare(tracked, whole);
        ++m_checks;
        EXPECT_LE(d.beyond, whole.width * whole.height / 10000)
            << when << " (frame " << director().frameCount() << "): largest " << d.largest;
        if (::testing::Test::HasFailure() && !m_saved) {
            m_saved = true;
            tracked.savePng(::testing::TempDir() + "tracked.png");
            whole.savePng(::testing::TempDir() + "whole.png");
        }
    }

    // n frames, compared every `every` frames and after the last.
    void watch(int n, const std::string& when, int every = 4)
    {
        for (int i = 1; i <= n && !::testing::Test::HasFailure(); ++i) {
            ASSERT_TRUE(frame());
            if (i % every == 0 || i == n) check(when);
        }
    }

    // Frames until no step runs, compared on the way.
    void watchUntilIdle(const std::string& when, int most = 3000)
    {
        for (int i = 0; i < most && !::testing::Test::HasFailure(); i += 15) {
            if (value("m_anim_step").value == 0) return;
            watch(15, when, 15);
        }
    }

    int m_checks = 0;
    bool m_saved = false;
};

// Start-up, then the mode's idle screen, a wrong answer and a right one
// with their sequences and answer screens.
TEST_P(DamageTracking, KeepsEveryModesPlay)
{
    const int mode = GetParam();
    if (mode == 0) watch(140, "start-up", 7);  // the same for every mode
    ASSERT_TRUE(runStartUp());
    tap("m_btn_mode[" + std::to_string(mode) + "]");
    watch(60, "mode " + std::to_string(mode) + " coming in", 5);
    waitMs(2500);
    watch(120, "idle", 10);
    for (bool right : {false, true}) {
        const int answer = value("m_right_answer").value;
        const int digit = right ? answer : answer % 9 + 1;
        // As a finger on the digit would (its button may lie hidden under
        // the field's own digit).
        HelloWorld& g = game();
        g.menuButtonCallback(g.m_btn_digit[digit].get(), 0);
        watch(6, "digit held");
        g.menuButtonCallback(g.m_btn_digit[digit].get(), 2);
        watchUntilIdle(right ? "right answer" : "wrong answer");
        watch(30, "after the answer", 5);
    }
    EXPECT_GT(m_checks, 30);
}

INSTANTIATE_TEST_SUITE_P(Modes, DamageTracking, ::testing::Values(0, 1, 2, 3, 4));

// The options and statistics screens opening and closing over the play
// field, a gift-box fall, and a resize.
TEST_F(DamageTracking, KeepsTheScreensTheBoxesAndAResize)
{
    ASSERT_TRUE(runStartUp());
    waitMs(1000);
    tap("m_btn_options");
    watch(60, "options opening", 3);
    tap("m_btn_opt_stats");
    watch(80, "statistics opening", 3);
    keyBack();
    watch(60, "statistics closing", 3);
    keyBack();
    watch(60, "options closing", 3);

    waitMs(1000);
    g_Options__AdVideos_watched_response = 1;
    watch(400, "gift-box fall", 4);

    director().injectResize(800, 600);
    watch(20, "after a resize", 1);
    EXPECT_GT(director().drawCounts().whole, 0u);
}

// A frame with no change draws nothing and presents nothing.
TEST_F(DamageTracking, DrawsNothingWhenNothingChanged)
{
    ASSERT_TRUE(runStartUp());
    // A still moment: the options screen open, its credits rolled by.
    tap("m_btn_options");
    waitMs(9000);
    frames(2);
    const engine::Director::DrawCounts before = director().drawCounts();
    frames(10);
    const engine::Director::DrawCounts after = director().drawCounts();
    EXPECT_EQ(after.drawn, before.drawn);
    EXPECT_EQ(after.skipped, before.skipped + 10);
    EXPECT_TRUE(director().lastDrawnRects().empty());
}

}  // namespace
