// AdPolicy.test.cpp - what the ad callbacks earn: gifts and watched videos
// from rewards and closed ads, falls only over a settled play field of modes
// 0 to 2, the gift for a right answer once a minute, and the interstitial
// cache and ad-strip button.
#include "engine/Settings.h"
#include "tests/input/InputFixture.h"

#include <functional>

// The cases call the ad callbacks directly, as an ad plug-in would, and then run a frame. A
// callback only leaves an amount in g_Options__AdVideos_watched_response. The reward step of the
// next frame takes it, adds the gifts, sets the number of boxes and starts a fall if the mode
// allows one. f_gift_for_right_answer uses the same mailbox, so a check on the mailbox belongs
// before the frame and a check on the gifts after it.
class AdPolicy : public InputTest {
protected:
    IMListener_AdMob listener;  // the callbacks are stateless: any instance acts as the game's
};

// One callback sequence and what it must leave behind: gifts is a difference from the count
// before, while watched and boxes are absolute values after one frame.
struct RewardCase {
    const char* name;
    std::function<void(IMListener_AdMob&)> callback;
    int gifts, watched, boxes;
    bool falls;
};
// GoogleTest finds PrintTo by argument-dependent lookup and then prints the name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

class AdRewards : public AdPolicy, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(AdRewards, EarnGiftsBoxesAndWatchedVideos)
{
    const RewardCase& c = GetParam();
    // Read before the callback, so the check holds whatever number of gifts the game starts with.
    const int gifts = game().m_gifts_to_open;
    c.callback(listener);
    ASSERT_TRUE(frame());
    EXPECT_EQ(g_Options__AdVideos_watched_response, 0.0f);  // the mailbox is read once
    EXPECT_EQ(game().m_gifts_to_open, gifts + c.gifts);
    EXPECT_EQ(g_Options__AdVideos_watched_Q, c.watched);
    EXPECT_EQ(game().m_boxes_to_throw, c.boxes);
    EXPECT_EQ(g_bl_gifts_are_falling, c.falls);
    // The start time must agree with the flag: nonzero exactly when boxes fall.
    EXPECT_EQ(game().m_fall_start_ms != 0, c.falls);
}

