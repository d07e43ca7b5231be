// Refresh.test.cpp - the font choice and its labels, the equation layout of
// the two kinds (with the blends of kind and mode changes), and the
// play-field refresh.
#include "tests/support/GameFixture.h"

#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/Label.h"

#include <algorithm>
#include <string>

namespace {

// Frames run after the base SetUp, before the stage is checked.
constexpr int kSettledFrames = 3;

// Every test starts on a game settled in stage 3. The tests then write the game's fields directly
// and call its refresh methods themselves, so each one has to set the fields its expectations
// depend on.
class Refresh : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        frames(kSettledFrames);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs its checks
        // against a game in another stage.
        ASSERT_EQ(game().m_stage, 3);
    }

    // Runs the font step from `from` once per clock millisecond; returns
    // how often each font index came out.
    std::vector<int> fontDraws(int from, int max_sum, int n, bool force = false)
    {
        // One counter for each font index, 0 to 8.
        std::vector<int> seen(9, 0);
        HelloWorld& g = game();
        g.m_max_sum = max_sum;
        for (int i = 0; i < n; ++i) {
            // Going back to the same index before each call makes every draw one step from `from`;
            // without this the result of one draw would be the start of the next.
            g.m_font_index = from;
            engine::Clock::advance(1);
            EXPECT_EQ(g.f_refresh_font(force), 0);
            // An index outside 0 to 8 is not counted, so the counters then add up to less than n
            // and the checks on their sums fail.
            if (g.m_font_index >= 0 && g.m_font_index <= 8) ++seen[g.m_font_index];
        }
        return seen;
    }

    // Position of a label relative to the equation origin, in units.
    Vec2 units(const LabelRef& lbl)
    {
        // Measures from the equation origin; the play-field test below measures from
        // m_field_origin, so the two kinds of unit position must not be mixed.
        const HelloWorld& g = game();
        const Vec2 p = lbl->position() - g.m_equation_origin;
        return {p.x / g.m_unit, p.y / g.m_unit};
    }
};

}  // namespace

TEST_F(Refresh, FirstFontIsZeroOrRarelyEight)
{
    std::vector<int> seen = fontDraws(-1, 2, 200);
    EXPECT_EQ(seen[0], 200);  // small sums never get font 8

    // At 1 in 20, 400 draws give about 20 times font 8; the limits of 3 and 50 leave room for the
    // spread.
    seen = fontDraws(-1, 9, 400);
    // The two counters have to account for all 400 draws, which rules out fonts 1 to 7 as a first
    // font.
    EXPECT_EQ(seen[0] + seen[8], 400);
    EXPECT_GE(seen[8], 3);  // about 1 in 20
    EXPECT_LE(seen[8], 50);
}

TEST_F(Refresh, FontsAlternateBetweenZeroAndOneToSevenAboutOneExerciseInFive)
{
    std::vector<int> seen = fontDraws(0, 2, 500);
    // Draws that left font 0. One in five of 500 is 100, and the band from 60 to 140 allows for
    // chance.
    const int changed = 500 - seen[0];
    EXPECT_GE(changed, 60);
    EXPECT_LE(changed, 140);
    EXPECT_EQ(seen[8], 0);
    for (int i = 1; i <= 7; ++i) EXPECT_GT(seen[i], 0) << i;

    // From a font between 1 and 7 only two results are accepted, the same font or font 0, never
    // another of the seven.
    seen = fontDraws(3, 2, 500);
    EXPECT_EQ(seen[0] + seen[3], 500);  // from a random font back to font 0
    EXPECT_GE(seen[0], 60);
    EXPECT_LE(seen[0], 140);
}

TEST_F(Refresh, AnUnchangedFontKeepsTheLabels)
{
    HelloWorld& g = game();
    g.m_max_sum = 2;
    int kept = 0;
    for (int i = 0; i < 20; ++i) {
        // The index is not put back between calls here, so the font moves on from call to call and
        // both directions of change can come up.
        const int before = g.m_font_index;
        // A copy, not a reference to the member: it has to go on naming the old label after the
        // refresh has replaced m_lbl_equals.
        const LabelRef equals = g.m_lbl_equals;
        engine::Clock::advance(1);
        g.f_refresh_font(false);
        if (g.m_font_index == before && g.m_lbl_equals == equals) ++kept;
        // The reverse also holds: a new index has to come with a newly built label, or the
        // equation would still show the old font.
        if (g.m_font_index != before) {
            EXPECT_NE(g.m_lbl_equals, equals);
        }
    }
    EXPECT_GT(kept, 0);
}

