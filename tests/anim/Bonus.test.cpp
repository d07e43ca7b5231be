// Bonus.test.cpp - the hint bonuses as a child sees them: the hand icons'
// opacity by the bonuses held, the random award and its flight from the "=",
// the flight of a spent bonus onto the digits and the new colours when it
// lands, dragging the colours around with the breathing move icon, and a
// flight cut short when the running step is ended at once.
#include "tests/anim/FieldFixture.h"

#include "engine/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Hue (degrees) and saturation (percent) of a colour, as HSL.
struct Hsl {
    float h, s;
};
Hsl toHsl(engine::Color3B c)
{
    const float r = c.r / 255.f, g = c.g / 255.f, b = c.b / 255.f;
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    const float l = (mx + mn) / 2;
    if (d == 0) return {0, 0};
    const float s = l > 0.5f ? d / (2 - mx - mn) : d / (mx + mn);
    float h = mx == r ? (g - b) / d + (g < b ? 6 : 0) : mx == g ? (b - r) / d + 2 : (r - g) / d + 4;
    return {h * 60, s * 100};
}

// Degrees from a to b around the circle, 0..360.
float turn(float a, float b) { return std::fmod(b - a + 720, 360); }
// How far two angles lie apart, 0..180.
float apart(float a, float b)
{
    const float d = turn(a, b);
    return std::min(d, 360 - d);
}

// A seed whose first draws make f_Color_Change_bonus_plus award `kind`
// (0 touch, 1 move).
unsigned seedFor(bool generous, int kind)
{
    for (unsigned seed = 1;; ++seed) {
        std::srand(seed);
        const bool move = std::rand() % (generous ? 4 : 50) == 0;
        const bool touch = !move && std::rand() % (generous ? 1 : 20) == 0;
        if ((kind == 1 && move) || (kind == 0 && touch)) return seed;
    }
}

}  // namespace

class BonusTest : public FieldTest {
protected:
    engine::Vec2 iconAt() { return game().m_hand_touch_icon->position(); }
    engine::Vec2 layerPoint(const LabelRef& l) { return game().f_bonus_point_of(l); }

    // Moves the clock to ms before the end of the flight and draws the
    // effect there (no other frame work).
    void flightAt(int64_t msLeft)
    {
        const int64_t now = engine::Clock::nowMs();
        engine::Clock::advance(game().m_bonus_fx_end_ms - msLeft - now);
        game().f_bonus_fx_frame();
    }

    // Window point of a spot of the play field: x as a share of the width,
    // between the bottom of the field and the ball rows.
    engine::Vec2 fieldSpot(float xShare)
    {
        const HelloWorld& g = game();
        const engine::Size vis = director().visibleSize();
        return {vis.width * xShare, vis.height - (g.m_field_bottom_y + g.m_field_top.y) / 2};
    }

    std::vector<std::string> played() const
    {
        std::vector<std::string> files;
        for (const auto& e : engine::Audio::playLog())
            if (e.kind == engine::Audio::LogEntry::Play) files.push_back(e.file);
        return files;
    }
    bool playedFile(const std::string& part) const
    {
        const auto f = played();
        return std::any_of(f.begin(), f.end(),
                           [&](const std::string& s) { return s.find(part) != std::string::npos; });
    }
};

TEST_F(BonusTest, IconOpacityGrowsWithTheBonusesHeld)
{
    HelloWorld& g = game();
    // The standing state: unlimited bonuses, both hands fully opaque.
    EXPECT_EQ(g.m_touch_bonus_count, 9999999);
    EXPECT_EQ(g.m_hand_touch_icon->opacity(), 255);
    EXPECT_EQ(g.m_hand_move_icon->opacity(), 255);
    EXPECT_TRUE(shown("m_hand_touch_icon"));
    EXPECT_FALSE(g.m_hand_touch_flyer->isVisible());

    const struct {
        int count;
        uint8_t opacity;
    } table[] = {{0, 0}, {1, 102}, {2, 153}, {3, 204}, {4, 255}, {5, 255}, {-1, 0}};
    for (const auto& c : table) {
        g.m_touch_bonus_count = c.count;
        g.m_move_bonus_count = c.count == 0 ? 1 : 0;
        g.f_change_sprite_icon_hand___opacity();
        EXPECT_EQ(g.m_hand_touch_icon->opacity(), c.opacity) << c.count;
        EXPECT_EQ(g.m_hand_move_icon->opacity(), c.count == 0 ? 102 : 0) << c.count;
    }

    // One tap bonus held: the tap spends it and its icon fades out of sight.
    ASSERT_EQ(runScript("set m_touch_bonus_count 1\nset m_move_bonus_count 2\n").exitCode, 0);
    g.f_change_sprite_icon_hand___opacity();
    EXPECT_EQ(g.m_hand_touch_icon->opacity(), 102);
    EXPECT_EQ(g.m_hand_move_icon->opacity(), 153);
    const engine::Vec2 p = fieldSpot(0.07f);
    tap(p.x, p.y);
    EXPECT_EQ(g.m_touch_bonus_count, 0);
    EXPECT_EQ(g.m_hand_touch_icon->opacity(), 0);
    EXPECT_TRUE(g.m_hand_touch_flyer->isVisible());
    ASSERT_TRUE(waitMs(1600));
    EXPECT_EQ(g.m_hand_touch_icon->opacity(), 0);
    EXPECT_EQ(g.m_hand_move_icon->opacity(), 153);
    // With none left a tap spends nothing and starts no flight.
    tap(p.x, p.y);
    EXPECT_EQ(g.m_touch_bonus_count, 0);
    EXPECT_EQ(g.m_bonus_fx_end_ms, 0);
    EXPECT_FALSE(g.m_hand_touch_flyer->isVisible());
}

