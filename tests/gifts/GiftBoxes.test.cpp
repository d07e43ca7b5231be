// GiftBoxes.test.cpp - the fall of sixteen boxes after a reward, the throws
// one per gift, the sound of the last throw, the stop, and the rules for
// modes 3 and 4 and missing pictures.
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "tests/support/GameFixture.h"

#include <algorithm>
#include <string>

namespace {

// Counts since the last clearLog(). A part of the file name is enough to match, so the constants
// below can leave out folder and extension.
int timesPlayed(const std::string& part)
{
    int n = 0;
    for (const auto& e : engine::Audio::playLog())
        if (e.kind == engine::Audio::LogEntry::Play && e.file.find(part) != std::string::npos) ++n;
    return n;
}

constexpr const char* kLastThrow = "bonus_color_move___lost_used";  // sound 8612
constexpr const char* kFall = "falling_boxes_sound";                // sound 9910

}  // namespace

class GiftBoxes : public GameFixture {
protected:
    int64_t now() const { return engine::Clock::nowMs(); }

    // Box records and sprites are numbered from 1 to 57, so index 0 is skipped here and in
    // shownBoxes(). This one reads the game's own flag, the other what is on screen.
    int inFlight()
    {
        int n = 0;
        for (int b = 1; b <= 57; ++b) n += game().m_gift_box_recs[b].in_flight != 0;
        return n;
    }
    int shownBoxes()
    {
        int n = 0;
        for (int b = 1; b <= 57; ++b)
            n += app::isShownOnScreen(game().m_gift_box_sprites[b].get()) ? 1 : 0;
        return n;
    }
    // A reward through the mailbox, as the ad listener leaves it.
    void reward(float amount)
    {
        // Cleared before the frame that picks up the reward, because the falling sound is already
        // logged in that frame.
        engine::Audio::clearLog();
        g_Options__AdVideos_watched_response = amount;
        ASSERT_TRUE(frame());
    }

    // Runs until nothing flies; the first throw's time, how many boxes were
    // thrown, and when the last box went out of sight.
    struct Show {
        // Zero means it did not happen: hidden stays 0 when watch() runs out of time or a frame
        // fails.
        int64_t firstThrow = 0, hidden = 0;
        size_t thrown = 0;
        int maxShown = 0;
    };
    Show watch(int64_t maxMs)
    {
        Show s;
        // The limit is really a number of frames, counted as 16 ms each: 20000 gives at most 1250.
        for (int64_t t = 0; t < maxMs && frame(); t += 16) {
            const size_t thrown = game().m_thrown_boxes.size();
            if (thrown > 0 && s.firstThrow == 0) s.firstThrow = now();
            // The largest size is kept, so the result does not depend on the list staying filled
            // until the end.
            s.thrown = std::max(s.thrown, thrown);
            s.maxShown = std::max(s.maxShown, shownBoxes());
            // Asking for a first throw keeps the loop from ending before the show has got that
            // far.
            if (s.firstThrow != 0 && shownBoxes() == 0 && inFlight() == 0) {
                s.hidden = now();
                break;
            }
        }
        return s;
    }
};

TEST_F(GiftBoxes, OneGiftThrowsOneBoxAboutSixSecondsInAndAllHideSoonAfter)
{
    ASSERT_TRUE(runStartUp());
    reward(1);
    const int64_t start = game().m_fall_start_ms;
    EXPECT_EQ(start, now());
    EXPECT_EQ(inFlight(), 16);  // sixteen distinct boxes
    EXPECT_EQ(timesPlayed(kFall), 1);
    EXPECT_TRUE(g_bl_gifts_are_falling);

    const Show s = watch(20000);
    EXPECT_GE(s.maxShown, 4);
    EXPECT_NEAR(s.firstThrow - start, 6000, 100);
    EXPECT_EQ(s.thrown, 1u);
    EXPECT_EQ(timesPlayed(kLastThrow), 1);
    ASSERT_NE(s.hidden, 0) << "the boxes never went";
    EXPECT_GE(s.hidden - s.firstThrow, 3000);
    // The 32 ms allow two frames of 16 ms, since both times are read only after a whole frame.
    EXPECT_LE(s.hidden - s.firstThrow, 3700 + 32);
    EXPECT_FALSE(g_bl_gifts_are_falling);
}

TEST_F(GiftBoxes, TwoGiftsThrowTwoBoxesAndTheLastOneSounds)
{
    ASSERT_TRUE(runStartUp());
    reward(2);
    EXPECT_EQ(game().m_boxes_to_throw, 2);
    const Show s = watch(20000);
    EXPECT_EQ(s.thrown, 2u);
    EXPECT_EQ(timesPlayed(kLastThrow), 1);
    EXPECT_EQ(game().m_boxes_to_throw, 0);
}

