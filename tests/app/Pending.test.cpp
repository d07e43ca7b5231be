// Pending.test.cpp - the game stays playable before the acted-out sequences
// exist: an answer is judged at once.
#include "tests/support/GameFixture.h"

struct AnswerCase {
    const char* name;
    int offset;  // the digit pressed: the right answer plus this; 0 = right
    bool tip;    // the tip button instead of a digit
    bool newExercise;
};
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class AnswerAtOnce : public GameFixture, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerAtOnce, RightOrTipBringsANewExerciseWrongKeepsIt)
{
    const AnswerCase& c = GetParam();
    ASSERT_TRUE(runStartUp());
    const int right = game().m_right_answer;
    ASSERT_GE(right, 1);
    ASSERT_TRUE(frames(3));
    // Only drawing a new exercise clears this flag.
    game().m_bl_kind_changed = 1;
    if (c.tip) {
        tap("m_btn_tip");
    } else {
        const int d = right + c.offset;
        tap("m_btn_digit[" + std::to_string(d) + "]");
    }
    ASSERT_TRUE(frames(2));
    EXPECT_EQ(game().m_anim_step, 0);
    EXPECT_EQ(game().m_chosen_answer, 0);
    EXPECT_EQ(game().m_tip_shown, 0);
    EXPECT_EQ(game().m_bl_kind_changed, c.newExercise ? 0 : 1);
    if (!c.newExercise) {
        EXPECT_EQ(game().m_right_answer, right);
    }
    // Still answerable.
    tap("m_btn_digit[" + std::to_string(game().m_right_answer) + "]");
    ASSERT_TRUE(frames(2));
    EXPECT_EQ(game().m_anim_step, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnswerAtOnce,
                         ::testing::Values(AnswerCase{"Right", 0, false, true},
                                           AnswerCase{"Wrong", 3, false, false},
                                           AnswerCase{"Tip", 0, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });
