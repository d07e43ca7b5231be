// DesktopAds.test.cpp - the desktop ad plug-in in the running game: units
// ready a second after caching, the clip drawn over everything and taking
// every touch and the back key, its close button, and the callbacks in a
// real plug-in's order; then the whole road from the options screen to the
// falling boxes.
#include "ads/DesktopAds.h"
#include "engine/Settings.h"
#include "tests/support/GameFixture.h"

#include <algorithm>

namespace {

// Returns the last n entries of the log, oldest first, or the whole log if it is shorter. The size
// is compared before subtracting because size_t cannot go below zero: 2 - 3 would wrap to a huge
// offset.
std::vector<std::string> tail(const std::deque<std::string>& log, size_t n)
{
    const size_t from = log.size() > n ? log.size() - n : 0;
    return {log.begin() + static_cast<long>(from), log.end()};
}

}  // namespace

// Runs the game with the desktop plug-in installed and past its start-up, so callbacks come from
// the plug-in itself and not from the test.
class DesktopAdsTest : public GameFixture {
protected:
    // Set in the constructor so that the choice is made before SetUp runs.
    DesktopAdsTest() { config.desktopPlugins = true; }
    void SetUp() override
    {
        GameFixture::SetUp();
        ASSERT_TRUE(runStartUp());
        // ads() dereferences this pointer without a check of its own.
        ASSERT_NE(plugin::DesktopAds::installed(), nullptr);
    }
    plugin::DesktopAds& ads() { return *plugin::DesktopAds::installed(); }
    // True only if the field exists and holds true, so a misspelt path fails the test instead of
    // passing unnoticed.
    bool expectTrue(const std::string& field)
    {
        const app::StateValue v = value(field);
        return v.found && v.value == true;
    }
    // Caches unit and waits until it is ready.
    void ready(const std::string& unit)
    {
        ads().cache(unit);
        // A failed ASSERT leaves only this helper; the calling test still goes on to its next
        // line.
        ASSERT_TRUE(runUntil([&] { return ads().isAvailable(unit); }, 100));
    }
};

TEST_F(DesktopAdsTest, AUnitIsReadyASecondAfterCachingAndUsedUpByShowing)
{
    EXPECT_TRUE(ads().isAvailable("ad_video_1"));  // the start-up cached it
    EXPECT_TRUE(expectTrue("ad_units.ad_video_1.available"));
    ads().cache("ad_inter_3");
    ASSERT_TRUE(waitMs(900));
    EXPECT_FALSE(ads().isAvailable("ad_inter_3"));
    EXPECT_TRUE(expectTrue("ad_units.ad_inter_3.cached"));
    // 900 + 120 = 1020 ms after caching, just past the second; together the two waits bracket the
    // moment the unit becomes ready.
    ASSERT_TRUE(waitMs(120));
    EXPECT_TRUE(ads().isAvailable("ad_inter_3"));
    ads().show("ad_inter_3");
    EXPECT_TRUE(expectTrue("ad_units.ad_inter_3.showing"));
    // Showing uses the unit up: it is neither available nor cached until cache() is called for it
    // again.
    EXPECT_FALSE(ads().isAvailable("ad_inter_3"));
    EXPECT_FALSE(ads().isCached("ad_inter_3"));

    ads().cache("home");
    // Three times as long as the other units need.
    ASSERT_TRUE(waitMs(3000));
    EXPECT_FALSE(ads().isAvailable("home"));  // the banner never loads
}