// With force the step draws no new font but builds the labels again for the index already set,
// which is what a changed unit needs.
TEST_F(Refresh, ForcedFontKeepsItsIndexAndRebuildsEveryLabelAtTheUnit)
{
    HelloWorld& g = game();
    g.m_font_index = 5;
    ASSERT_EQ(g.f_refresh_font(true), 0);
    EXPECT_EQ(g.m_font_index, 5);

    const float u = g.m_unit;
    const Color3B brown{111, 59, 7};
    for (int d = 1; d <= 9; ++d) {
        const LabelRef& lbl = g.m_lbl_digits[d];
        ASSERT_TRUE(lbl) << d;
        EXPECT_EQ(lbl->string(), std::to_string(d));
        EXPECT_EQ(lbl->fontFile(), "ttf/5.ttf");
        EXPECT_EQ(lbl->fontSize(), 99);
        EXPECT_EQ(lbl->color(), brown);
        EXPECT_EQ(lbl->parent(), g.m_equation_node.get());
        EXPECT_EQ(lbl->localZOrder(), 5010);
        // The rebuild leaves the digits at three times m_digit_scale; the play-field refresh then
        // brings them down to a third of it or to exactly m_digit_scale, depending on the mode.
        EXPECT_FLOAT_EQ(lbl->scale(), 3 * g.m_digit_scale);
    }
    // The "=" of the digit font measures three units at m_digit_scale.
    LabelRef probe = engine::Label::createWithTTF("=", "ttf/5.ttf", 99);
    // The probe has the text, file and size the scale is defined by. The larger of its two sides
    // counts, so a wide "=" and a tall one both come to three units.
    const engine::Size cs = probe->contentSize();
    EXPECT_NEAR(std::max(cs.width, cs.height) * g.m_digit_scale, 3 * u, 1e-3f);

    for (const LabelRef* l :
         {&g.m_lbl_a, &g.m_lbl_plus, &g.m_lbl_b, &g.m_lbl_equals, &g.m_lbl_answer}) {
        ASSERT_TRUE(*l);
        EXPECT_EQ((*l)->fontFile(), "ttf/5.ttf");
        EXPECT_EQ((*l)->fontSize(), 100);
        EXPECT_EQ((*l)->parent(), g.m_equation_node.get());
        EXPECT_EQ((*l)->localZOrder(), 5000);
        EXPECT_EQ((*l)->color(), brown);
    }
    EXPECT_EQ(g.m_lbl_a->position(), (g.m_equation_origin + Vec2{u, u}));
    ASSERT_TRUE(g.m_lbl_answer_ghost);
    EXPECT_EQ(g.m_lbl_answer_ghost->fontSize(), 150);
    EXPECT_EQ(g.m_lbl_answer_ghost->fontFile(), "ttf/5.ttf");
    // Nothing of the old font is left in the equation node.
    EXPECT_EQ(g.m_equation_node->children().size(), 15u);

    // A larger unit gives proportionally larger labels.
    const float digit_scale = g.m_digit_scale;
    g.m_unit = 2 * u;
    ASSERT_EQ(g.f_refresh_font(true), 0);
    EXPECT_NEAR(g.m_digit_scale, 2 * digit_scale, 1e-5f);
    // Only the unit goes back. The labels and m_digit_scale keep the doubled size, so a check
    // added after this needs another forced refresh first.
    g.m_unit = u;
}

