// Exercise.test.cpp - drawing exercises: the difficulty cap, the rule
// against repeats, the ball jitter, the equation a child reads, and the
// 1 + 9 exercise the sum button makes from a digit exercise of 9.
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "sound/SoundCatalogue.h"
#include "tests/support/GameFixture.h"

#include <cstdlib>
#include <set>
#include <string>

namespace {

class ExerciseTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        ASSERT_TRUE(runUntil([] { return gp_this->m_stage == 3; }));
    }

    // Mode, kind and the two difficulty counters for the next draw. The
    // equation font stays as it is: rebuilding the labels is what makes a
    // draw slow, and without the font choice reseeding rand() from the clock
    // the draws run on one unbroken random sequence.
    void prepare(int mode, int kind, int answers = 0, int points = 0)
    {
        HelloWorld& g = game();
        g.m_mode = g.m_shown_mode = mode;
        g.m_exercise_kind = g.m_shown_exercise_kind = kind;
        g.m_answer_count = answers;
        g.m_answer_points = points;
        g.m_bl_font_each_game = 0;
    }
    std::string text(const LabelRef& l) { return l ? l->string() : "<none>"; }
    // A fresh exercise a few ms later. Before prepare() the font choice
    // reseeds rand() from the clock, so a frozen clock would draw the same
    // numbers every time.
    void next()
    {
        engine::Clock::advance(7);
        game().f_new_game(false, true);
    }

    // The relations every freshly drawn exercise keeps.
    void expectWellFormed()
    {
        const HelloWorld& g = game();
        EXPECT_GE(g.m_right_answer, g.m_exercise_kind == 0 ? 1 : 2);
        EXPECT_LE(g.m_right_answer, g.m_max_sum);
        EXPECT_LE(g.m_max_sum, 9);
        EXPECT_EQ(g.m_a + g.m_b, g.m_right_answer);
        if (g.m_exercise_kind == 0) {
            EXPECT_EQ(g.m_a, 0);
        } else {
            EXPECT_GE(g.m_a, 1);
            EXPECT_GE(g.m_b, 1);
        }
    }
};

TEST_F(ExerciseTest, FirstExerciseIsOneOrTwoAndTheNumbersAlternate)
{
    // The one drawn by the scene itself.
    EXPECT_EQ(game().m_exercise_kind, 0);
    EXPECT_EQ(game().m_max_sum, 2);
    EXPECT_EQ(game().m_a, 0);
    int last = game().m_right_answer;
    EXPECT_TRUE(last == 1 || last == 2) << last;
    for (int i = 0; i < 20; ++i) {
        next();
        EXPECT_EQ(game().m_right_answer, 3 - last);
        EXPECT_EQ(game().m_b, game().m_right_answer);
        last = game().m_right_answer;
    }
}

TEST_F(ExerciseTest, CapGrowsWithKindModeAnswersAndPoints)
{
    struct Case {
        int mode, kind, answers, points, cap;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 2},  {0, 1, 0, 0, 3},     {1, 0, 0, 0, 4}, {2, 1, 0, 0, 7},  {0, 0, 9, 0, 2},
        {0, 0, 10, 0, 3}, {0, 0, 0, 1, 2},     {0, 0, 0, 2, 3}, {0, 0, 25, 7, 7}, {3, 0, 0, 0, 8},
        {3, 1, 0, 0, 9},  {4, 1, 200, 200, 9}, {4, 0, 0, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " kind " + std::to_string(c.kind) +
                     " answers " + std::to_string(c.answers) + " points " +
                     std::to_string(c.points));
        prepare(c.mode, c.kind, c.answers, c.points);
        std::set<int> sums;
        for (int i = 0; i < 120; ++i) {
            next();
            EXPECT_EQ(game().m_max_sum, c.cap);
            expectWellFormed();
            sums.insert(game().m_right_answer);
        }
        // Every sum under the cap comes up.
        EXPECT_EQ(sums.size(), static_cast<size_t>(c.kind == 0 ? c.cap : c.cap - 1));
    }
}

TEST_F(ExerciseTest, NoExerciseRepeatsThePreviousOne)
{
    for (int kind : {0, 1}) {
        prepare(4, kind, 100, 100);
        game().f_new_game(false, true);
        std::set<int> as;
        for (int i = 0; i < 500; ++i) {
            const int a = game().m_a, s = game().m_right_answer;
            next();
            expectWellFormed();
            if (kind == 0) {
                EXPECT_NE(game().m_right_answer, s);
            } else {
                EXPECT_FALSE(game().m_a == a && game().m_right_answer == s)
                    << a << " + " << s - a << " twice";
                as.insert(game().m_a);
            }
        }
        if (kind == 1) {
            EXPECT_EQ(as.size(), 8u);  // a runs 1..8
        }
    }
}

TEST_F(ExerciseTest, BallJitterIsFreshUpToBAndBallsBeyondCopyBall1)
{
    prepare(4, 1, 100, 100);
    for (int i = 0; i < 50; ++i) {
        next();
        const HelloWorld& g = game();
        for (int j = 0; j < 15; ++j) {
            EXPECT_GE(g.m_ball_offset_x[j], 0.0f);
            EXPECT_LE(g.m_ball_offset_x[j], 0.998f + 1e-6f);
            EXPECT_GE(g.m_ball_offset_y[j], 0.0f);
            EXPECT_LE(g.m_ball_offset_y[j], 0.998f + 1e-6f);
            if (j > g.m_b) {
                EXPECT_EQ(g.m_ball_offset_x[j], g.m_ball_offset_x[1]) << j;
                EXPECT_EQ(g.m_ball_offset_y[j], g.m_ball_offset_y[1]) << j;
            }
        }
    }
}

