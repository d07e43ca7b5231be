// Options.test.cpp - the options screen as a parent uses it: opening out of
// the options icon and closing back to the play screen, the look that
// follows the recorded statistics and the watched videos, the banner-off
// button, the credits roll, the speed buttons, size changes, and many
// openings in a row.
#include "tests/input/InputFixture.h"

#include <cmath>
#include <random>

namespace {

int countNodes(const engine::Node* n)
{
    int count = 1;
    for (const auto& child : n->children()) count += countNodes(child.get());
    return count;
}

bool near(engine::Color4B c, int r, int g, int b, int tolerance = 3)
{
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance &&
           std::abs(c.b - b) <= tolerance;
}

}  // namespace

class OptionsTest : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        ASSERT_TRUE(runStartUp());
        g_Options__AdVideos_watched_Q = 0;
    }
    void TearDown() override
    {
        g_Options__AdVideos_watched_Q = 0;
        InputTest::TearDown();
    }

    int sceneNodes() { return countNodes(director().runningScene()); }

    void open()
    {
        tap("m_btn_options");
        ASSERT_TRUE(waitMs(800));
        ASSERT_EQ(game().m_options_state, 1);
    }
};

// The play screen's controls, all shown after the screen has gone.
const char* const kControls[] = {
    "m_btn_mode[0]", "m_btn_mode[4]",  "m_mode_icons[2]", "m_btn_options",  "m_options_icon",
    "m_btn_tip",     "m_btn_kind_sum", "m_btn_sound",     "m_button_panel", "m_ball_node"};

TEST_F(OptionsTest, OpensOutOfTheOptionsIconAndClosesToThePlayScreen)
{
    HelloWorld& g = game();
    const bool closers[] = {true, false};  // the close button, then the back key
    for (bool closeButton : closers) {
        SCOPED_TRACE(closeButton ? "close button" : "back key");
        g.m_speed_factor = 0.25f;
        const engine::Vec2 icon = g.m_options_icon->position();
        tap("m_btn_options");
        EXPECT_EQ(g.m_options_state, -2);
        for (const char* c : kControls) EXPECT_FALSE(shown(c)) << c;

        // Half-way the screen is half its size, half-way from the icon.
        ASSERT_TRUE(waitMs(330));
        const float p = g.m_step_ratio;
        ASSERT_GT(p, 0.3f);
        ASSERT_LT(p, 0.7f);
        EXPECT_FLOAT_EQ(g.m_options_node->scale(), p);
        EXPECT_NEAR(g.m_options_node->position().x, icon.x * (1 - p), 0.5f);
        EXPECT_NEAR(g.m_options_node->position().y, icon.y * (1 - p), 0.5f);

        ASSERT_TRUE(waitMs(470));
        EXPECT_EQ(g.m_options_state, 1);
        EXPECT_TRUE(shown("m_options_node"));
        EXPECT_FLOAT_EQ(g.m_options_node->scale(), 1.0f);
        for (const char* b : {"m_btn_opt_close", "m_btn_opt_stats", "m_btn_video",
                              "m_btn_interstitial", "m_btn_banner_off", "m_opt_stats_icon"})
            EXPECT_TRUE(shown(b)) << b;
        for (const char* c : kControls) EXPECT_FALSE(shown(c)) << c;
        // What a parent sees: the screen's sand colour, buttons on it.
        const engine::Image img = captureFrame();
        EXPECT_TRUE(near(img.at(img.width / 2, img.height - 40), 208, 190, 149));
        const engine::Vec2 video = centreOf("m_btn_video");
        EXPECT_FALSE(near(img.at(static_cast<int>(video.x) - 150, static_cast<int>(video.y)), 208,
                          190, 149, 20));

        if (closeButton)
            tap("m_btn_opt_close");
        else
            keyBack();
        ASSERT_TRUE(waitMs(800));
        EXPECT_EQ(g.m_options_state, 0);
        EXPECT_FALSE(shown("m_options_node"));
        for (const char* c : kControls) EXPECT_TRUE(shown(c)) << c;
        EXPECT_TRUE(shown("m_btn_share"));
        EXPECT_FLOAT_EQ(g.m_speed_factor, 1.0f);
    }
}

// The statistics button waits for something recorded; the film frames
// count the watched videos; three of them switch the banner off.
TEST_F(OptionsTest, LookFollowsTheRecordAndTheWatchedVideos)
{
    HelloWorld& g = game();
    struct Case {
        int recorded, watched;
        int statsOpacity, iconOpacity;
        int coloured;
        bool bannerOff;
    };
    const Case cases[] = {
        {0, 0, 100, 50, 0, false},
        {1, 2, 255, 255, 2, false},
        {1, 3, 255, 255, 3, true},
        {0, 5, 100, 50, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("recorded " + std::to_string(c.recorded) + ", watched " +
                     std::to_string(c.watched));
        g.m_stats_recorded = c.recorded;
        g_Options__AdVideos_watched_Q = c.watched;
        g.f_prepare_Options_elements();
        EXPECT_EQ(g.m_btn_opt_stats->isEnabled(), c.recorded != 0);
        EXPECT_EQ(g.m_btn_opt_stats->opacity(), c.statsOpacity);
        EXPECT_EQ(g.m_opt_stats_icon->opacity(), c.iconOpacity);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(g.m_banner_off_films[k][1]->isVisible(), k < c.coloured) << k;
            EXPECT_NE(g.m_banner_off_films[k][0]->isVisible(),
                      g.m_banner_off_films[k][1]->isVisible())
                << k;
        }
        EXPECT_EQ(g.m_btn_banner_off->isEnabled(), c.bannerOff);
    }
}