TEST_F(GiftBoxes, ARewardOfNoWholeGiftStillThrowsOneBox)
{
    ASSERT_TRUE(runStartUp());
    const int gifts = game().m_gifts_to_open;
    reward(0.5f);
    EXPECT_EQ(game().m_gifts_to_open, gifts);
    // The counter is 0 from the start here, yet one box must still be thrown with its sound.
    EXPECT_EQ(game().m_boxes_to_throw, 0);
    const Show s = watch(20000);
    EXPECT_EQ(s.thrown, 1u);
    EXPECT_EQ(timesPlayed(kLastThrow), 1);
}

class GiftBoxesInMode : public GiftBoxes, public ::testing::WithParamInterface<int> {};

TEST_P(GiftBoxesInMode, NoBoxFallsButTheSoundPlaysAndTheTimeIsKept)
{
    ASSERT_TRUE(runStartUp());
    game().m_mode = game().m_shown_mode = GetParam();
    engine::Audio::clearLog();
    const int64_t before = game().m_fall_start_ms;
    game().f_start_falling_gifts_box_animation();
    EXPECT_EQ(timesPlayed(kFall), 1);
    EXPECT_EQ(g_last_time_gift_for_Ad_given, now());
    EXPECT_EQ(game().m_fall_start_ms, before);
    EXPECT_FALSE(g_bl_gifts_are_falling);
    // Long enough for a box started by mistake to come into view.
    ASSERT_TRUE(waitMs(3000));
    EXPECT_EQ(inFlight(), 0);
    EXPECT_EQ(shownBoxes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, GiftBoxesInMode, ::testing::Values(3, 4));

TEST_F(GiftBoxes, AReleasedButtonStopsTheFallButTheShareButtonDoesNot)
{
    ASSERT_TRUE(runStartUp());
    reward(2);
    // Well before the first throw at about 6000 ms, so the boxes are still falling when the
    // buttons are tapped.
    ASSERT_TRUE(waitMs(2500));
    ASSERT_GT(shownBoxes(), 0);
    // Share goes first, because the mode button ends the fall and would leave nothing to check.
    tap("m_btn_share");
    EXPECT_GT(shownBoxes(), 0);
    tap("m_btn_mode[0]");  // the mode in force: nothing else changes
    EXPECT_EQ(shownBoxes(), 0);
    EXPECT_EQ(inFlight(), 0);
    EXPECT_FALSE(g_bl_gifts_are_falling);
}

TEST_F(GiftBoxes, ANewRewardStartsTheShowAgain)
{
    ASSERT_TRUE(runStartUp());
    reward(1);
    // Between the first throw at about 6 s and the earliest hiding 3 s later, so the new reward
    // interrupts a running show.
    ASSERT_TRUE(waitMs(7000));  // the first box is thrown
    ASSERT_FALSE(game().m_thrown_boxes.empty());
    reward(1);
    EXPECT_EQ(game().m_fall_start_ms, now());
    EXPECT_TRUE(game().m_thrown_boxes.empty());
    EXPECT_EQ(inFlight(), 16);
    EXPECT_EQ(game().m_next_throw_ms, 0);
}

TEST_F(GiftBoxes, AThrowFindsABoxEvenWhenAllAreFlying)
{
    ASSERT_TRUE(runStartUp());
    // With each record marked as flying, no draw can find a free box.
    for (int b = 1; b <= 57; ++b) game().m_gift_box_recs[b].in_flight = 1;
    game().f_start_throwing_gifts_box_animation();  // ends after its bounded draws
    EXPECT_EQ(game().m_thrown_boxes.size(), 1u);
}

TEST_F(GiftBoxes, BoxesWhosePictureIsMissingAreSkipped)
{
    std::vector<std::string> missing;
    // Leaves pictures for boxes 51 to 57 only, hence the upper bound of 7 below. Names have two
    // digits: box 7 is b/07.png.
    for (int b = 1; b <= 50; ++b) {
        char name[16];
        std::snprintf(name, sizeof name, "b/%02d.png", b);
        missing.push_back(name);
    }
    // Set before restart(), so that the new start loads from the reduced root.
    config.resourceRoot = resourceRootWithout(missing);
    ASSERT_TRUE(restart());
    // Start-up keeps trying the missing boxes, but the play field runs.
    ASSERT_TRUE(runUntil([&] { return game().m_stage == 3 && game().m_preload_step > 98; }));
    reward(2);
    const int flying = inFlight();
    EXPECT_GE(flying, 1);
    EXPECT_LE(flying, 7);
    for (int b = 1; b <= 50; ++b) EXPECT_EQ(game().m_gift_box_recs[b].in_flight, 0) << b;
    // Longer than a one-gift show, which lasts at most about 6.1 + 3.7 = 9.8 s.
    ASSERT_TRUE(waitMs(12000));
    EXPECT_EQ(inFlight(), 0);
}
