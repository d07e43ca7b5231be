// DebugOverlay.test.cpp - the debug code opens the overlay, whose nine lines
// take the place of the digits.
#include "tests/input/InputFixture.h"

// Both cases type a code on the digit buttons of mode 3 and then read the digit labels.
class DebugOverlay : public InputTest {};

TEST_F(DebugOverlay, TheCodeInMode3FillsTheNineLines)
{
    settleMode(3);
    pressDigits("5926385717");
    ASSERT_EQ(game().m_bl_debug_overlay, 1);
    ASSERT_TRUE(frame());
    const std::string dh = "dh: 960=" + std::to_string(m_ad_default_h);
    // Entry 0 is unused so that the index equals the digit of the label.
    const char* expected[10] = {
        nullptr,     dh.c_str(),           "d: 0 0 0 0",  "s2 0",           "540=540 960=960",
        "s: 0  b=0", "r: -1.0000 -1.0000", "d: 0 0    .", "d1: 0 0      .", "def: 0 0          ."};
    for (int d = 1; d <= 9; ++d) EXPECT_EQ(game().m_lbl_digits[d]->string(), expected[d]) << d;
}

TEST_F(DebugOverlay, AWrongCodeLeavesTheDigits)
{
    settleMode(3);
    // Differs from the code above in its last digit only, so a nearly complete match must not open
    // the overlay.
    pressDigits("5926385711");
    ASSERT_TRUE(frame());
    EXPECT_EQ(game().m_bl_debug_overlay, 0);
    EXPECT_EQ(game().m_lbl_digits[5]->string(), "5");
}