// A right answer awards a drag bonus once in 50, else a tap bonus once in
// 20; the generous award once in 4, else always.
TEST_F(BonusTest, AwardOdds)
{
    HelloWorld& g = game();
    for (const bool generous : {false, true}) {
        SCOPED_TRACE(generous ? "generous" : "after a right answer");
        g.m_touch_bonus_count = g.m_move_bonus_count = 0;
        std::srand(99);
        const int n = 4000;
        for (int k = 0; k < n; ++k) g.f_Color_Change_bonus_plus(generous);
        const double move = g.m_move_bonus_count / double(n),
                     touch = g.m_touch_bonus_count / double(n);
        if (generous) {
            EXPECT_NEAR(move, 0.25, 0.03);
            EXPECT_NEAR(touch, 0.75, 0.03);
        } else {
            EXPECT_NEAR(move, 0.02, 0.007);
            EXPECT_NEAR(touch, 0.98 / 20, 0.012);
        }
    }
    // A tap bonus only counts while taps spend them.
    g.m_bl_touch_bonus_spends = 0;
    g.m_touch_bonus_count = 3;
    std::srand(seedFor(true, 0));
    g.f_Color_Change_bonus_plus(true);
    EXPECT_EQ(g.m_touch_bonus_count, 3);
    EXPECT_EQ(g.m_bonus_fx_kind, 0);

    // After the tip, only the generous award.
    g.m_tip_shown = 1;
    g.m_bonus_fx_end_ms = 0;
    const int moves = g.m_move_bonus_count;
    std::srand(seedFor(false, 1));
    g.f_Color_Change_bonus_plus(false);
    EXPECT_EQ(g.m_move_bonus_count, moves);
    EXPECT_EQ(g.m_bonus_fx_end_ms, 0);
    std::srand(seedFor(true, 1));
    g.f_Color_Change_bonus_plus(true);
    EXPECT_EQ(g.m_move_bonus_count, moves + 1);
}

