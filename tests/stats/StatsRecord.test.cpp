// StatsRecord.test.cpp - how every outcome is counted and timed: the rows
// by shown mode and kind, tips and abandons before the first answer, the
// wrapping 32-bit elapsed time, the difficulty counters and the reset.
#include "engine/Clock.h"
#include "tests/support/GameFixture.h"

#include <cstdint>
#include <limits>
#include <string>

namespace {

bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class StatsRecordTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        ASSERT_TRUE(runUntil([] { return gp_this->m_stage == 3; }));
        game().f_clean_Statistics();
    }

    // The child answers d (right when d is the right answer) after ms.
    void answer(int d, int64_t ms = 0)
    {
        engine::Clock::advance(ms);
        game().m_chosen_answer = d;
        game().m_tip_shown = 0;
        game().f_update_Statistics(false);
    }
    void tip(int64_t ms = 0)
    {
        engine::Clock::advance(ms);
        game().m_tip_shown = 1;
        game().f_update_Statistics(false);
        game().m_tip_shown = 0;
    }
    void abandon(int64_t ms = 0)
    {
        engine::Clock::advance(ms);
        game().f_update_Statistics(true);
    }
    int32_t cell(int row, int col) { return game().m_stats_table[row][col]; }
    int64_t tableSum()
    {
        int64_t s = 0;
        for (auto& row : game().m_stats_table)
            for (int32_t c : row) s += c;
        return s;
    }
    std::string optionsIcon()
    {
        const SpriteRef& icon = game().m_options_icon;
        return icon && icon->texture() ? icon->texture()->path() : std::string();
    }
    void showExercise(int mode, int kind, int right)
    {
        game().m_shown_mode = mode;
        game().m_mode = mode;
        game().m_exercise_kind = kind;
        game().m_right_answer = right;
    }
};

// One outcome after an optional first answer; where it lands.
struct OutcomeCase {
    const char* name;
    bool answeredBefore;      // a wrong answer in mode 0, digit, is recorded first
    int shownMode, kind;      // the row is kind + 2 * shown mode
    char what;                // 'r' right, 'w' wrong, 't' tip, 'a' abandoned
    int row, column;          // -1: nothing recorded
    int answerCount, points;  // after the outcome (the first answer included)
};

TEST_F(StatsRecordTest, EachOutcomeLandsInTheRowOfTheShownModeAndKind)
{
    const OutcomeCase cases[] = {
        {"right, mode 3, sum", false, 3, 1, 'r', 7, 1, 1, 4},
        {"right, mode 0, digit", false, 0, 0, 'r', 0, 1, 1, 1},
        {"right, mode 4, digit", false, 4, 0, 'r', 8, 1, 1, 5},
        {"wrong, mode 2, sum", false, 2, 1, 'w', 5, 2, 1, 0},
        {"tip before any answer", false, 1, 0, 't', -1, 0, 0, 0},
        {"abandoned before any answer", false, 1, 1, 'a', -1, 0, 0, 0},
        {"tip after an answer", true, 1, 0, 't', 2, 3, 1, 0},
        {"abandoned after an answer", true, 4, 1, 'a', 9, 4, 1, 0},
        {"right after an answer", true, 2, 0, 'r', 4, 1, 2, 3},
        {"mode out of range", true, 5, 0, 'r', -1, 0, 1, 0},
        {"kind out of range", true, 1, 2, 'w', -1, 0, 1, 0},
    };
    constexpr int64_t kFirstMs = 700, kMs = 1234;
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        game().f_clean_Statistics();
        if (c.answeredBefore) {
            showExercise(0, 0, 3);
            answer(2, kFirstMs);
        }
        showExercise(c.shownMode, c.kind, 4);
        game().m_mode = (c.shownMode + 1) % 5;  // a mode chosen meanwhile does not count
        const int64_t sumBefore = tableSum();
        switch (c.what) {
            case 'r':
                answer(4, kMs);
                break;
            case 'w':
                answer(1, kMs);
                break;
            case 't':
                tip(kMs);
                break;
            case 'a':
                abandon(kMs);
                break;
        }
        EXPECT_EQ(game().m_stats_time_mark, engine::Clock::nowMs()) << "the mark always moves";
        EXPECT_EQ(game().m_answer_count, c.answerCount);
        EXPECT_EQ(game().m_answer_points, c.points);
        if (c.row < 0) {
            EXPECT_EQ(tableSum(), sumBefore);
            continue;
        }
        EXPECT_EQ(cell(c.row, 5), 1);
        EXPECT_EQ(cell(c.row, 5 + c.column), 1);
        EXPECT_EQ(cell(c.row, 0), kMs);
        EXPECT_EQ(cell(c.row, c.column), kMs);
        EXPECT_EQ(tableSum(), sumBefore + 2 + 2 * kMs) << "one count and one time, twice";
    }
}