// A failed load has to change nothing: the index, the scale, the labels and the node's children
// are noted first and compared after both a forced and an unforced failure.
TEST_F(Refresh, AFontThatCannotLoadKeepsTheOldLabels)
{
    HelloWorld& g = game();
    const int index = g.m_font_index;
    const float digit_scale = g.m_digit_scale;
    const LabelRef equals = g.m_lbl_equals, seven = g.m_lbl_digits[7], ghost = g.m_lbl_answer_ghost;
    const size_t children = g.m_equation_node->children().size();

    const std::string root = engine::Files::resourceRoot();
    // The resource root is set by a static call and not on the game object, so it is put back
    // below before the remaining checks.
    engine::Files::setResourceRoot(resourceRootWithout({"ttf"}));
    EXPECT_EQ(g.f_refresh_font(true), 6711);
    // Unforced, from font 0: once in five exercises it tries another font.
    g.m_font_index = 0;
    int result = 0;
    // Stops at the first failure. With one try in five, 200 calls without a single try are
    // practically impossible.
    for (int i = 0; i < 200 && result == 0; ++i) {
        engine::Clock::advance(1);
        result = g.f_refresh_font(false);
    }
    engine::Files::setResourceRoot(root);
    EXPECT_EQ(result, 6711);

    // The index that was drawn must not be stored when its font fails to load, or it would no
    // longer match the labels on screen.
    EXPECT_EQ(g.m_font_index, 0);
    g.m_font_index = index;
    EXPECT_EQ(g.m_digit_scale, digit_scale);
    EXPECT_EQ(g.m_lbl_equals, equals);
    EXPECT_EQ(g.m_lbl_digits[7], seven);
    EXPECT_EQ(g.m_lbl_answer_ghost, ghost);
    // Labels built before the failure must not stay attached to the node beside the old ones.
    EXPECT_EQ(g.m_equation_node->children().size(), children);
    EXPECT_EQ(g.m_lbl_digits[7]->parent(), g.m_equation_node.get());
    // And the child still sees the equation.
    g.f_refresh_screen_after_animation();
    EXPECT_TRUE(shown("m_lbl_answer"));
    EXPECT_TRUE(shown("m_lbl_digits[7]"));
}

// One state of the blend: the shown_ values are where it starts, kind and mode where it leads, and
// ratio is the part of the way covered.
struct EquationCase {
    const char* what;
    int kind, shown_kind, mode, shown_mode;
    float ratio;
    // Expected, in units from the equation origin.
    float plus_x, b_x, equals_x, equals_y, answer_x;
    int opacity;   // of a, "+" and b
    float larger;  // size of the "=" against the other labels
};

// Blended rows are linear between the two layouts. A quarter of the way from digit to sum puts "+"
// at 2.25 + 0.25 * (3.5 - 2.25) = 2.5625, the opacity at 0.25 * 255 = 63.75, cut to 63, and the
// "=" at 1.3 - 0.25 * 0.3 = 1.225. The "=" height depends on the mode for the digit kind only: 0
// in modes 0 to 2, 1 in modes 3 and 4.
const EquationCase kEquations[] = {
    {"sum, mode 0", 1, 1, 0, 0, 0, 3.5f, 6, 8.5f, 1, 11, 255, 1},
    {"digit, mode 0: = one unit lower", 0, 0, 0, 0, 0, 2.25f, 3.5f, 6, 0, 8.5f, 0, 1.3f},
    {"digit, mode 2", 0, 0, 2, 2, 0, 2.25f, 3.5f, 6, 0, 8.5f, 0, 1.3f},
    {"digit, mode 3: = on the line", 0, 0, 3, 3, 0, 2.25f, 3.5f, 6, 1, 8.5f, 0, 1.3f},
    {"sum, mode 4", 1, 1, 4, 4, 0, 3.5f, 6, 8.5f, 1, 11, 255, 1},
    {"digit to sum, mode 0, a quarter", 1, 0, 0, 0, 0.25f, 2.5625f, 4.125f, 6.625f, 0.25f, 9.125f,
     63, 1.225f},
    {"sum to digit, mode 1, a quarter", 0, 1, 1, 1, 0.25f, 3.1875f, 5.375f, 7.875f, 0.75f, 10.375f,
     191, 1.075f},
    {"digit, mode 0 to 3, a quarter", 0, 0, 3, 0, 0.25f, 2.25f, 3.5f, 6, 0.25f, 8.5f, 0, 1.3f},
    {"digit, mode 3 to 0, a quarter", 0, 0, 0, 3, 0.25f, 2.25f, 3.5f, 6, 0.75f, 8.5f, 0, 1.3f},
    {"digit, mode 3 to 4", 0, 0, 4, 3, 0.25f, 2.25f, 3.5f, 6, 1, 8.5f, 0, 1.3f},
    {"digit to sum in mode 3", 1, 0, 3, 3, 0.5f, 2.875f, 4.75f, 7.25f, 1, 9.75f, 127, 1.15f},
    {"sum, mode 0 to 4", 1, 1, 4, 0, 0.25f, 3.5f, 6, 8.5f, 1, 11, 255, 1},
};

