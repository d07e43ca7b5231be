// ResizeDuringAnswer.test.cpp - a new window size (a phone turned, a window
// dragged, full screen) while an answer is acted out or judged: the answer
// keeps its verdict and is counted once, and the game comes back to idle
// with the play field laid out for the new size.
#include "tests/anim/Mode12Fixture.h"

#include <string>

namespace {

enum class Answer { Right, Wrong, Tip };
enum class Moment { Start, Middle, End };

struct Case {
    int mode, a, b;
    Answer answer;
    Moment moment;
};

const char* const kMomentNames[] = {"AtTheStart", "InTheMiddle", "OnTheAnswerScreen"};
void PrintTo(Moment m, std::ostream* os) { *os << kMomentNames[static_cast<int>(m)]; }

std::string name(const Case& c)
{
    static const char* answers[] = {"right", "wrong", "tip"};
    static const char* moments[] = {"at the start", "in the middle", "on the answer screen"};
    return "mode " + std::to_string(c.mode) + ", " + std::to_string(c.a) + " + " +
           std::to_string(c.b) + ", " + answers[static_cast<int>(c.answer)] + ", resized " +
           moments[static_cast<int>(c.moment)];
}

// Each size follows the one before, from the 540 x 960 the game starts at:
// portrait to landscape, landscape to portrait, a small change.
struct Size {
    int w, h;
};
const Size kSizes[] = {{960, 540}, {540, 960}, {560, 990}};

}  // namespace

class ResizeDuringAnswer : public Mode12Test {
protected:
    void SetUp() override
    {
        Mode12Test::SetUp();
        game().m_bl_font_each_game = 0;  // the same font, so that the labels compare
    }

    // The outcome counts of the row of the exercise in play.
    std::vector<int> counts()
    {
        const HelloWorld& g = game();
        const int row = g.m_exercise_kind + 2 * g.m_shown_mode;
        return {g.m_stats_table[row][5], g.m_stats_table[row][6], g.m_stats_table[row][7],
                g.m_stats_table[row][8]};
    }

    void resize(Size s)
    {
        ASSERT_EQ(
            runScript("resize " + std::to_string(s.w) + " " + std::to_string(s.h) + "\n").exitCode,
            0);
    }

    // Every node of the play field as a fresh layout of the same exercise at
    // this size puts it.
    void expectLaidOutAfresh()
    {
        ASSERT_TRUE(frames(3));
        const nlohmann::json now = state()["nodes"];
        game().f_change_screen_elements_position_after_Ad_height_changed();
        ASSERT_TRUE(frame());
        const nlohmann::json fresh = state()["nodes"];
        for (const auto& [node, want] : fresh.items()) {
            if (node.rfind("m_gift_box", 0) == 0) continue;  // a right answer's boxes fall
            ASSERT_TRUE(now.contains(node)) << node;
            const nlohmann::json& is = now[node];
            EXPECT_EQ(is.value("visible", false), want.value("visible", false)) << node;
            if (!want.value("visible", false)) continue;
            for (const char* p : {"x", "y", "opacity", "scale"}) {
                if (!want.contains(p)) continue;
                // The idle wave swells the buttons in turn.
                if (node.rfind("m_btn_", 0) == 0 && std::string(p) == "scale") continue;
                EXPECT_NEAR(is[p].get<double>(), want[p].get<double>(), 0.01) << node << "." << p;
            }
            if (want.contains("text")) {
                EXPECT_EQ(is["text"], want["text"]) << node;
            }
        }
    }
};

class ResizeAt : public ResizeDuringAnswer, public ::testing::WithParamInterface<Moment> {};