TEST_F(StatsRecordTest, FirstRightAnswerMarksTheOptionsIcon)
{
    EXPECT_EQ(game().m_stats_recorded, 0);
    EXPECT_TRUE(endsWith(optionsIcon(), "/ad_star.png")) << optionsIcon();
    showExercise(0, 0, 2);
    tip(100);  // a tip does not count as an answer
    EXPECT_EQ(game().m_stats_recorded, 0);
    EXPECT_TRUE(endsWith(optionsIcon(), "/ad_star.png"));
    answer(2, 100);
    EXPECT_EQ(game().m_stats_recorded, 1);
    EXPECT_TRUE(endsWith(optionsIcon(), "/ad_star_stat.png")) << optionsIcon();
    game().f_clean_Statistics();
    EXPECT_TRUE(endsWith(optionsIcon(), "/ad_star.png"));
}

TEST_F(StatsRecordTest, ATipFirstMovesTheMarkSoTheAnswerCountsOnlyItsOwnTime)
{
    showExercise(1, 1, 5);
    tip(4000);
    answer(5, 1500);
    EXPECT_EQ(cell(3, 1), 1500);
    EXPECT_EQ(cell(3, 0), 1500);
    EXPECT_EQ(cell(3, 8), 0);
    EXPECT_EQ(cell(3, 5), 1);
}

TEST_F(StatsRecordTest, ElapsedTimeIsTakenOnTheLow32Bits)
{
    struct Case {
        int64_t mark, now;
        int32_t elapsed;
    };
    const Case cases[] = {
        {0x1FFFFFF00LL, 0x200000100LL, 0x200},            // the low bits wrap
        {1704067200000LL, 1704067200000LL + 2500, 2500},  // an ordinary clock
        {0x300000000LL, 0x100000040LL, 0x40},             // only the low bits count
    };
    for (const Case& c : cases) {
        game().f_clean_Statistics();
        showExercise(0, 0, 1);
        game().m_stats_time_mark = c.mark;
        engine::Clock::setFake(c.now);
        answer(1);
        EXPECT_EQ(cell(0, 1), c.elapsed) << std::hex << c.mark << " -> " << c.now;
        EXPECT_EQ(game().m_stats_time_mark, c.now);
    }
    // A full cell wraps like the 32-bit count it is, without overflow faults.
    game().m_stats_table[0][0] = std::numeric_limits<int32_t>::max();
    answer(1, 1);
    EXPECT_EQ(cell(0, 0), std::numeric_limits<int32_t>::min());
}

TEST_F(StatsRecordTest, ResetClearsTheRecordAndTheDifficultyCounters)
{
    showExercise(4, 1, 6);
    answer(6, 10);
    answer(2, 10);
    tip(10);
    game().m_stats_total_time = 5;
    game().m_stats_total_count = 6;
    game().m_stats_total_right = 7;
    ASSERT_GT(game().m_answer_points, 0);
    engine::Clock::advance(333);
    game().f_clean_Statistics();
    EXPECT_EQ(tableSum(), 0);
    EXPECT_EQ(game().m_stats_total_time, 0);
    EXPECT_EQ(game().m_stats_total_count, 0);
    EXPECT_EQ(game().m_stats_total_right, 0);
    EXPECT_EQ(game().m_stats_recorded, 0);
    EXPECT_EQ(game().m_answer_count, 0);
    EXPECT_EQ(game().m_answer_points, 0);
    EXPECT_EQ(game().m_stats_time_mark, engine::Clock::nowMs());
    // So tips count as "before the first answer" again.
    tip(10);
    EXPECT_EQ(tableSum(), 0);
}

// Through the buttons: digits recorded as right or wrong in the shown row,
// and a kind button as an abandon in the row of the kind it replaces.
TEST_F(StatsRecordTest, PressedButtonsAreRecordedInTheRowOfTheShownExercise)
{
    ASSERT_TRUE(runStartUp());
    game().f_clean_Statistics();
    const int right = game().m_right_answer;
    ASSERT_GE(right, 1);
    ASSERT_LE(right, 2);
    const int wrong = right == 1 ? 2 : 1;
    tap("m_btn_digit[" + std::to_string(wrong) + "]");
    EXPECT_EQ(cell(0, 7), 1);
    EXPECT_EQ(game().m_answer_count, 1);
    EXPECT_EQ(game().m_stats_recorded, 1);

    HelloWorld& g = game();
    engine::Clock::advance(400);
    g.menuButtonCallback(g.m_btn_kind_sum.get(), 2);
    EXPECT_EQ(cell(0, 9), 1) << "the digit exercise it replaced";
    EXPECT_EQ(cell(0, 4), 400);
    EXPECT_EQ(cell(1, 9), 0);
    // The kind already in force is abandoned too, in its own row.
    engine::Clock::advance(300);
    g.menuButtonCallback(g.m_btn_kind_sum.get(), 2);
    EXPECT_EQ(cell(1, 9), 1);
    EXPECT_EQ(cell(1, 4), 300);
    EXPECT_EQ(game().m_answer_count, 1) << "abandons are no answers";
}

}  // namespace