TEST_F(Refresh, EquationOfBothKindsAndTheirBlends)
{
    HelloWorld& g = game();
    // With a scale of 0 the size checks below would compare zero with zero and pass for every
    // case.
    ASSERT_GT(g.m_equation_scale, 0);
    for (const EquationCase& c : kEquations) {
        SCOPED_TRACE(c.what);
        g.m_exercise_kind = c.kind;
        g.m_shown_exercise_kind = c.shown_kind;
        g.m_mode = c.mode;
        g.m_shown_mode = c.shown_mode;
        g.m_step_ratio = c.ratio;
        // The two ratios are separate fields that have to add up to 1, so they are always set as a
        // pair.
        g.m_step_ratio_inv = 1 - c.ratio;
        g.f_refresh_equation_positions();

        // The first addend is the fixed point of the layout: it stays at (1, 1) in every case and
        // in the digit kind only fades out.
        EXPECT_NEAR(units(g.m_lbl_a).distance({1, 1}), 0, 1e-4f);
        const Vec2 plus = units(g.m_lbl_plus), b = units(g.m_lbl_b);
        const Vec2 eq = units(g.m_lbl_equals), ans = units(g.m_lbl_answer);
        EXPECT_NEAR(plus.x, c.plus_x, 1e-4f);
        EXPECT_NEAR(plus.y, 1, 1e-4f);
        EXPECT_NEAR(b.x, c.b_x, 1e-4f);
        EXPECT_NEAR(b.y, 1, 1e-4f);
        EXPECT_NEAR(eq.x, c.equals_x, 1e-4f);
        EXPECT_NEAR(eq.y, c.equals_y, 1e-4f);
        EXPECT_NEAR(ans.x, c.answer_x, 1e-4f);
        EXPECT_NEAR(ans.y, 1, 1e-4f);
        for (const LabelRef* l : {&g.m_lbl_a, &g.m_lbl_plus, &g.m_lbl_b})
            EXPECT_EQ((*l)->opacity(), c.opacity);
        EXPECT_NEAR(g.m_lbl_equals->scale(), c.larger * g.m_equation_scale, 1e-5f);
        // The arrow grows with the "=" it can stand in for: in the digit kind it is 1.3 * 0.8 =
        // 1.04 times m_ui_scale.
        EXPECT_NEAR(g.m_arrow->scale(), c.larger * 0.8f * g.m_ui_scale, 1e-6f);
        EXPECT_NEAR(g.m_lbl_answer->scale(), g.m_equation_scale, 1e-6f);
        // Arrow and ghost sit on the "=", the tip button on the "?".
        EXPECT_EQ(g.m_arrow->position(), g.m_lbl_equals->position());
        EXPECT_EQ(g.m_lbl_answer_ghost->position(), g.m_lbl_equals->position());
        EXPECT_EQ(g.m_btn_tip->position(), g.m_lbl_answer->position());
    }
}

TEST_F(Refresh, ArrowOrEqualsSign)
{
    HelloWorld& g = game();
    g.m_bl_arrow_for_equals = 0;
    g.f_refresh_equation_positions();
    EXPECT_FALSE(g.m_arrow->isVisible());
    EXPECT_TRUE(g.m_lbl_equals->isVisible());
    // The choice has to hold through a start-up run as well, not just after a direct refresh.
    ASSERT_TRUE(runStartUp());
    EXPECT_TRUE(shown("m_lbl_equals"));
    EXPECT_EQ(g.m_lbl_equals->string(), "=");
    g.m_bl_arrow_for_equals = 1;
    g.f_refresh_equation_positions();
    EXPECT_TRUE(shown("m_arrow"));
    EXPECT_FALSE(shown("m_lbl_equals"));
}

struct ScreenCase {
    int mode;
    Vec2 kind_digit, kind_sum, sound;  // units from the field origin
    float digit_size;                  // digits and their buttons, in units
    bool tip, hands;
};

// Modes 0 and 2 share one layout with digits one unit large; modes 3 and 4 share the other, with
// digits of three units and neither tip button nor hands.
const ScreenCase kScreens[] = {
    {0, {9, 3.5f}, {11.5f, 3.5f}, {9, 1}, 1, true, true},
    {2, {9, 3.5f}, {11.5f, 3.5f}, {9, 1}, 1, true, true},
    {3, {4, 1}, {9, 1}, {1.5f, 1}, 3, false, false},
    {4, {4, 1}, {9, 1}, {1.5f, 1}, 3, false, false},
};

