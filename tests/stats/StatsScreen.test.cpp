// StatsScreen.test.cpp - the statistics screen as a parent sees it: the
// permanent elements built over quiet idle frames, the lines with their
// texts and formats, the group slide, opening, closing, scrolling and the
// clear button, and no node left behind.
#include "engine/Clock.h"
#include "engine/Label.h"
#include "stats/Statistics.h"
#include "tests/support/GameFixture.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::vector<std::string>>;

// Counts n itself and everything below it, so a leaf gives 1. n must not be null.
int countNodes(const engine::Node* n)
{
    int c = 1;
    for (const auto& child : n->children()) c += countNodes(child.get());
    return c;
}

class StatsScreenTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        ASSERT_TRUE(runStartUp());
    }

    // Statistics row kind + 2 * mode gets count outcomes of one kind (1 right,
    // 2 wrong, 3 tip, 4 abandoned) taking ms together.
    void record(int row, int outcome, int32_t count, int32_t ms)
    {
        // Columns 1 to 4 hold the time of each outcome and 6 to 9 its count, so outcome 2 goes to
        // columns 2 and 7. Both are added to, so repeated calls pile up. Columns 0 and 5, the
        // row's own sums, are left alone.
        game().m_stats_table[row][5 + outcome] += count;
        game().m_stats_table[row][outcome] += ms;
        game().m_stats_recorded = 1;
    }

    // Opens the screen as the options screen's statistics button does and
    // waits for the opening to end.
    void open()
    {
        game().f_btn_Stats_selected();
        // The opening takes 1000 ms, so 1100 ms sees it through. A failed assertion here ends only
        // open(), not the test that called it.
        waitMs(1100);
        ASSERT_EQ(game().m_stats_state, 1);
    }

    // The child taps digit d, then taps the acted-out answer and its answer
    // screen away.
    void answer(int d)
    {
        tap("m_btn_digit[" + std::to_string(d) + "]");
        // Taps a fixed point until the animation is back at step 0. The limit of 100 taps lets a
        // stuck animation end in a failed check rather than an endless loop.
        for (int i = 0; i < 100 && game().m_anim_step != 0; ++i) tap(20, 200);
    }

    Lines lines()
    {
        const nlohmann::json j = state();
        // The dump has a "statistics" entry only while the screen's data exists. Without it the
        // result is empty, so tests check the size before they index into it.
        if (!j.contains("statistics")) return {};
        return j["statistics"]["lines"].get<Lines>();
    }

    // The reference is good only while the screen is open: m_p_statistics is null again once the
    // closing has ended.
    Statistics& stats()
    {
        EXPECT_NE(game().m_p_statistics, nullptr);
        return *game().m_p_statistics;
    }

    float lineHeight() { return static_cast<float>(stats().line_height); }
    // Height of group node g + 1 above its resting place, in line heights.
    float lift(int g) { return game().m_stats_group_nodes[g + 1]->position().y / lineHeight(); }
    // 255 is the cover of a shut group, which hides its lower lines; 0 is that of an open one.
    int coverAlpha(int g) { return game().m_stats_group_covers[g]->opacity(); }

    // Dark (text) pixels inside a node's box on the captured frame.
    int darkPixels(const engine::Image& img, const engine::Node* n)
    {
        const engine::Size cs = n->contentSize();
        const engine::Vec2 a = director().toWindowPoint(n->convertToWorldSpace({0, 0}));
        const engine::Vec2 b =
            director().toWindowPoint(n->convertToWorldSpace({cs.width, cs.height}));
        int dark = 0;
        // Either corner may come out as the smaller one in window coordinates, so the bounds are
        // sorted and the loop works whichever way y runs.
        for (int y = static_cast<int>(std::min(a.y, b.y)); y < std::max(a.y, b.y); ++y)
            for (int x = static_cast<int>(std::min(a.x, b.x)); x < std::max(a.x, b.x); ++x) {
                const engine::Color4B px = img.at(x, y);
                // All three channels must be dark, so neither the pale panel nor the brown of the
                // titles (211, 149, 87) counts as text.
                if (px.r < 90 && px.g < 90 && px.b < 90) ++dark;
            }
        return dark;
    }

    // Over the open screen only the options button (with the exit icon, it
    // closes the screen) and the clear button stay; closed, the play screen's
    // controls are back.
    void expectControls(bool screen_open)
    {
        EXPECT_TRUE(shown("m_btn_options"));
        for (const char* n : {"m_exit_w2_icon", "m_btn_stats_clear", "m_stats_clear_icon"})
            EXPECT_EQ(shown(n), screen_open) << n;
        for (const char* n :
             {"m_options_icon", "m_btn_mode[2]", "m_btn_digit[5]", "m_hand_touch_icon"})
            EXPECT_EQ(shown(n), !screen_open) << n;
    }

    // Counts the whole running scene, not just the statistics root, so a node left behind anywhere
    // shows up.
    int sceneNodes() { return countNodes(director().runningScene()); }
    engine::Vec2 centreOfNode(const engine::Node* n) { return app::screenCentre(n); }
};