TEST_F(DesktopAdsTest, AWatchedVideoRewardsThenDismissesAndIsCachedAgain)
{
    const int gifts = game().m_gifts_to_open;
    ads().show("ad_video_1");
    ASSERT_TRUE(frame());
    EXPECT_EQ(runScript("tap ad_clip_close\n").exitCode, 2) << "closable before its end";
    ASSERT_TRUE(waitMs(5000));
    // The two frames after the tap let the callbacks arrive and the reward step read the amount.
    ASSERT_EQ(runScript("tap ad_clip_close\nframes 2\n").exitCode, 0);
    // The reward comes before both dismiss callbacks.
    EXPECT_EQ(tail(ads().lastCallbacks(), 3),
              (std::vector<std::string>{"reward(ad_video_1, gift, 2)",
                                        "adViewWillDismissScreen(ad_video_1)",
                                        "adViewDidDismissScreen(ad_video_1)"}));
    // Exactly the rewarded amount: closing a video adds no gift of its own, unlike closing an
    // interstitial.
    EXPECT_EQ(game().m_gifts_to_open, gifts + 2);
    EXPECT_EQ(g_Options__AdVideos_watched_Q, 1);
    // The game's dismiss callback has cached the unit again, ready for the next showing.
    EXPECT_TRUE(ads().isCached("ad_video_1"));
    EXPECT_TRUE(ads().showingUnit().empty());
}

TEST_F(DesktopAdsTest, AClipClosedBeforeItsEndEarnsNothing)
{
    const int gifts = game().m_gifts_to_open;
    ads().show("ad_video_1");
    ASSERT_TRUE(waitMs(2000));
    // Called directly because the close button cannot be tapped before the video has ended.
    ASSERT_TRUE(ads().closeClip());
    ASSERT_TRUE(frames(2));
    EXPECT_EQ(tail(ads().lastCallbacks(), 2),
              (std::vector<std::string>{"adViewWillDismissScreen(ad_video_1)",
                                        "adViewDidDismissScreen(ad_video_1)"}));
    // The log check covers only the last two callbacks; the unchanged count shows that no reward
    // reached the game.
    EXPECT_EQ(game().m_gifts_to_open, gifts);
}

TEST_F(DesktopAdsTest, AnInterstitialClosesAtOnceAndEarnsOneGift)
{
    ready("ad_inter_e");
    const int gifts = game().m_gifts_to_open;
    ads().show("ad_inter_e");
    ASSERT_TRUE(frame());
    // One frame after showing is enough: an interstitial can be closed without waiting for an end.
    ASSERT_EQ(runScript("tap ad_clip_close\nframes 2\n").exitCode, 0);
    EXPECT_EQ(tail(ads().lastCallbacks(), 2),
              (std::vector<std::string>{"adViewWillDismissScreen(ad_inter_e)",
                                        "adViewDidDismissScreen(ad_inter_e)"}));
    // This gift comes from the dismiss callbacks, as the plug-in sends no reward for an
    // interstitial.
    EXPECT_EQ(game().m_gifts_to_open, gifts + 1);
    EXPECT_EQ(g_Options__AdVideos_watched_Q, 0);
}

TEST_F(DesktopAdsTest, TheBackKeyClosesAClipAndNeverReachesTheGame)
{
    ads().show("ad_video_1");
    ASSERT_TRUE(waitMs(1000));
    keyBack();
    ASSERT_TRUE(frame());
    EXPECT_EQ(ads().showingUnit(), "ad_video_1");  // the video plays to its end
    // The key was swallowed by the clip even though it could not close it.
    EXPECT_EQ(game().m_bl_exit_shown, 0);
    // 1000 + 4500 ms brings the video past its end, so the same key now closes it and the reward
    // is sent.
    ASSERT_TRUE(waitMs(4500));
    keyBack();
    ASSERT_TRUE(frames(2));
    EXPECT_TRUE(ads().showingUnit().empty());
    EXPECT_EQ(game().m_bl_exit_shown, 0);
    EXPECT_EQ(tail(ads().lastCallbacks(), 3)[0], "reward(ad_video_1, gift, 2)");

    ready("ad_inter_1");
    ads().show("ad_inter_1");
    ASSERT_TRUE(frame());
    keyBack();
    ASSERT_TRUE(frame());
    EXPECT_TRUE(ads().showingUnit().empty());
    EXPECT_EQ(game().m_bl_exit_shown, 0);
    keyBack();  // no clip: the game has the key again
    ASSERT_TRUE(frame());
    EXPECT_EQ(game().m_bl_exit_shown, 1);
}