TEST_P(ResizeAt, KeepsTheVerdictAndCountsTheAnswerOnce)
{
    HelloWorld& g = game();
    const Moment m = GetParam();
    std::vector<Case> cases;
    for (Answer a : {Answer::Right, Answer::Wrong}) {
        cases.push_back({0, 2, 2, a, m});
        cases.push_back({1, 3, 4, a, m});
        cases.push_back({2, 3, 4, a, m});
    }
    // The tip after an answer, so that it is counted; modes 0 and 2 keep its
    // answer differently.
    cases.push_back({0, 2, 2, Answer::Tip, m});
    cases.push_back({2, 3, 4, Answer::Tip, m});

    auto give = [&](const Case& c) {
        if (c.answer == Answer::Tip) {
            askTip();
        } else {
            choose(c.answer == Answer::Right ? c.a + c.b : c.a + c.b - 1);
        }
    };
    auto toScreen = [&] {
        int n = 0;
        return runUntil(
                   [&] {
                       ++n;
                       return step() == 10098;
                   },
                   3000)
                   ? n
                   : -1;
    };

    for (const Case& c : cases) {
        // The middle: half the frames the answer takes at one size.
        int middle = 0;
        if (c.moment == Moment::Middle) {
            enterMode(c.mode);
            exercise(c.a, c.b);
            give(c);
            middle = toScreen() / 2;
            ASSERT_GT(middle, 10) << name(c);
            tapField();
            ASSERT_TRUE(runUntil([&] { return step() == 0; }, 100));
        }
        for (const Size size : kSizes) {
            SCOPED_TRACE(name(c) + " to " + std::to_string(size.w) + " x " +
                         std::to_string(size.h));
            enterMode(c.mode);
            exercise(c.a, c.b);
            const std::vector<int> before = counts();
            give(c);
            if (c.moment == Moment::Middle) {
                ASSERT_TRUE(frames(middle));
            } else if (c.moment == Moment::End) {
                ASSERT_GT(toScreen(), 0);
            }
            resize(size);
            ASSERT_TRUE(frame());  // the new size arrives with the frame's events
            EXPECT_EQ(g.m_a, c.a);
            EXPECT_EQ(g.m_b, c.b);
            // Acted out again from its first step; an open screen stays.
            if (c.moment == Moment::End) {
                EXPECT_EQ(step(), 10098);
            } else {
                EXPECT_TRUE(step() >= -1 && step() <= 2) << "step " << step();
            }

            ASSERT_GT(toScreen(), 0);
            const bool judged_right = c.answer != Answer::Wrong;
            EXPECT_EQ(g.m_chosen_answer == g.m_right_answer, judged_right);
            ASSERT_TRUE(frame());
            EXPECT_EQ(shown("m_right_mark"), judged_right);
            EXPECT_EQ(shown("m_wrong_mark"), !judged_right);
            EXPECT_FALSE(shown("m_btn_digit[1]"));  // nothing to answer on the screen

            tapField();
            ASSERT_TRUE(runUntil([&] { return step() == 0; }, 100));
            // A new exercise after a right answer, the same one after a wrong one.
            EXPECT_EQ(g.m_a == c.a && g.m_b == c.b, !judged_right);
            std::vector<int> want = before;
            ++want[0];
            ++want[1 + static_cast<int>(c.answer)];
            EXPECT_EQ(counts(), want);
            expectLaidOutAfresh();
        }
    }
}

std::string momentName(const ::testing::TestParamInfo<Moment>& info)
{
    return kMomentNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Moments, ResizeAt,
                         ::testing::Values(Moment::Start, Moment::Middle, Moment::End), momentName);

// Modes 3 and 4 judge on the frame after the finger is lifted; a new size
// arriving with that lift keeps the answer too.
TEST_F(ResizeDuringAnswer, ModesThreeAndFourJudgeTheAnswerGiven)
{
    HelloWorld& g = game();
    for (int mode : {3, 4}) {
        for (bool right : {true, false}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + (right ? ", right" : ", wrong"));
            enterMode(mode);
            exercise(2, 3);
            const std::vector<int> before = counts();
            choose(right ? 5 : 4);
            resize(right ? Size{960, 540} : Size{540, 960});
            ASSERT_TRUE(frame());
            EXPECT_EQ(g.m_bl_last_answer_right, right ? 1 : 0);
            EXPECT_EQ(step(), 0);
            std::vector<int> want = before;
            ++want[0];
            ++want[right ? 1 : 2];
            EXPECT_EQ(counts(), want);
        }
    }
}