// The award flies from the "=" to the icon, 2.5 times its size at half-time,
// fading in and out over the first and last 30 %.
TEST_F(BonusTest, AwardFliesFromTheEqualsSignToTheIcon)
{
    HelloWorld& g = game();
    const float ui = g.m_ui_scale;
    const int count = g.m_touch_bonus_count;
    g.m_hand_touch_icon->setVisible(false);
    engine::Audio::clearLog();
    std::srand(seedFor(false, 0));
    g.f_Color_Change_bonus_plus(false);
    EXPECT_EQ(g.m_touch_bonus_count, count + 1);
    EXPECT_TRUE(g_bl_bonus_from_equal);
    EXPECT_EQ(g.m_bonus_fx_end_ms, now() + 1500);
    EXPECT_EQ(g.m_bonus_fx_kind, 0);
    EXPECT_EQ(g.m_bonus_fx_active, 0);
    EXPECT_TRUE(g.m_hand_touch_flyer->isVisible());
    EXPECT_TRUE(g.m_hand_touch_icon->isVisible());
    EXPECT_TRUE(g.m_hand_move_icon->isVisible());
    EXPECT_TRUE(playedFile("bonus_color_touch__get"));

    const engine::Vec2 from = layerPoint(g.m_lbl_equals), to = iconAt();
    ASSERT_GT((to - from).length(), g.m_unit);
    const struct {
        int64_t left;
        float t, scale;
        int opacity;
    } path[] = {{1500, 1, 1, 0},
                {1350, 0.9f, 1.3f, 85},
                {1050, 0.7f, 1.9f, 255},
                {750, 0.5f, 2.5f, 255},
                {300, 0.2f, 1.6f, 170}};
    SpriteRef flyer = g.m_hand_touch_flyer;
    for (const auto& p : path) {
        SCOPED_TRACE(p.left);
        flightAt(p.left);
        const engine::Vec2 want = from * p.t + to * (1 - p.t);
        EXPECT_NEAR(flyer->position().x, want.x, 0.01f);
        EXPECT_NEAR(flyer->position().y, want.y, 0.01f);
        EXPECT_NEAR(flyer->scale(), p.scale * ui, 1e-4);
        EXPECT_NEAR(flyer->opacity(), p.opacity, 1);
    }

    // What a child sees at half-time: the large hand between "=" and icon.
    flightAt(750);
    const engine::Vec2 mid = (from + to) * 0.5f;
    const float h = director().visibleSize().height;
    const engine::Image during = captureFrame();
    flightAt(0);
    g.f_bonus_fx_frame();
    EXPECT_EQ(g.m_bonus_fx_end_ms, 0);
    EXPECT_FALSE(flyer->isVisible());
    const engine::Image after = captureFrame();
    const float px = during.width / director().visibleSize().width;
    int changed = 0;
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy) {
            const int x = static_cast<int>((mid.x + dx * ui * 40) * px);
            const int y = static_cast<int>((h - mid.y + dy * ui * 40) * px);
            if (during.at(x, y) != after.at(x, y)) ++changed;
        }
    EXPECT_GE(changed, 12);

    // The generous award comes from the middle of the ad strip.
    g.m_ad_h = 60;
    std::srand(seedFor(true, 1));
    g.f_Color_Change_bonus_plus(true);
    EXPECT_FALSE(g_bl_bonus_from_equal);
    EXPECT_EQ(g.m_bonus_fx_kind, 1);
    EXPECT_EQ(g.m_hand_move_flyer->position(), g.m_hand_move_icon->position());
    flightAt(1500);
    EXPECT_NEAR(g.m_hand_move_flyer->position().x, director().visibleSize().width / 2, 0.01f);
    EXPECT_NEAR(g.m_hand_move_flyer->position().y, 30, 0.01f);
}

// A spent bonus flies from the icon onto the digits; a tap bonus brings new
// colours when it lands, a drag bonus does not.
TEST_F(BonusTest, SpentBonusFliesOntoTheDigits)
{
    HelloWorld& g = game();
    const engine::Vec2 p = fieldSpot(0.07f);
    const int hue = g.m_hue;
    tap(p.x, p.y);
    ASSERT_EQ(g.m_bonus_fx_active, 1);
    ASSERT_EQ(g.m_bonus_fx_kind, 0);
    flightAt(750);
    const engine::Vec2 d1 = layerPoint(g.m_lbl_digits[1]), d5 = layerPoint(g.m_lbl_digits[5]),
                       d9 = layerPoint(g.m_lbl_digits[9]);
    const engine::Vec2 target{(d1.x + d5.x) / 2, (d5.y + d9.y) / 2};
    const engine::Vec2 mid = (iconAt() + target) * 0.5f;
    EXPECT_NEAR(g.m_hand_touch_flyer->position().x, mid.x, 0.01f);
    EXPECT_NEAR(g.m_hand_touch_flyer->position().y, mid.y, 0.01f);
    EXPECT_TRUE(g.m_hand_touch_flyer->isVisible());
    EXPECT_EQ(g.m_hue, hue);  // not before it lands
    flightAt(0);
    EXPECT_FALSE(g.m_hand_touch_flyer->isVisible());
    EXPECT_GE(turn(hue, g.m_hue), 90);
    EXPECT_EQ(g.m_saturation, 60);

    // In mode 2 it lands on digit 5; a spent drag bonus keeps the colours.
    g.m_mode = g.m_shown_mode = 2;
    g.m_bonus_fx_active = 1;
    g.m_bonus_fx_kind = 1;
    g.m_bonus_fx_end_ms = now() + 1500;
    const int hue2 = g.m_hue;
    flightAt(1);
    const engine::Vec2 five = layerPoint(g.m_lbl_digits[5]);
    EXPECT_NEAR(g.m_hand_move_flyer->position().x, five.x, 0.5f);
    EXPECT_NEAR(g.m_hand_move_flyer->position().y, five.y, 0.5f);
    flightAt(0);
    EXPECT_FALSE(g.m_hand_move_flyer->isVisible());
    EXPECT_EQ(g.m_hue, hue2);
}