// ===== permanent elements ====================================================

// Stops as soon as the scene is built, before any idle frame.
class StatsBuildTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        ASSERT_TRUE(runUntil([] { return gp_this->m_stage == 3; }));
    }
};

// The sixty are the root, the scroll view, twelve nodes, pods and buttons each, and eleven backs
// and covers each: 2 + 36 + 22.
TEST_F(StatsBuildTest, APiecePerQuietFrameUntilAllSixtyExist)
{
    HelloWorld& g = game();
    ASSERT_EQ(g.m_stats_build_stage, 0);
    int frames = 0;
    // The limit of 200 frames ends the loop if the build stalls; the checks after it then fail.
    while (g.m_stats_build_stage < 99 && frames < 200) {
        const int before = g.m_stats_build_stage;
        frame();
        ++frames;
        if (g.m_stats_build_stage == before) continue;  // not a quiet idle frame
        // The step that reaches 99 finishes the build, and the checks after the loop cover the
        // finished state.
        if (g.m_stats_build_stage >= 99) break;
        // The call ran at stage `before`; count what it allows.
        auto allowed = [&](int first) { return std::clamp(before - first + 1, 0, 12); };
        // allowed(first) is how many of twelve pieces exist when the first one is made at stage
        // first. For the nodes, allowed(2) gives 0 at stage 1, 1 at stage 2 and 12 from stage 13
        // on.
        int nodes = 0, pods = 0, buttons = 0, backs = 0, covers = 0;
        for (int k = 0; k < 12; ++k) {
            nodes += g.m_stats_group_nodes[k] ? 1 : 0;
            pods += g.m_stats_group_pods[k] ? 1 : 0;
            buttons += g.m_stats_group_buttons[k] ? 1 : 0;
        }
        // Backs and covers have one piece fewer than the other kinds, hence their own loop and a
        // limit of 11.
        for (int k = 0; k < 11; ++k) {
            backs += g.m_stats_group_backs[k] ? 1 : 0;
            covers += g.m_stats_group_covers[k] ? 1 : 0;
        }
        ASSERT_TRUE(g.m_stats_root) << "stage " << before;
        EXPECT_EQ(static_cast<bool>(g.m_stats_scroll), before >= 1) << "stage " << before;
        EXPECT_EQ(nodes, allowed(2)) << "stage " << before;
        // The first back comes at stage 14 (14 - 13 = 1) and the eleventh at stage 24; the covers
        // follow from stage 26 to 36.
        EXPECT_EQ(backs, std::clamp(before - 13, 0, 11)) << "stage " << before;
        EXPECT_EQ(covers, std::clamp(before - 25, 0, 11)) << "stage " << before;
        EXPECT_EQ(pods, allowed(37)) << "stage " << before;
        EXPECT_EQ(buttons, allowed(49)) << "stage " << before;
    }
    EXPECT_GE(g.m_stats_build_stage, 99);
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 70) << "one stage per frame of the quiet phase";
    EXPECT_FALSE(g.m_stats_root->isVisible());
    EXPECT_EQ(g.m_stats_root->parent(), &g);
    EXPECT_EQ(g.m_stats_root->localZOrder(), 6000);
    // The group nodes form a chain, each hanging on the one before. Moving one therefore carries
    // along every group below it, which is what the slide relies on.
    EXPECT_EQ(g.m_stats_group_nodes[5]->parent(), g.m_stats_group_nodes[4].get());
    EXPECT_EQ(g.m_stats_group_nodes[5]->localZOrder(), 600);
    EXPECT_TRUE(g.m_stats_group_buttons[3]->isScale9Enabled());
}