TEST_F(Refresh, PlayFieldOfEachMode)
{
    HelloWorld& g = game();
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(c.mode);
        g.m_mode = g.m_shown_mode = c.mode;
        // These five fields get values other than their resting ones, so that the checks after the
        // refresh show it really resets them.
        g.m_level = 4;
        g.m_hurry = 1;
        g.m_chosen_answer = 3;
        g.m_pressed_digit = 3;
        g.m_digit_on_pad = 3;
        g.f_refresh_screen_after_animation();

        EXPECT_EQ(g.m_level, 1);
        EXPECT_EQ(g.m_level_from, 1);
        EXPECT_EQ(g.m_hurry, 0);
        EXPECT_EQ(g.m_chosen_answer, 0);
        EXPECT_EQ(g.m_pressed_digit, 0);
        EXPECT_EQ(g.m_digit_on_pad, 0);
        EXPECT_EQ(g.m_step_duration_ms, 0);
        EXPECT_EQ(g.m_step_ratio, 0.0f);
        EXPECT_EQ(g.m_step_ratio_inv, 1.0f);

        const float u = g.m_unit;
        auto at = [&](Vec2 p) { return g.m_field_origin + Vec2{p.x * u, p.y * u}; };
        EXPECT_EQ(g.m_btn_kind_digit->position(), at(c.kind_digit));
        EXPECT_EQ(g.m_btn_kind_sum->position(), at(c.kind_sum));
        EXPECT_EQ(g.m_btn_sound->position(), at(c.sound));
        EXPECT_EQ(g.m_speaker_icon->position(), g.m_btn_sound->position());
        EXPECT_EQ(g.m_kind_sum_icon->position(), g.m_btn_kind_sum->position());

        for (int d = 1; d <= 9; ++d) {
            SCOPED_TRACE(d);
            EXPECT_TRUE(g.m_btn_digit[d]->isVisible());
            EXPECT_TRUE(g.m_btn_digit[d]->isTouchEnabled());
            EXPECT_NEAR(g.m_btn_digit[d]->scale(), c.digit_size * g.m_ball_scale, 1e-6f);
            // m_digit_scale stands for three units, hence the division: size 1 gives a third of
            // it, size 3 the whole.
            EXPECT_NEAR(g.m_lbl_digits[d]->scale(), c.digit_size * g.m_digit_scale / 3, 1e-6f);
            EXPECT_EQ(g.m_lbl_digits[d]->position(), g.m_digit_slots()[d].end);
            EXPECT_EQ(g.m_btn_digit[d]->position(), g.m_digit_slots()[d].end);
            // Equal start and end mean that the slot is at rest, with no move left over for the
            // digit.
            EXPECT_EQ(g.m_digit_slots()[d].start, g.m_digit_slots()[d].end);
            EXPECT_EQ(g.m_lbl_digits[d]->opacity(), 255);
        }
        EXPECT_EQ(g.m_btn_tip->isVisible(), c.tip);
        EXPECT_EQ(g.m_hand_touch_icon->isVisible(), c.hands);
        EXPECT_EQ(g.m_hand_move_icon->isVisible(), c.hands);
        EXPECT_FALSE(g.m_hand_touch_flyer->isVisible());
        EXPECT_FALSE(g.m_btn_slower->isVisible());
        EXPECT_FALSE(g.m_btn_faster->isVisible());
        EXPECT_FALSE(g.m_slower_icon->isVisible());
        EXPECT_FALSE(g.m_pads[0]->isVisible());
        for (int k = 0; k < 5; ++k) {
            EXPECT_TRUE(g.m_btn_mode[k]->isVisible());
            EXPECT_TRUE(g.m_mode_icons[k]->isVisible());
            EXPECT_EQ(g.m_mode_icons[k]->opacity(), 255);
        }
        EXPECT_TRUE(g.m_speaker_icon->isVisible());
        EXPECT_TRUE(g.m_btn_sound->isVisible());
    }
}

TEST_F(Refresh, AnOpenScreenKeepsThePlayIconsAndHandsHidden)
{
    HelloWorld& g = game();
    // A value other than 0 stands for an open screen; the refresh itself must then keep the play
    // icons hidden, though it shows them otherwise.
    g.m_options_state = 1;
    g.f_refresh_screen_after_animation();
    for (int i : {0, 4, 5, 8, 9}) EXPECT_FALSE(g.m_icon_row(i)->isVisible()) << i;
    EXPECT_TRUE(g.m_icon_row(12)->isVisible());  // the speaker stays
    EXPECT_FALSE(g.m_hand_touch_icon->isVisible());
    g.m_options_state = 0;
    g.f_refresh_screen_after_animation();
    for (int i : {0, 4, 8, 9}) EXPECT_TRUE(g.m_icon_row(i)->isVisible()) << i;
    // An index past the row gives an empty result, which callers can test before using it.
    EXPECT_FALSE(g.m_icon_row(14));  // outside the row
}