// Disabled buttons ignore a finger: the dim statistics button, and the
// banner-off button with two videos. With five, it spends three.
TEST_F(OptionsTest, DisabledButtonsIgnoreTouchesAndBannerOffSpendsThree)
{
    HelloWorld& g = game();
    g.m_stats_recorded = 0;
    g_Options__AdVideos_watched_Q = 2;
    open();
    g.m_credits_start_ms = 1;
    tap("m_btn_opt_stats");
    tap("m_btn_banner_off");
    ASSERT_TRUE(waitMs(800));
    EXPECT_EQ(g.m_options_state, 1);
    EXPECT_EQ(g.m_credits_start_ms, 1);  // no handler ran
    EXPECT_EQ(g_Options__AdVideos_watched_Q, 2);

    g_Options__AdVideos_watched_Q = 5;
    keyBack();
    ASSERT_TRUE(waitMs(800));
    open();
    EXPECT_TRUE(g.m_btn_banner_off->isEnabled());
    tap("m_btn_banner_off");
    EXPECT_EQ(g_Options__AdVideos_watched_Q, 2);
    EXPECT_EQ(g.m_credits_start_ms, 0);
    EXPECT_EQ(g.m_bl_banner_on, 0);
    EXPECT_EQ(g.m_options_state, -1);  // and the screen closes
    EXPECT_TRUE(g.m_banner_off_films[1][1]->isVisible());
    EXPECT_FALSE(g.m_banner_off_films[2][1]->isVisible());
    ASSERT_TRUE(waitMs(800));
    EXPECT_EQ(g.m_options_state, 0);
    EXPECT_TRUE(shown("m_btn_options"));
}

// The video button asks the ad plug-in and leaves the screen open.
TEST_F(OptionsTest, VideoButtonShowsAReadyVideoOrCachesIt)
{
    HelloWorld& g = game();
    RecordingAds& ads = recordAds();
    open();
    tap("m_btn_video");
    EXPECT_EQ(countContaining(ads.cached, "ad_video_1"), 1);
    EXPECT_TRUE(ads.shown.empty());
    ads.ready = {"ad_video_1"};
    tap("m_btn_video");
    EXPECT_EQ(countContaining(ads.shown, "ad_video_1"), 1);
    ASSERT_TRUE(waitMs(800));
    EXPECT_EQ(g.m_options_state, 1);
}

// Armed at construction, the credits panel rolls once over the first
// screen shown, from below the bottom edge to above the top, in 8 s.
TEST_F(OptionsTest, CreditsRollOnceOverTheFirstScreenShown)
{
    HelloWorld& g = game();
    ASSERT_EQ(g.m_credits_start_ms, 1);
    ASSERT_TRUE(g.m_credits_node);
    EXPECT_FALSE(g.m_credits_node->isVisible());
    open();
    const int64_t start = g.m_credits_start_ms;
    EXPECT_GT(start, 1);
    ASSERT_TRUE(waitMs(4000 - (now() - start)));
    const float H = director().visibleSize().height;
    const float ph = g.m_credits_h;
    EXPECT_TRUE(g.m_credits_node->isVisible());
    EXPECT_NEAR(g.m_credits_node->position().y, (H + 2 * ph) * (now() - start) / 8000.0f - ph,
                1.0f);
    ASSERT_TRUE(waitMs(4100));
    EXPECT_EQ(g.m_credits_start_ms, 0);
    EXPECT_FALSE(g.m_credits_node->isVisible());

    keyBack();
    ASSERT_TRUE(waitMs(800));
    open();
    EXPECT_EQ(g.m_credits_start_ms, 0);
    EXPECT_FALSE(g.m_credits_node->isVisible());
}