TEST_F(StatsBuildTest, OpeningEarlyCompletesThePermanentElements)
{
    HelloWorld& g = game();
    g.m_stats_table[0][6] = 1;
    g.m_stats_table[0][1] = 4000;
    g.f_btn_Stats_selected();
    // The stage is 99 straight after the call, with no frame in between: opening does all the
    // remaining build steps at once.
    EXPECT_EQ(g.m_stats_build_stage, 99);
    EXPECT_TRUE(g.m_stats_group_buttons[11] && g.m_stats_group_covers[10]);
    EXPECT_EQ(g.m_stats_state, -2);
    waitMs(1100);
    EXPECT_EQ(g.m_stats_state, 1);
}

// ===== lines and texts =======================================================

TEST_F(StatsScreenTest, OnlyRightAnswersInModeZeroMakeOneGroupOfThreeLines)
{
    // Four right answers through the real buttons, all on mode 0 digit exercises.
    for (int i = 0; i < 4; ++i) {
        // The wait gives each answer some time to record; with no time in the table the screen
        // would stay shut.
        waitMs(500);
        answer(game().m_right_answer);
    }
    open();
    const Lines l = lines();
    // Wrong, tip and abandoned have a count of zero and so get no line.
    ASSERT_EQ(l.size(), 5u) << "two total lines, then first line, all, right";
    EXPECT_EQ(l[0][0], "4");
    EXPECT_EQ(l[0][4], "100.0%");
    EXPECT_EQ(l[2], (std::vector<std::string>{"b=  ", "4", " / ", "4", " = ", "100.0%"}));
    EXPECT_EQ(l[3][2], "4");
    EXPECT_EQ(l[4][2], "4");
    Statistics& st = stats();
    EXPECT_EQ(st.group_count, 1);
    EXPECT_EQ(st.group_line_count[1], 3);
    ASSERT_TRUE(st.icons[2][2]);
    EXPECT_NE(st.icons[2][2]->texture()->path().find("mode0.png"), std::string::npos);
    ASSERT_TRUE(st.stems[4]);
    EXPECT_NE(st.stems[4]->texture()->path().find("stalk_green.png"), std::string::npos);
    EXPECT_FALSE(st.stems[3]) << "the all line has no stem";
    EXPECT_EQ(st.title_labels[2]->color(), (Color3B{211, 149, 87}));
    EXPECT_EQ(st.value_labels[2]->fontFile(), "Arial Bold");
    EXPECT_TRUE(game().m_stats_group_nodes[1]->isVisible()) << "the closing band";
    EXPECT_FALSE(game().m_stats_group_nodes[2]->isVisible());
    EXPECT_FALSE(game().m_stats_group_pods[1]->isVisible());
}