TEST_F(ExerciseTest, EquationShowsTheNumbersInTheirColoursAndAQuestionMark)
{
    prepare(2, 1, 0, 0);
    game().f_new_game(false, true);
    const HelloWorld& g = game();
    EXPECT_EQ(text(g.m_lbl_a), std::to_string(g.m_a));
    EXPECT_EQ(text(g.m_lbl_plus), "+");
    EXPECT_EQ(text(g.m_lbl_b), std::to_string(g.m_b));
    EXPECT_EQ(text(g.m_lbl_equals), "=");
    EXPECT_EQ(text(g.m_lbl_answer), "?");
    EXPECT_EQ(text(g.m_lbl_answer_ghost), "?");
    ASSERT_TRUE(g.m_lbl_a && g.m_lbl_b && g.m_lbl_answer && g.m_lbl_answer_ghost);
    EXPECT_EQ(g.m_lbl_a->color(), g.m_digit_colors[g.m_a]);
    EXPECT_EQ(g.m_lbl_b->color(), g.m_digit_colors[g.m_b]);
    EXPECT_EQ(g.m_lbl_answer->color(), (Color3B{111, 59, 7}));
    EXPECT_EQ(g.m_lbl_answer_ghost->color(), (Color3B{20, 20, 20}));
    EXPECT_EQ(g.m_lbl_answer_ghost->opacity(), 50);
    EXPECT_FALSE(g.m_lbl_answer_ghost->isVisible());
    EXPECT_EQ(g.m_chosen_answer, 0);
    EXPECT_EQ(g.m_step_duration_ms, 0);
    EXPECT_EQ(g.m_level, 1);
    EXPECT_EQ(g.m_level_from, 1);
    EXPECT_EQ(g.m_stats_time_mark, engine::Clock::nowMs());
}

TEST_F(ExerciseTest, AKindChangePlaysTheSoundOfTheNewKindOnce)
{
    using engine::Audio::LogEntry;
    auto played = [] {
        std::vector<std::string> files;
        for (const LogEntry& e : engine::Audio::playLog())
            if (e.kind == LogEntry::Play) files.push_back(e.file);
        return files;
    };
    game().m_sound_on = 1;
    for (int kind : {1, 0}) {
        prepare(0, kind);
        game().m_bl_kind_changed = 1;
        engine::Audio::clearLog();
        game().f_new_game(false, true);
        EXPECT_EQ(game().m_bl_kind_changed, 0);
        EXPECT_EQ(played(), std::vector<std::string>{sound::findSound(kind ? 9125 : 9115)->file});
        engine::Audio::clearLog();
        game().f_new_game(false, true);
        EXPECT_TRUE(played().empty());
    }
}

// The sum button turns b = ? into 1 + b = ?; with b = 9 the answer is 10,
// which has no digit button and no colour of its own.
TEST_F(ExerciseTest, OnePlusNineKeepsEverythingInRange)
{
    HelloWorld& g = game();
    prepare(0, 0);
    g.m_a = 0;
    g.m_b = g.m_right_answer = 9;
    g.f_new_game(true, false);
    EXPECT_EQ(text(g.m_lbl_b), "9");
    const float jitter = g.m_ball_offset_x[3];
    const int cap = g.m_max_sum;

    engine::Clock::advance(500);
    g.m_exercise_kind = 1;
    g.f_new_game(true, true);
    EXPECT_EQ(g.m_a, 1);
    EXPECT_EQ(g.m_b, 9);
    EXPECT_EQ(g.m_right_answer, 10);
    EXPECT_EQ(text(g.m_lbl_a), "1");
    EXPECT_EQ(text(g.m_lbl_b), "9");
    EXPECT_EQ(text(g.m_lbl_answer), "?");
    EXPECT_EQ(g.m_lbl_a->color(), g.m_digit_colors[1]);
    EXPECT_EQ(g.m_lbl_b->color(), g.m_digit_colors[9]);
    EXPECT_EQ(g.m_ball_offset_x[3], jitter);  // kept numbers keep the jitter...
    EXPECT_EQ(g.m_max_sum, cap);              // ...and the cap
    EXPECT_EQ(g.m_stats_time_mark, engine::Clock::nowMs());

    // A second press before the change has animated still reads 1 + 9 = 10.
    g.f_new_game(true, true);
    EXPECT_EQ(g.m_right_answer, 10);
    EXPECT_EQ(g.m_a + g.m_b, g.m_right_answer);

    // Any digit is a wrong answer to it; the next exercise is an ordinary one.
    g.f_clean_Statistics();
    g.m_chosen_answer = 9;
    g.f_update_Statistics(false);
    EXPECT_EQ(g.m_stats_table[1][7], 1);
    g.f_new_game(false, true);
    expectWellFormed();
}

// The same through the buttons, with a digit chosen while the kind change
// is still animating: a second finger that was already on digit 9 (the
// change hides the digit buttons, so one finger cannot do it).
TEST_F(ExerciseTest, DigitPressedDuringTheChangeToOnePlusNine)
{
    ASSERT_TRUE(runStartUp());
    HelloWorld& g = game();
    g.m_a = 0;
    g.m_b = g.m_right_answer = 9;
    g.f_new_game(true, false);
    tap("m_btn_kind_sum");
    EXPECT_EQ(g.m_right_answer, 10);
    EXPECT_EQ(text(g.m_lbl_a), "1");
    EXPECT_EQ(text(g.m_lbl_b), "9");
    ASSERT_TRUE(g.m_btn_digit[9]);
    g.menuButtonCallback(g.m_btn_digit[9].get(), 0);
    g.menuButtonCallback(g.m_btn_digit[9].get(), 2);
    ASSERT_TRUE(waitMs(3000));
    EXPECT_EQ(g.m_exercise_kind, 1);
    expectWellFormed();
}

}  // namespace