// Dragging turns the colours: half the width to the left is 180 degrees, a
// quarter of the height down is 25 points less saturation (never below 0).
// A move shorter than the threshold is a tap.
TEST_F(BonusTest, DragTurnsTheColoursAndAShortOneIsATap)
{
    HelloWorld& g = game();
    const engine::Size vis = director().visibleSize();
    struct Case {
        const char* what;
        float dx, dy;  // window points
        int saturation, hueTurn, saturationAfter;
        bool tap;
    };
    const float shortMove = g.m_drag_threshold / 2;
    const Case cases[] = {
        {"half the width left", -vis.width / 2, 0, 60, 180, 60, false},
        {"a quarter height down", 0, vis.height / 4, 60, 0, 35, false},
        {"down from little saturation", 0, vis.height / 4, 10, 0, 0, false},
        {"shorter than the threshold", shortMove, 0, 60, 0, 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(waitMs(1600));  // no flight left from the case before
        g.m_hue_at_touch = g.m_hue;
        g.m_saturation_at_touch = c.saturation;
        g.f_change_blocks_colors(false, 0, 0);  // the colours of this saturation
        const int hue = g.m_hue;
        Hsl before[10];
        for (int d = 1; d <= 9; ++d) before[d] = toHsl(g.m_digit_colors[d]);
        const int taps = g.m_touch_bonus_count, moves = g.m_move_bonus_count;

        // From the right for a move to the left, from the top for one down.
        engine::Vec2 at = fieldSpot(c.dx < 0 ? 0.93f : 0.07f);
        if (c.dy > 0) at.y = std::round(vis.height - g.m_field_top.y + g.m_unit / 2);
        touchDown(at.x, at.y);
        frame();
        touchMove(at.x + c.dx, at.y + c.dy);
        frame();
        EXPECT_EQ(static_cast<int>(turn(hue, g.m_hue)), c.hueTurn);
        EXPECT_EQ(g.m_saturation, c.saturationAfter);
        for (int d = 1; d <= 9; ++d) {
            const Hsl now = toHsl(g.m_digit_colors[d]);
            if (c.saturationAfter > 0) {
                EXPECT_LE(apart(turn(before[d].h, now.h), c.hueTurn), 4) << "digit " << d;
            }
            EXPECT_NEAR(now.s, c.saturationAfter, 3) << "digit " << d;
        }
        if (!c.tap) {
            // While the finger is down the move icon breathes, the tap icon steps aside.
            ASSERT_NE(g.m_move_drag_ms, 0);
            ASSERT_TRUE(waitMs(700));
            const float age = static_cast<float>(now() - g.m_move_drag_ms);
            EXPECT_NEAR(g.m_hand_move_icon->scale(), (1 + age / 3000) * g.m_ui_scale, 1e-4);
            EXPECT_EQ(g.m_hand_touch_icon->opacity(), 0);
        } else {
            EXPECT_EQ(g.m_move_drag_ms, 0);
        }
        touchUp(at.x + c.dx, at.y + c.dy);
        frame();
        EXPECT_EQ(g.m_touch_bonus_count, taps - (c.tap ? 1 : 0));
        EXPECT_EQ(g.m_move_bonus_count, moves - (c.tap ? 0 : 1));
        EXPECT_EQ(g.m_bonus_fx_kind, c.tap ? 0 : 1);
        EXPECT_EQ(g.m_hand_move_icon->scale(), g.m_ui_scale);
        EXPECT_EQ(g.m_hand_touch_icon->opacity(), 255);
    }
}

// Ending the running step at once, as a tap during a sequence does, lands a
// flight on the next frame with what its landing brings.
TEST_F(BonusTest, EndingTheStepAtOnceLandsTheFlight)
{
    HelloWorld& g = game();
    const engine::Vec2 p = fieldSpot(0.07f);
    const int hue = g.m_hue;
    tap(p.x, p.y);
    ASSERT_TRUE(frames(5));
    ASSERT_TRUE(g.m_hand_touch_flyer->isVisible());
    g.f_new_anim_time(1000, 1);
    g.f_anim_objs_anim_ended();
    ASSERT_TRUE(frame());
    EXPECT_EQ(g.m_bonus_fx_end_ms, 0);
    EXPECT_FALSE(g.m_hand_touch_flyer->isVisible());
    EXPECT_GE(turn(hue, g.m_hue), 90);

    // A tap on a mode-1 answer screen while an award flies: the screen
    // closes, its step is ended at once, and the award lands with it.
    press(g.m_btn_mode[1]);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(frames(3));
    tap("m_btn_digit[" + std::to_string(g.m_right_answer) + "]");
    ASSERT_TRUE(runUntil([&] { return g.m_anim_step == 10098; }, 3000));
    std::srand(seedFor(true, 1));
    g.f_Color_Change_bonus_plus(true);
    const int64_t lands = g.m_bonus_fx_end_ms;
    ASSERT_TRUE(frames(3));
    ASSERT_TRUE(g.m_hand_move_flyer->isVisible());
    tap(30, 30);
    ASSERT_TRUE(runUntil([&] { return g.m_anim_step == 0; }, 20));
    ASSERT_TRUE(frame());
    EXPECT_LT(now(), lands);
    EXPECT_EQ(g.m_bonus_fx_end_ms, 0);
    EXPECT_FALSE(g.m_hand_move_flyer->isVisible());
}