// Tenths of a second are cut off, not rounded: 59999 ms reads 59.9. The average is the time over
// all answers, so 125000 ms over 10 reads 12.5, and 800 ms over 80 is 10 ms and reads 0.0.
// Percentages are rounded: 2 of 3 reads 66.7%.
TEST_F(StatsScreenTest, DurationsAndPercentagesReadAsWritten)
{
    struct Case {
        int32_t right, wrong, ms;  // mode 0 digit; the time is all on right answers
        const char *value, *average, *percent;
    } cases[] = {
        {10, 0, 125000, "2:05.0", "12.5", "100.0%"},
        {1, 0, 3725300, "1:02:05.3", "1:02:05.3", "100.0%"},
        {1, 0, 3600000, "1:00:00.0", "1:00:00.0", "100.0%"},
        {1, 0, 59999, "59.9", "59.9", "100.0%"},
        {2, 1, 60000, "1:00.0", "20.0", "66.7%"},
        // 3 of 80 is 3.75 in single precision (3.7 in double precision).
        {3, 77, 800, "0.8", "0.0", "3.8%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // record() adds to the table, so without this the cases would add up.
        game().f_clean_Statistics();
        record(0, 1, c.right, c.ms);
        record(0, 2, c.wrong, 0);
        open();
        const Lines l = lines();
        ASSERT_GE(l.size(), 2u);
        EXPECT_EQ(l[0][4], c.percent);
        EXPECT_EQ(l[1], (std::vector<std::string>{c.value, " / ", std::to_string(c.right + c.wrong),
                                                  " = ", c.average}));
        // The same callback closes the open screen. The next case needs it fully shut, and the
        // closing takes 700 ms.
        game().f_btn_Stats_selected();
        waitMs(800);
        ASSERT_EQ(game().m_stats_state, 0);
    }
}

TEST_F(StatsScreenTest, LinesFollowTheRowsAndSkipCountsOfZero)
{
    // Row 7 is recorded before row 1 on purpose: the lines must follow the order of the rows, not
    // that of the recording.
    record(7, 4, 2, 3000);  // mode 3 sum: abandoned only
    record(1, 3, 1, 1500);  // mode 0 sum: one tip
    record(1, 2, 1, 500);   // and one wrong
    open();
    const Lines l = lines();
    ASSERT_EQ(l.size(), 2u + 4 + 3);
    EXPECT_EQ(l[2][0], "a+b=  ");
    EXPECT_EQ(l[2][1], "0") << "no right answers";
    EXPECT_EQ(l[2][5], "0.0%");
    EXPECT_EQ(l[3][0], "2.0") << "all: 500 + 1500 ms";
    EXPECT_EQ(l[4][0], "0.5") << "wrong";
    EXPECT_EQ(l[5][0], "1.5") << "tip";
    EXPECT_EQ(l[6][0], "a+b=  ") << "then mode 3 sum";
    EXPECT_EQ(l[8][4], "1.5") << "abandoned: 3000 ms over 2";
    Statistics& st = stats();
    EXPECT_NE(st.icons[6][2]->texture()->path().find("mode3.png"), std::string::npos);
    EXPECT_NE(st.stems[8]->texture()->path().find("stalk_yellow.png"), std::string::npos);
    EXPECT_NE(st.icons[8][1]->texture()->path().find("icon_new.png"), std::string::npos);
}

// ===== what a parent sees ====================================================

TEST_F(StatsScreenTest, TheOpenScreenShowsItsLines)
{
    record(0, 1, 5, 125000);
    record(0, 2, 2, 3725300);
    record(3, 1, 3, 20000);
    open();
    const engine::Image img = captureFrame();
    Statistics& st = stats();
    // Black text on the pale background, in every visible line's cells.
    for (int i : {0, 1, 2, st.group_first_line[1]}) {
        SCOPED_TRACE(i);
        EXPECT_GT(darkPixels(img, st.value_labels[i].get()), 20);
        EXPECT_GT(darkPixels(img, st.ratio_labels[i].get()), 20);
    }
    // Most of the screen is the panel's colour, not the play field.
    int panel = 0;
    // Every eighth pixel each way is enough of a sample; more than half of the samples must be
    // within 5 of the panel's colour in each channel.
    for (int y = 0; y < img.height; y += 8)
        for (int x = 0; x < img.width; x += 8) {
            const engine::Color4B px = img.at(x, y);
            if (std::abs(px.r - 208) < 6 && std::abs(px.g - 207) < 6 && std::abs(px.b - 153) < 6)
                ++panel;
        }
    EXPECT_GT(panel, (img.width / 8) * (img.height / 8) / 2);
    expectControls(true);
}

// ===== the group slide =======================================================

class StatsSlideTest : public StatsScreenTest {
protected:
    void SetUp() override
    {
        StatsScreenTest::SetUp();
        record(0, 1, 3, 9000);  // one group: first line, all, right, wrong
        record(0, 2, 1, 2000);
        open();
    }
    const engine::Label* wrongLine() { return stats().value_labels[5].get(); }
};

TEST_F(StatsSlideTest, AShutGroupOfFourShowsOneAndAHalfLines)
{
    ASSERT_EQ(stats().group_line_count[1], 4);
    // The group has 4 lines and shows 1.5 of them while shut, so everything below it moves up by 4
    // - 1.5 = 2.5.
    EXPECT_NEAR(lift(0), 2.5f, 0.01f) << "what follows sits 2.5 lines higher";
    EXPECT_EQ(coverAlpha(0), 255);
    const engine::Button& b = *game().m_stats_group_buttons[0];
    // The button is stretched by its scale, so its height on screen is content size times scale.
    // It covers just the visible part: 1.5 lines shut, rounded down, and all 4 when open.
    EXPECT_NEAR(b.contentSize().height * b.scaleY(), std::floor(1.5f * lineHeight()), 0.5f);
    engine::Image shut = captureFrame();
    EXPECT_EQ(darkPixels(shut, wrongLine()), 0) << "the wrong line is hidden";

    tap("m_stats_group_buttons[0]");
    EXPECT_EQ(stats().group_open[0], 1);
    // Half of the 700 ms slide: the lift is then 2.5 / 2 = 1.25 lines and the cover about 255 / 2
    // = 127. The tolerances leave room for a frame or so.
    waitMs(350 - 16);
    EXPECT_NEAR(lift(0), 1.25f, 0.1f) << "half way down";
    EXPECT_NEAR(coverAlpha(0), 127, 12);
    waitMs(400);
    EXPECT_NEAR(lift(0), 0.0f, 0.01f);
    EXPECT_EQ(coverAlpha(0), 0);
    // 0 means that nothing slides, so it cannot stand for the first group; that one reads -1 while
    // sliding shut.
    EXPECT_EQ(stats().animating_group, 0);
    EXPECT_NEAR(b.contentSize().height * b.scaleY(), 4 * lineHeight(), 0.5f);
    // The stem of the wrong line (line 3 of the group) reaches down to it.
    const engine::Sprite& stem = *stats().stems[5];
    EXPECT_NEAR(stem.contentSize().height * stem.scaleY(), 3 * lineHeight(), 0.5f);
    EXPECT_GT(darkPixels(captureFrame(), wrongLine()), 20) << "the wrong line shows";
}

TEST_F(StatsSlideTest, ASecondTapReversesTheSlide)
{
    tap("m_stats_group_buttons[0]");
    waitMs(300);
    const float half = lift(0);
    // 300 of 700 ms leaves a lift of about 2.5 * 4 / 7 = 1.4. The two bounds make sure the second
    // tap really comes in the middle of the slide.
    ASSERT_GT(half, 0.5f);
    ASSERT_LT(half, 2.0f);
    tap("m_stats_group_buttons[0]");
    EXPECT_EQ(stats().group_open[0], 0);
    EXPECT_EQ(stats().animating_group, -1);
    EXPECT_LT(lift(0), 0.2f) << "jumps to fully open, then slides shut";
    waitMs(350);
    EXPECT_NEAR(lift(0), 1.25f, 0.15f);
    waitMs(400);
    EXPECT_NEAR(lift(0), 2.5f, 0.01f);

    // And the other way: a tap while it slides shut.
    tap("m_stats_group_buttons[0]");
    waitMs(800);
    // The group is fully open here. This tap starts it sliding shut, and the next one, 300 ms
    // later, catches it on the way.
    tap("m_stats_group_buttons[0]");
    waitMs(300);
    tap("m_stats_group_buttons[0]");
    EXPECT_EQ(stats().group_open[0], 1);
    EXPECT_GT(lift(0), 2.3f) << "jumps to fully shut, then slides open";
    waitMs(800);
    EXPECT_NEAR(lift(0), 0.0f, 0.01f);
}

TEST_F(StatsSlideTest, ClosingDuringASlideRemovesEveryLine)
{
    HelloWorld& g = game();
    // SetUp() has already opened the screen, so this count includes the lines; the one taken after
    // closing is the baseline without them.
    const int with_lines = sceneNodes();
    g.f_btn_Stats_selected();
    waitMs(800);
    const int without = sceneNodes();
    // Shows that the lines do add nodes; otherwise the equal counts at the end would prove
    // nothing.
    EXPECT_LT(without, with_lines);

    open();
    EXPECT_EQ(sceneNodes(), with_lines);
    tap("m_stats_group_buttons[0]");
    // 200 ms into a slide of 700 ms, so the back key arrives while the group is still moving.
    waitMs(200);
    keyBack();
    frame();
    EXPECT_EQ(g.m_stats_state, -1);
    waitMs(800);
    EXPECT_EQ(g.m_stats_state, 0);
    EXPECT_EQ(g.m_p_statistics, nullptr);
    EXPECT_EQ(sceneNodes(), without);
    EXPECT_FALSE(state().contains("statistics"));
}

// ===== opening, closing, clearing ============================================

TEST_F(StatsScreenTest, GrowsOutOfTheStatisticsButtonAndShrinksIntoTheOptionsButton)
{
    HelloWorld& g = game();
    record(4, 1, 2, 6000);
    // A factor other than 1 shows two things: the opening and closing keep their own length, and
    // closing sets the factor back to 1.
    g.m_speed_factor = 2.0f;
    g.f_btn_Stats_selected();
    EXPECT_EQ(g.m_stats_state, -2);
    EXPECT_TRUE(g.m_stats_root->isVisible());
    waitMs(500);
    const engine::Node* from = g.m_opt_stats_icon.get();
    // Scale and position are compared with the game's own ratio, not with 0.5, so the exact frame
    // times do not matter and the tolerance can be tight.
    const float p = g.m_step_ratio;
    EXPECT_NEAR(p, 0.5f, 0.02f) << "a 1000 ms opening, whatever the speed";
    EXPECT_NEAR(g.m_stats_root->scale(), p, 1e-4f);
    // The root travels from the icon's position to (0, 0) while it grows: at p = 0.5 it is half
    // way there at half size.
    EXPECT_NEAR(g.m_stats_root->position().x, (1 - p) * from->position().x, 0.5f);
    EXPECT_NEAR(g.m_stats_root->position().y, (1 - p) * from->position().y, 0.5f);
    waitMs(600);
    EXPECT_EQ(g.m_stats_state, 1);
    EXPECT_EQ(g.m_stats_root->scale(), 1.0f);
    EXPECT_EQ(g.m_ad_h, 0);

    keyBack();
    frame();
    EXPECT_EQ(g.m_stats_state, -1);
    EXPECT_FALSE(shown("m_btn_options")) << "hidden while it shrinks";
    waitMs(350 - 16);
    const Vec2 into = g.m_btn_options->position();
    // Closing runs the other way: the scale falls from 1 to 0 while the root moves from (0, 0) to
    // the options button.
    EXPECT_NEAR(g.m_stats_root->scale(), g.m_step_ratio_inv, 1e-4f);
    EXPECT_NEAR(g.m_stats_root->position().x, g.m_step_ratio * into.x, 0.5f);
    EXPECT_NEAR(g.m_step_ratio, 0.5f, 0.03f) << "a 700 ms closing";
    waitMs(400);
    EXPECT_EQ(g.m_stats_state, 0);
    EXPECT_EQ(g.m_options_state, 0);
    EXPECT_EQ(g.m_speed_factor, 1.0f);
    EXPECT_FALSE(g.m_stats_root->isVisible());
    EXPECT_EQ(g.m_p_statistics, nullptr);
    expectControls(false);
}

TEST_F(StatsScreenTest, NothingTimedKeepsTheScreenShut)
{
    HelloWorld& g = game();
    // The flag says that something was recorded, but the table is empty, so the flag alone must
    // not open the screen.
    g.m_stats_recorded = 1;
    g.f_btn_Stats_selected();
    EXPECT_EQ(g.m_stats_state, 0);
    EXPECT_EQ(g.m_p_statistics, nullptr);
    frame();
    // Idle frames may or may not have built the root by now; either is fine as long as it is not
    // visible.
    EXPECT_FALSE(g.m_stats_root && g.m_stats_root->isVisible());
}

TEST_F(StatsScreenTest, TheClearButtonEmptiesTheRecordAndCloses)
{
    record(0, 1, 2, 5000);
    // record() fills only the table and the flag, so the answer count is set by hand to see it
    // cleared.
    game().m_answer_count = 2;
    open();
    tap("m_btn_stats_clear");
    // One tap does both: the record is empty at once, while the screen is still shrinking.
    EXPECT_EQ(game().m_stats_state, -1);
    EXPECT_EQ(game().m_stats_table[0][6], 0);
    EXPECT_EQ(game().m_answer_count, 0);
    EXPECT_EQ(game().m_stats_recorded, 0);
    waitMs(800);
    EXPECT_EQ(game().m_stats_state, 0);
    EXPECT_EQ(game().m_p_statistics, nullptr);
}

TEST_F(StatsScreenTest, ALongListScrolls)
{
    for (int row = 0; row < 10; ++row)
        for (int outcome = 1; outcome <= 4; ++outcome) record(row, outcome, 1, 1000 * outcome);
    open();
    Statistics& st = stats();
    // Two total lines and ten groups of six: first line, all and the four outcomes, so 2 + 10 * 6
    // = 62.
    ASSERT_EQ(st.line_count, 62);
    EXPECT_GT(game().m_stats_scroll->innerContainerSize().height,
              game().m_stats_scroll->contentSize().height);
    const engine::Label* first = st.value_labels[0].get();
    const float top = centreOfNode(first).y;
    // A finger drags the list up by 300 points.
    const engine::Vec2 at = centreOfNode(st.value_labels[2].get());
    touchDown(at.x, at.y);
    // The drag goes in ten steps of 30 points with a frame after each, so the scroll view sees a
    // moving finger and not one jump.
    for (int k = 1; k <= 10; ++k) {
        touchMove(at.x, at.y - 30 * k);
        frame();
    }
    touchUp(at.x, at.y - 300);
    frame();
    // The finger moves 300 points; asking for 250 leaves the list some slack. y grows downwards
    // here, so moving up makes it smaller.
    EXPECT_LT(centreOfNode(first).y, top - 250) << "the first line moved up with the finger";
    EXPECT_GT(game().m_stats_scroll->scrolledPercent(), 0.0f);
    // The drag began on the first group's line, where a tap would have opened the group.
    EXPECT_EQ(st.group_open[0], 0) << "a drag is not a tap";
}

// ===== from the play screen, as a parent goes ==============================

TEST_F(StatsScreenTest, ThroughTheOptionsScreenAndBack)
{
    HelloWorld& g = game();
    // Three right answers and a wrong one on digit exercises in mode 0.
    for (bool right : {true, false, true, true}) {
        waitMs(700);
        // The wrong digit is the next one up, with 9 going round to 1: 4 gives 5 and 9 gives 1. It
        // stays within 1 to 9 and differs from the right answer.
        answer(right ? g.m_right_answer : g.m_right_answer % 9 + 1);
        ASSERT_EQ(g.m_anim_step, 0);
    }
    // Set away from 1 so that the last line of the second script can show that closing resets it.
    g.m_speed_factor = 0.25f;
    const app::RunResult r = runScript(
        "tap m_btn_options\n"
        "wait 800\n"
        "expect m_options_state 1\n"
        "expect m_options_node.visible true\n"
        "tap m_btn_opt_stats\n"
        "wait 1100\n"
        "expect m_stats_state 1\n");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    const Lines l = lines();
    ASSERT_EQ(l.size(), 2u + 4);
    EXPECT_EQ(l[0], (std::vector<std::string>{"3", " / ", "4", " = ", "75.0%"}));
    EXPECT_EQ(l[2], (std::vector<std::string>{"b=  ", "3", " / ", "4", " = ", "75.0%"}));
    EXPECT_EQ(l[4][2], "3") << "right";
    EXPECT_EQ(l[5][2], "1") << "wrong";
    EXPECT_FALSE(shown("m_options_node")) << "hidden once the statistics are open";

    // One tap on the options button closes the statistics and the options screen together, so both
    // states must be 0 afterwards.
    const app::RunResult back = runScript(
        "tap m_btn_options\n"
        "wait 800\n"
        "expect m_stats_state 0\n"
        "expect m_options_state 0\n"
        "expect m_speed_factor 1.0\n");
    ASSERT_EQ(back.exitCode, 0) << back.message;
    expectControls(false);
    EXPECT_FALSE(shown("m_options_node"));
    EXPECT_EQ(g.m_p_statistics, nullptr);
}

// Coarse frames: two hundred openings stay cheap.
class StatsCycleTest : public StatsScreenTest {
protected:
    // Set in the constructor because the game is started in SetUp(), which runs after it.
    StatsCycleTest() { config.stepMs = 100; }
};

// Both screens opened and closed in any order, also half-way, with the
// options button and the back key: no node is left behind and the game
// plays on.
TEST_F(StatsCycleTest, TwoHundredOpeningsAndClosingsLeaveNoNodeBehind)
{
    HelloWorld& g = game();
    record(0, 1, 3, 9000);
    record(5, 2, 1, 4000);
    // The idle build adds nodes to the scene, so it has to be finished before the starting count
    // is taken.
    ASSERT_TRUE(runUntil([&] { return g.m_stats_build_stage >= 99; }));
    const int start = sceneNodes();
    // The fixed seed gives the same order of taps and waits in each run, so a failure can be
    // repeated.
    std::mt19937 rng(11);
    int opened = 0;
    while (opened < 200) {
        // With both screens shut the options screen is opened. From there three draws in four go
        // on to the statistics; the fourth, and any state in between, falls through to the back
        // key or the options button.
        if (g.m_options_state == 0 && g.m_stats_state == 0) {
            tap("m_btn_options");
        } else if (g.m_options_state == 1 && g.m_stats_state == 0 && rng() % 4 != 0) {
            tap("m_btn_opt_stats");
            ++opened;
        } else if (rng() % 2 == 0) {
            keyBack();  // closes a screen that is fully open
            frame();
        } else if (shown("m_btn_options")) {
            tap("m_btn_options");
        }
        // 0 to 1199 ms is sometimes shorter and sometimes longer than the 1000 ms opening and the
        // 700 ms closing, so the next action can land in the middle of either.
        ASSERT_TRUE(waitMs(static_cast<int>(rng() % 1200)));
    }
    // Each round first lets a running transition end, then closes with the back key. The two
    // screens may need a round each, and the limit of three stops the loop if one will not close.
    for (int i = 0; i < 3 && (g.m_stats_state != 0 || g.m_options_state != 0); ++i) {
        ASSERT_TRUE(waitMs(1100));
        keyBack();
    }
    ASSERT_TRUE(waitMs(1100));
    ASSERT_EQ(g.m_stats_state, 0);
    ASSERT_EQ(g.m_options_state, 0);
    EXPECT_EQ(sceneNodes(), start);
    EXPECT_EQ(g.m_p_statistics, nullptr);
    expectControls(false);

    // A right answer must still be counted, which shows that the play screen takes input again
    // after all the openings.
    const int answers = g.m_answer_count;
    tap("m_btn_digit[" + std::to_string(g.m_right_answer) + "]");
    EXPECT_EQ(g.m_answer_count, answers + 1);
}

}  // namespace