TEST_F(DesktopAdsTest, TheClipCoversTheGameAndTakesEveryTouch)
{
    // Measured on the button of the right answer, so a touch that got through the clip would
    // choose a digit and start a sequence.
    const engine::Vec2 digit =
        centreOf("m_btn_digit[" + std::to_string(game().m_right_answer) + "]");
    ads().show("ad_video_1");
    const engine::Image clip = captureFrame();
    // The backdrop everywhere but the dog's disc, even over the buttons.
    for (engine::Vec2 p : {engine::Vec2{5, 5}, engine::Vec2{535, 955}, digit}) {
        const engine::Color4B c = clip.at(static_cast<int>(p.x), static_cast<int>(p.y));
        EXPECT_NEAR(c.r, 41, 2);
        EXPECT_NEAR(c.g, 56, 2);
        EXPECT_NEAR(c.b, 107, 2);
    }
    // Tapped by position, since the touch must land on the clip above the button.
    tap(digit.x, digit.y);
    ASSERT_TRUE(frames(2));
    EXPECT_EQ(game().m_chosen_answer, 0);
    EXPECT_EQ(game().m_anim_step, 0);
}

TEST_F(DesktopAdsTest, RewardAndClipLengthAreSettings)
{
    // Both are set before show(), so they apply to this clip: it can be closed after 2 s, where
    // the default video needed longer.
    engine::Settings::instance().setInt("ad_reward_amount", 1);
    engine::Settings::instance().setInt("ad_video_ms", 2000);
    const int gifts = game().m_gifts_to_open;
    ads().show("ad_video_1");
    ASSERT_TRUE(waitMs(2000));
    ASSERT_EQ(runScript("tap ad_clip_close\nframes 2\n").exitCode, 0);
    EXPECT_EQ(tail(ads().lastCallbacks(), 3)[0], "reward(ad_video_1, gift, 1)");
    EXPECT_EQ(game().m_gifts_to_open, gifts + 1);
    EXPECT_EQ(g_Options__AdVideos_watched_Q, 0);  // one gift is not a watched video
}

TEST_F(DesktopAdsTest, FromTheOptionsScreenToFallingBoxes)
{
    // The last wait of 6 s outlasts the video, so the close button works and the reward is earned.
    ASSERT_EQ(runScript("tap m_btn_options\nwait 800\ntap m_btn_video\nwait 1500\n"
                        "tap m_btn_video\nwait 6000\ntap ad_clip_close\n")
                  .exitCode,
              0);
    bool boxSeen = false;
    for (int i = 0; i < 500 && frame(); ++i)
        for (int b = 1; b <= 57 && !boxSeen; ++b)
            boxSeen = app::isShownOnScreen(game().m_gift_box_sprites[b].get());
    EXPECT_TRUE(boxSeen);
    EXPECT_EQ(game().m_gifts_to_open, 2);
    EXPECT_EQ(g_Options__AdVideos_watched_Q, 1);
    EXPECT_EQ(game().m_options_state, 0);

    // The next right answer's screen opens one of them; the fall was less
    // than a minute ago, so that answer earns no further gift.
    ASSERT_TRUE(runUntil([&] { return game().m_anim_step == 0; }, 600));
    tap("m_btn_digit[" + std::to_string(game().m_right_answer) + "]");
    EXPECT_TRUE(runUntil([&] { return game().m_gifts_to_open == 1; }, 1500));
    ASSERT_TRUE(runUntil([&] { return game().m_anim_step == 0; }, 1500));
    // Gives a gift wrongly earned by this answer time to be counted before the check that one is
    // left.
    ASSERT_TRUE(frames(2));
    EXPECT_EQ(game().m_gifts_to_open, 1);
    EXPECT_EQ(g_Options__AdVideos_watched_response, 0.0f);
}