// Slower doubles up to 2.0, faster halves down to 0.125; each hides its
// button at the end of the range, and a running step keeps its progress.
TEST_F(OptionsTest, SpeedButtonsStopAtTheEndsOfTheRange)
{
    HelloWorld& g = game();
    g.m_speed_factor = 1.0f;
    press(g.m_btn_slower);
    EXPECT_FLOAT_EQ(g.m_speed_factor, 2.0f);
    EXPECT_FALSE(g.m_btn_slower->isVisible());
    EXPECT_FALSE(g.m_slower_icon->isVisible());
    EXPECT_TRUE(g.m_btn_faster->isVisible());
    EXPECT_TRUE(g.m_faster_icon->isVisible());

    g.m_speed_factor = 1.0f;
    for (int i = 0; i < 3; ++i) press(g.m_btn_faster);
    EXPECT_FLOAT_EQ(g.m_speed_factor, 0.125f);
    EXPECT_FALSE(g.m_btn_faster->isVisible());
    EXPECT_FALSE(g.m_faster_icon->isVisible());
    EXPECT_TRUE(g.m_btn_slower->isVisible());
    EXPECT_TRUE(g.m_slower_icon->isVisible());

    // Half-way through a 1000 ms step.
    g.m_speed_factor = 1.0f;
    g.f_new_anim_time(1000, 1);
    engine::Clock::advance(500);
    press(g.m_btn_slower);
    EXPECT_FLOAT_EQ(g.m_step_ratio, 0.5f);
    EXPECT_FLOAT_EQ(g.m_step_ratio_inv, 0.5f);
    EXPECT_EQ(g.m_step_end_ms - now(), 1000);
    // The new factor applies to the next step; the screens keep their pace.
    g.f_new_anim_time(400, 1);
    EXPECT_EQ(g.m_step_duration_ms, 800);
    g.f_anim_objs_anim_ended(3);
    tap("m_btn_options");
    EXPECT_EQ(g.m_step_duration_ms, 700);
    ASSERT_TRUE(waitMs(800));
    keyBack();
    ASSERT_TRUE(waitMs(800));
    EXPECT_FLOAT_EQ(g.m_speed_factor, 1.0f);
}

// A size change places every element on the new grid and makes none.
TEST_F(OptionsTest, SizeChangeReplacesWithoutNewNodes)
{
    HelloWorld& g = game();
    open();
    const int before = sceneNodes();
    engine::Node* const handles[] = {
        g.m_options_node.get(),   g.m_btn_opt_close.get(),          g.m_btn_video.get(),
        g.m_btn_banner_off.get(), g.m_banner_off_films[2][1].get(), g.m_btn_ad_strip.get(),
        g.m_credits_node.get()};
    ASSERT_EQ(runScript("resize 800 600\nframes 3\n").exitCode, 0);
    EXPECT_EQ(sceneNodes(), before);
    const engine::Node* const after[] = {
        g.m_options_node.get(),   g.m_btn_opt_close.get(),          g.m_btn_video.get(),
        g.m_btn_banner_off.get(), g.m_banner_off_films[2][1].get(), g.m_btn_ad_strip.get(),
        g.m_credits_node.get()};
    for (size_t i = 0; i < std::size(handles); ++i) EXPECT_EQ(handles[i], after[i]) << i;

    // 800 x 600: cells 133.3 x 75, u = 75; window y counts from the top.
    const engine::Vec2 close = centreOf("m_btn_opt_close");
    EXPECT_NEAR(close.x, 400 + 150, 1);
    EXPECT_NEAR(close.y, 600 - 7 * 75, 1);
    const engine::Vec2 off = centreOf("m_btn_banner_off");
    EXPECT_NEAR(off.x, 400, 1);
    EXPECT_NEAR(off.y, 600 - 3.25f * 75, 1);
    EXPECT_NEAR(g.m_btn_banner_off->scale() * g.m_btn_banner_off->contentSize().width, 5 * 75,
                0.5f);
    EXPECT_NEAR(centreOf("m_banner_off_films[0][0]").x, 400 - 2.0f * 75, 1);
    EXPECT_NEAR(centreOf("m_ad_labels[2]").y, centreOf("m_btn_video").y, 1);
    // The play controls stay under the screen.
    for (const char* c : kControls) EXPECT_FALSE(shown(c)) << c;

    keyBack();
    ASSERT_TRUE(waitMs(800));
    for (const char* c : kControls) EXPECT_TRUE(shown(c)) << c;
}

// Opening and closing in any order, also half-way, with the close button
// and the back key: no node is left behind and the game plays on.
TEST_F(OptionsTest, TwoHundredOpeningsLeaveNoNodes)
{
    HelloWorld& g = game();
    const int before = sceneNodes();
    std::mt19937 rng(7);
    int opened = 0, closed = 0;
    while (opened < 200) {
        const int wait = static_cast<int>(rng() % 900);
        if (g.m_options_state == 0 && shown("m_btn_options")) {
            tap("m_btn_options");
            ++opened;
        } else if (rng() % 2 == 0) {
            closed += g.m_options_state == 1;
            keyBack();
        } else if (g.m_options_state == 1) {
            tap("m_btn_opt_close");
            ++closed;
        }
        ASSERT_TRUE(waitMs(wait));
    }
    EXPECT_GT(closed, 190);
    ASSERT_TRUE(waitMs(800));
    if (g.m_options_state == 1) keyBack();
    ASSERT_TRUE(waitMs(800));
    ASSERT_EQ(g.m_options_state, 0);
    EXPECT_EQ(sceneNodes(), before);
    for (const char* c : kControls) EXPECT_TRUE(shown(c)) << c;

    ASSERT_EQ(g.m_stats_recorded, 0);
    tap("m_btn_digit[" + std::to_string(g.m_right_answer) + "]");
    EXPECT_EQ(g.m_stats_recorded, 1);
}