// A video counts as watched for an amount of 2 but not for 1, although both bring gifts and boxes.
// A closed interstitial earns its gift without any reward call.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdRewards,
    ::testing::Values(
        RewardCase{"VideoOfOne", [](IMListener_AdMob& l) { l.reward("ad_video_1", "gift", 1); }, 1,
                   0, 1, true},
        RewardCase{"VideoOfTwo", [](IMListener_AdMob& l) { l.reward("ad_video_1", "gift", 2); }, 2,
                   1, 2, true},
        RewardCase{"ClosedInterstitial",
                   [](IMListener_AdMob& l) {
                       // Both callbacks come for one closed ad, and together they must earn one
                       // gift, not two.
                       l.adViewWillDismissScreen("ad_inter_4");
                       l.adViewDidDismissScreen("ad_inter_4");
                   },
                   1, 0, 1, true},
        RewardCase{"ClosedVideoWithoutReward",
                   [](IMListener_AdMob& l) {
                       l.adViewWillDismissScreen("ad_video_1");
                       l.adViewDidDismissScreen("ad_video_1");
                   },
                   0, 0, 0, false},
        RewardCase{"NegativeAmount",
                   [](IMListener_AdMob& l) { l.reward("ad_video_1", "gift", -2); }, 0, 0, 0, false},
        RewardCase{"TwoBetweenFramesTheLastCounts",
                   [](IMListener_AdMob& l) {
                       // The second amount replaces the first in the mailbox before a frame reads
                       // it: 1 gift rather than 3, and no watched video, because the amount that
                       // survives is 1.
                       l.reward("ad_video_1", "gift", 2);
                       l.reward("ad_video_1", "gift", 1);
                   },
                   1, 0, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// mode is the mode chosen and shown the one still on screen; they differ while a change is under
// way.
struct ModeCase {
    const char* name;
    int mode, shown;
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class RewardWithoutFall : public AdPolicy, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(RewardWithoutFall, AddsTheGiftsButNoBoxFalls)
{
    // Both fields are written directly, so the frame below meets exactly this pair, even one that
    // a tap would pass through only briefly.
    game().m_mode = GetParam().mode;
    game().m_shown_mode = GetParam().shown;
    const int gifts = game().m_gifts_to_open;
    const int64_t last = g_last_time_gift_for_Ad_given;
    listener.reward("ad_video_1", "gift", 2);
    ASSERT_TRUE(frame());
    EXPECT_EQ(game().m_gifts_to_open, gifts + 2);
    // The number of boxes is set even though nothing falls; the flag and the start time below show
    // that no fall began.
    EXPECT_EQ(game().m_boxes_to_throw, 2);
    EXPECT_FALSE(g_bl_gifts_are_falling);
    EXPECT_EQ(game().m_fall_start_ms, 0);
    // Without a fall the time stays as it was, so this reward does not hold back the gift for the
    // next right answer.
    EXPECT_EQ(g_last_time_gift_for_Ad_given, last);
}

// ChangingFrom0To1 has both modes within 0 to 2 and still gets no fall, because they are unequal.
// ChangingFrom3To0 shows that the chosen mode alone is not enough either.
INSTANTIATE_TEST_SUITE_P(Cases, RewardWithoutFall,
                         ::testing::Values(ModeCase{"Mode3", 3, 3}, ModeCase{"Mode4", 4, 4},
                                           ModeCase{"ChangingFrom0To1", 1, 0},
                                           ModeCase{"ChangingFrom3To0", 0, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdPolicy, ARewardClosesTheOptionsScreenAndTheBoxesFall)
{
    ASSERT_TRUE(runStartUp());
    tap("m_btn_options");
    ASSERT_TRUE(runUntil([&] { return game().m_options_state == 1; }, 200));
    listener.reward("ad_video_1", "gift", 2);
    ASSERT_TRUE(frame());
    // The reward step starts to close the screen in its own frame; reaching state 0 takes further
    // frames, which the next line waits for.
    EXPECT_NE(game().m_options_state, 1);
    ASSERT_TRUE(runUntil([&] { return game().m_options_state == 0; }, 200));
    EXPECT_TRUE(g_bl_gifts_are_falling);
    ASSERT_TRUE(waitMs(2000));
    int shown = 0;
    // The sprites are counted from 1 to 57, and each one on screen adds 1 to the sum.
    for (int b = 1; b <= 57; ++b) shown += app::isShownOnScreen(game().m_gift_box_sprites[b].get());
    EXPECT_GT(shown, 0);
}

struct AnswerGiftCase {
    const char* name;
    // Negative when the last fall lies in the future, as after the clock was set back.
    int64_t sinceLastFallMs;
    bool tip, right, earns;
};
void PrintTo(const AnswerGiftCase& c, std::ostream* os) { *os << c.name; }

class GiftForRightAnswer : public AdPolicy, public ::testing::WithParamInterface<AnswerGiftCase> {};

TEST_P(GiftForRightAnswer, AtMostOnceAMinute)
{
    const AnswerGiftCase& c = GetParam();
    HelloWorld& g = game();
    // Any value other than 0 would do: it shows whether the call resets the counter or leaves it
    // alone.
    g__Ad_shown_times = 7;
    // For -61000 this gives a time 61 s ahead of now.
    g_last_time_gift_for_Ad_given = now() - c.sinceLastFallMs;
    // For a wrong answer, % 9 + 1 picks another digit within 1 to 9: 3 becomes 4, and 9 becomes 1.
    g.m_chosen_answer = c.right ? g.m_right_answer : g.m_right_answer % 9 + 1;
    g.m_tip_shown = c.tip ? 1 : 0;
    g.f_gift_for_right_answer();
    // No frame has run since the call, so the amount is still in the mailbox.
    EXPECT_EQ(g_Options__AdVideos_watched_response, c.earns ? 1.0f : 0.0f);
    EXPECT_EQ(g__Ad_shown_times, c.earns ? 0 : 7);
    if (c.earns) {
        engine::Settings::instance().reload();  // what was flushed to the file
        // The default of -1 tells a missing entry from a stored 0.
        EXPECT_EQ(engine::Settings::instance().getInt("asts", -1), 0);
    }
}

// The distance to the last fall counts in either direction: 61 s ahead earns like 61 s ago, and 59
// s ahead is refused like 59 s ago. Without this, a clock set far back would block the gift until
// it caught up.
INSTANTIATE_TEST_SUITE_P(
    Cases, GiftForRightAnswer,
    ::testing::Values(AnswerGiftCase{"After59s", 59000, false, true, false},
                      AnswerGiftCase{"After60001ms", 60001, false, true, true},
                      AnswerGiftCase{"After61s", 61000, false, true, true},
                      AnswerGiftCase{"ClockSetBack61s", -61000, false, true, true},
                      AnswerGiftCase{"ClockSetBack59s", -59000, false, true, false},
                      AnswerGiftCase{"RevealedByTheTip", 61000, true, true, false},
                      AnswerGiftCase{"WrongAnswer", 61000, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdPolicy, TheFirstRightAnswerEarnsAndTheNextOnlyAfterTheFall)
{
    HelloWorld& g = game();
    g.m_chosen_answer = g.m_right_answer;
    g.f_gift_for_right_answer();  // the fall time starts at 0
    ASSERT_EQ(g_Options__AdVideos_watched_response, 1.0f);
    ASSERT_TRUE(frame());  // the reward step starts a fall
    EXPECT_EQ(g_last_time_gift_for_Ad_given, now());
    // Set again so that only the time since the fall can be the reason for the refusal.
    g.m_chosen_answer = g.m_right_answer;
    g.f_gift_for_right_answer();
    EXPECT_EQ(g_Options__AdVideos_watched_response, 0.0f);
}

TEST_F(AdPolicy, InModes3And4EveryCallUntilTheNextExerciseEarnsAgain)
{
    HelloWorld& g = game();
    settleMode(3);
    const int gifts = g.m_gifts_to_open;
    for (int i = 0; i < 3; ++i) {
        g.m_chosen_answer = g.m_right_answer;
        g.f_gift_for_right_answer();
        // Each round needs its own frame: without it the next amount would overwrite this one and
        // the three calls would bring one gift.
        ASSERT_TRUE(frame());
    }
    EXPECT_EQ(g.m_gifts_to_open, gifts + 3);
    // No box falls in mode 3, so the time keeps its starting value and never holds back the next
    // gift.
    EXPECT_EQ(g_last_time_gift_for_Ad_given, 0);
}

// Modes 3 and 4 lay the next exercise out on the frame of the verdict, so
// the right answer is judged for its gift there, once: what the child taps
// afterwards earns nothing, nor do a wrong answer and the tip.
class GiftInModes3And4 : public AdPolicy, public ::testing::WithParamInterface<int> {
protected:
    // Enters the mode by its button and waits until it is also the shown mode, so the taps that
    // follow land on a settled screen.
    void SetUp() override
    {
        AdPolicy::SetUp();
        ASSERT_TRUE(runStartUp());
        tap("m_btn_mode[" + std::to_string(GetParam()) + "]");
        ASSERT_TRUE(runUntil([&] { return game().m_shown_mode == GetParam(); }, 400));
        ASSERT_TRUE(frames(2));
    }
    // The child's finger on digit d of the exercise on screen.
    void answer(int d)
    {
        tap("m_btn_digit[" + std::to_string(d) + "]");
        ASSERT_TRUE(frames(2));  // the verdict, then the reward step
    }
};

TEST_P(GiftInModes3And4, ARightAnswerEarnsOneGiftAtItsVerdict)
{
    HelloWorld& g = game();
    const int gifts = g.m_gifts_to_open;
    answer(g.m_right_answer);
    EXPECT_EQ(g.m_bl_last_answer_right, 1);
    EXPECT_EQ(g.m_gifts_to_open, gifts + 1);
    EXPECT_EQ(g__Ad_shown_times, 0);

    // Two more releases before the next answer: nothing more.
    tap("m_btn_sound");
    tap("m_btn_sound");
    ASSERT_TRUE(frames(2));
    EXPECT_EQ(g.m_gifts_to_open, gifts + 1);

    // The previous answer has already brought a new exercise, so m_right_answer is read afresh
    // here and turned into a wrong digit for that one.
    answer(g.m_right_answer % 9 + 1);
    EXPECT_EQ(g.m_bl_last_answer_right, 0);
    EXPECT_EQ(g.m_gifts_to_open, gifts + 1);

    // The tip (its button is not shown in these modes) on 0 + 1 names the
    // right digit, but reveals it.
    g.m_a = 0;
    // Operands and answer are changed together so that the exercise stays consistent: 0 + 1 = 1.
    g.m_b = g.m_right_answer = 1;
    press(g.m_btn_tip);
    ASSERT_TRUE(frames(2));
    EXPECT_EQ(g.m_bl_last_answer_right, 1);
    EXPECT_EQ(g.m_gifts_to_open, gifts + 1);

    // No box falls in these modes, so the minute since the last fall never
    // starts: the next right answer earns again.
    answer(g.m_right_answer);
    EXPECT_EQ(g.m_gifts_to_open, gifts + 2);
}

INSTANTIATE_TEST_SUITE_P(Modes, GiftInModes3And4, ::testing::Values(3, 4),
                         [](const auto& info) { return "Mode" + std::to_string(info.param); });

TEST_F(AdPolicy, DismissedAdsAreCachedAgainWithEveryInterstitial)
{
    RecordingAds& ads = recordAds();
    // A unit reported as ready is left out when the interstitials are cached again.
    ads.ready = {"ad_inter_2"};
    listener.adViewWillDismissScreen("ad_video_1");
    EXPECT_EQ(countContaining(ads.cached, "ad_video_1"), 1);
    EXPECT_EQ(countContaining(ads.cached, "ad_inter_"), 13);  // all but the ready one
    EXPECT_EQ(countContaining(ads.cached, "ad_inter_2"), 0);
    // Cleared so that the next counts belong to one callback alone.
    ads.cached.clear();
    listener.adViewWillDismissScreen("gameover");
    EXPECT_EQ(countContaining(ads.cached, "gameover"), 1);
    EXPECT_EQ(countContaining(ads.cached, "ad_video_1"), 0);
    ads.cached.clear();
    listener.adViewDidDismissScreen("ad_inter_3");
    // An interstitial's second callback also caches them all again, and ad_inter_2 is still left
    // out because it is still ready.
    EXPECT_EQ(countContaining(ads.cached, "ad_inter_"), 13);
}

TEST_F(AdPolicy, TheBannerIsHiddenWheneverItArrives)
{
    RecordingAds& ads = recordAds();
    listener.adViewDidReceiveAd("home");
    EXPECT_EQ(ads.hidden, std::vector<std::string>{"home"});
    listener.adViewDidReceiveAd("ad_inter_1");
    // Only the banner is hidden; the arrival of an interstitial adds nothing to the list.
    EXPECT_EQ(ads.hidden.size(), 1u);
}

TEST_F(AdPolicy, TheAdStripButtonShowsWhenAnInterstitialIsReady)
{
    RecordingAds& ads = recordAds();
    HelloWorld& g = game();
    ASSERT_TRUE(g.m_ad_button_node && g.m_no_gifts);
    // Set before the callback, which is the moment the button is brought up to date.
    ads.ready = {"ad_inter_e"};
    listener.adViewDidReceiveAd("ad_inter_e");
    EXPECT_TRUE(g.m_ad_button_node->isVisible());
    EXPECT_FALSE(g.m_no_gifts->isVisible());
    ads.ready.clear();
    // With no unit ready any more, the failure callback swaps the two nodes back: one of them is
    // shown while the other is hidden.
    listener.adViewDidFailToReceiveAdWithError("ad_inter_e", "no fill");
    EXPECT_FALSE(g.m_ad_button_node->isVisible());
    EXPECT_TRUE(g.m_no_gifts->isVisible());
}
