// Keys.test.cpp - keyboard play: the number keys act as the digit buttons,
// Escape and Backspace as the back key, F11 as full screen with the layout
// following the new size.
#include "tests/support/GameFixture.h"

namespace {

class KeysGame : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        ASSERT_TRUE(runStartUp());
        // The exercise is fixed here because the tests below need a known right answer: with 3
        // right, the parameter 3 is a right answer while 7 and 5 are wrong ones.
        ASSERT_EQ(runScript("set m_a 1\nset m_b 2\nset m_right_answer 3\nframes 2\n").exitCode, 0);
    }
    // The counter is read as it stands, so a test takes it before acting and compares with that,
    // never with an absolute number.
    int answers() { return value("m_answer_count").value.get<int>(); }
};

struct DigitKey {
    const char* name;  // as the runner writes it
    int digit;
};
void PrintTo(const DigitKey& k, std::ostream* os) { *os << k.name; }

class HeldDigitKey : public KeysGame, public ::testing::WithParamInterface<DigitKey> {};

}  // namespace

TEST_P(HeldDigitKey, PreviewsWhileHeldAndAnswersOnRelease)
{
    const DigitKey& k = GetParam();
    const int before = answers();
    // The key stays down when this script ends; the separate keyup script below releases it, which
    // leaves room to look at the held state in between.
    ASSERT_EQ(runScript(std::string("keydown ") + k.name + "\nframes 2\n").exitCode, 0);
    EXPECT_EQ(game().m_pressed_digit, k.digit);  // the grey preview of a held finger
    EXPECT_EQ(answers(), before);
    ASSERT_EQ(runScript(std::string("keyup ") + k.name + "\nframes 1\n").exitCode, 0);
    EXPECT_EQ(answers(), before + 1);
    EXPECT_EQ(game().m_chosen_answer, k.digit);
}

// The last argument turns each key name into the test's suffix, so names here must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Keys, HeldDigitKey,
                         ::testing::Values(DigitKey{"3", 3}, DigitKey{"7", 7}, DigitKey{"kp5", 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeysGame, AKeyNeverPressesAHiddenButton)
{
    const int before = answers();
    game().m_btn_digit[4]->setVisible(false);
    ASSERT_EQ(runScript("keydown 4\nframes 2\nkeyup 4\nframes 2\n").exitCode, 0);
    EXPECT_EQ(game().m_pressed_digit, 0);
    EXPECT_EQ(answers(), before);
}

TEST_F(KeysGame, EscapeAndBackspaceAreTheBackKey)
{
    for (const char* key : {"escape", "backspace"}) {
        // Each key needs a fresh game, since the first pass leaves m_btn_exit shown and the check
        // that it starts hidden would then fail.
        ASSERT_TRUE(restart());
        ASSERT_TRUE(runStartUp());
        EXPECT_FALSE(shown("m_btn_exit"));
        ASSERT_EQ(
            runScript(std::string("keydown ") + key + "\nkeyup " + key + "\nframes 2\n").exitCode,
            0);
        EXPECT_TRUE(shown("m_btn_exit")) << key;
    }
}

TEST_F(KeysGame, F11TogglesFullScreenAndTheLayoutFollows)
{
    const float unit = game().m_unit;
    ASSERT_EQ(runScript("keydown f11\nkeyup f11\nframes 3\n").exitCode, 0);
    EXPECT_TRUE(director().isFullscreen());
    const engine::Size full = director().windowSizeInPixels();
    // This holds only on a display whose size differs from the 540 by 960 window.
    EXPECT_NE(full, (engine::Size{540, 960}));
    EXPECT_NE(game().m_unit, unit);  // laid out again for the display's size
    EXPECT_EQ(state()["window"]["fullscreen"], true);
    ASSERT_EQ(runScript("keydown f11\nkeyup f11\nframes 3\n").exitCode, 0);
    EXPECT_FALSE(director().isFullscreen());
    EXPECT_EQ(director().windowSizeInPixels(), (engine::Size{540, 960}));
    EXPECT_FLOAT_EQ(game().m_unit, unit);
}

TEST_F(KeysGame, UnknownKeyNamesAreABadCommand)
{
    EXPECT_EQ(runScript("keydown f12\n").exitCode, 2);
    EXPECT_EQ(runScript("keyup 0\n").exitCode, 2);
}
