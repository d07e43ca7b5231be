// Layout.test.cpp - the screen layout on wide and narrow screens, the ad
// strip and its labels in the device language, the window-size reports and
// the per-frame ad-height check.
#include "tests/support/GameFixture.h"

#include "engine/Font.h"
#include "engine/Label.h"
#include "scene/SceneNodes.h"

#include <string>

namespace {

// Frames until the scene is built and the first quiet frame has dropped the
// forced ad height back to 0.
constexpr int kSettledFrames = 3;

struct ScreenCase {
    int w, h;
    float unit;         // expected u
    float x0;           // expected left edge of the play column
    float extra_units;  // spare units between the equation and the mode row
};

// Hand-computed: wide screens are limited by H / 20.2, narrow ones by W / 13.
const ScreenCase kScreens[] = {
    {1280, 720, 720 / 20.2f, (1280 - 13 * (720 / 20.2f)) / 2, 0},  // wide
    {1024, 768, 768 / 20.2f, (1024 - 13 * (768 / 20.2f)) / 2, 0},  // wide, tablet
    {540, 960, 540 / 13.f, 0, 2.9111f},                            // narrow phone
    {480, 800, 480 / 13.f, 0, 1.4667f},                            // narrow, less spare
    {540, 1400, 540 / 13.f, 0, 3},                                 // very tall: capped
};

class Layout : public GameFixture {
protected:
    // Restarts the game at w x h and lets it settle.
    void startAt(int w, int h)
    {
        config.width = w;
        config.height = h;
        ASSERT_TRUE(restart());
        frames(kSettledFrames);
        ASSERT_EQ(game().m_stage, 3);
        ASSERT_EQ(game().m_ad_h, 0);
    }

    // Nodes the options screen and the ad strip would own, made here when
    // nobody made them yet, so that the labels have somewhere to go.
    void ensureAdNodes()
    {
        HelloWorld& g = game();
        if (!g.m_options_node) {
            g.m_options_node = engine::Node::create();
            g.addChild(g.m_options_node, 5500);
        }
        if (!g.m_btn_interstitial) {
            g.m_btn_interstitial = engine::Button::create("b_u.png", "b_s.png");
            g.m_btn_interstitial->setPosition(100, 200);
            g.m_options_node->addChild(g.m_btn_interstitial, 10);
        }
        if (!g.m_btn_video) {
            g.m_btn_video = engine::Button::create("b_u.png", "b_s.png");
            g.m_btn_video->setPosition(100, 300);
            g.m_options_node->addChild(g.m_btn_video, 10);
        }
        ASSERT_TRUE(g.m_ad_button_node);
        if (!g.m_btn_ad_strip) {
            g.m_btn_ad_strip = engine::Button::create("b_u.png", "b_s.png");
            g.m_ad_button_node->addChild(g.m_btn_ad_strip, 501);
        }
        const char* icons[3] = {"interstitial.png", "arrow.png", "b/07.png"};
        for (int i = 0; i < 3; ++i)
            if (!g.m_ad_strip_icons[i]) {
                g.m_ad_strip_icons[i] = engine::Sprite::create(icons[i]);
                g.m_ad_button_node->addChild(g.m_ad_strip_icons[i], 502);
            }
    }
};

}  // namespace

TEST_F(Layout, WideAndNarrowScreens)
{
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        startAt(c.w, c.h);
        HelloWorld& g = game();
        const float u = g.m_unit;
        EXPECT_NEAR(u, c.unit, 1e-3f);
        EXPECT_NEAR(g.m_field_origin.x, c.x0, 1e-2f);
        const float extra = g.m_top_bar.y - g.m_equation_origin.y - 3 * u;
        EXPECT_NEAR(extra / u, c.extra_units, 1e-3f);
        EXPECT_FLOAT_EQ(g.m_field_top.y, g.m_field_origin.y + 11 * u);
        EXPECT_FLOAT_EQ(g.m_equation_origin.x, g.m_field_origin.x + u / 2);
        EXPECT_FLOAT_EQ(g.m_equation_origin.y, g.m_field_top.y + 3 * u);
        EXPECT_FLOAT_EQ(g.m_ball_scale, u / 512);
        EXPECT_FLOAT_EQ(g.m_ui_scale, u / 256);
        EXPECT_FLOAT_EQ(g.m_tap_radius_sq, u * u);
        EXPECT_EQ(g.m_line_width, static_cast<int>(u * 0.0625f));
        EXPECT_EQ(g.m_field_bottom_y, 0);

        // The column is centred and the whole of it, from the bottom row to
        // the top of the mode buttons, is on the screen.
        EXPECT_NEAR(g.m_field_origin.x * 2 + 13 * u, static_cast<float>(c.w), 1e-2f);
        EXPECT_GE(g.m_field_origin.y + 0.01f, 0.0f);
        EXPECT_LE(g.m_top_bar.y + 2 * u, c.h + 0.01f);

        // Five mode buttons of two units with six equal gaps.
        const float gap = (c.w - 10 * u) / 6;
        for (int k = 0; k < 5; ++k) {
            ASSERT_TRUE(g.m_btn_mode[k]);
            const Vec2 p = g.m_btn_mode[k]->position();
            EXPECT_NEAR(p.x - u, (k + 1) * gap + 2 * k * u, 1e-2f) << k;
            EXPECT_FLOAT_EQ(p.y, g.m_top_bar.y + u);
            if (g.m_mode_icons[k]) {
                EXPECT_EQ(g.m_mode_icons[k]->position(), p);
            }
        }
        const Vec2 o = g.m_field_origin;
        EXPECT_EQ(g.m_btn_options->position(), (Vec2{o.x + 6.5f * u, o.y + u}));
        EXPECT_EQ(g.m_btn_share->position(), (Vec2{o.x + 11.5f * u, o.y + u}));
        EXPECT_EQ(g.m_btn_exit->position(), g.m_btn_share->position());
        EXPECT_EQ(g.m_btn_stats_clear->position(), (Vec2{o.x + 1.5f * u, o.y + u}));
        EXPECT_EQ(g.m_hand_touch_icon->position(), (Vec2{o.x + 11.5f * u, o.y + 6 * u}));
        EXPECT_FLOAT_EQ(g.m_btn_share->scale(), g.m_ui_scale);
        EXPECT_FLOAT_EQ(g.m_btn_digit[5]->scale(), g.m_ball_scale);
    }
}

// The default banner height: the standard banner of the screen's height, or
// two units where those are taller.
struct BannerCase {
    int w, h;
    int ad_default_h;
};

const BannerCase kBanners[] = {
    {540, 960, 90},   // tall: the 90-point banner
    {300, 1000, 90},  // 2 units = 46
    {1280, 720, 79},  // 720 is not above 720: 50, but 2 units = 79
    {300, 700, 50},   // 2 units = 46
    {800, 400, 43},   // 400: 32, 2 units = 43.96
    {200, 400, 32},   // 2 units = 30.8
};

TEST_F(Layout, DefaultBannerHeightOfEachScreen)
{
    for (const BannerCase& c : kBanners) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        startAt(c.w, c.h);
        EXPECT_EQ(m_ad_default_h, c.ad_default_h);
    }
}

TEST_F(Layout, PressArmSegmentsOverlapDownTheArm)
{
    HelloWorld& g = game();
    frames(kSettledFrames);
    const float L = g.m_press_arm_len, b = g.m_ball_scale;
    ASSERT_GT(L, 0);
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < 5; ++k) {
            ASSERT_TRUE(g.m_press_arm_segments[t][k]);
            const Vec2 p = g.m_press_arm_segments[t][k]->position();
            EXPECT_FLOAT_EQ(p.x, 0);
            EXPECT_NEAR(p.y, -0.5f * L * b - k * L * b * 0.9377f, 1e-3f);
        }
}

TEST_F(Layout, AdHeightSetsTheStripAndZeroSizesItsButton)
{
    frames(kSettledFrames);
    ensureAdNodes();
    HelloWorld& g = game();
    const float W = director().visibleSize().width;

    g.m_ad_h = 1;  // int(1.6) = 1
    g.f_change_screen_elements_position_after_Ad_height_changed();
    EXPECT_EQ(g.m_field_bottom_y, 1);
    EXPECT_NEAR(g.m_btn_ad_strip->scale(), 1.0f / 513, 1e-6f);

    g.m_ad_h = 50;  // a real banner: R = 80, the strip button is 50 high
    g.f_change_screen_elements_position_after_Ad_height_changed();
    EXPECT_EQ(g.m_field_bottom_y, 80);
    EXPECT_NEAR(g.m_btn_ad_strip->scale() * 513, 50, 1e-3f);
    EXPECT_EQ(g.m_btn_ad_strip->position(), (Vec2{W / 2, 25}));
    EXPECT_NEAR(g.m_ad_strip_icons[0]->position().x, W / 2 - 65, 1e-3f);
    EXPECT_NEAR(g.m_ad_strip_icons[2]->position().x, W / 2 + 65, 1e-3f);
    EXPECT_FALSE(g.m_ad_strip_icons[1]->isVisible());
    ASSERT_TRUE(g.m_ad_labels[0]);
    EXPECT_GT(g.m_ad_labels[0]->scale(), 0);

    g.m_ad_h = 0;
    g.f_change_screen_elements_position_after_Ad_height_changed();
    EXPECT_EQ(g.m_field_bottom_y, 0);
    EXPECT_EQ(g.m_btn_ad_strip->scale(), 0);
    for (const auto& icon : g.m_ad_strip_icons) EXPECT_EQ(icon->scale(), 0);
    EXPECT_EQ(g.m_ad_labels[0]->scale(), 0);
}

TEST_F(Layout, StatisticsScreenFullyOpenDropsTheAdHeight)
{
    frames(kSettledFrames);
    HelloWorld& g = game();
    g.m_ad_h = 50;
    g.m_stats_state = 1;
    g.f_change_screen_elements_position_after_Ad_height_changed();
    EXPECT_EQ(g.m_ad_h, 0);
    EXPECT_EQ(g.m_field_bottom_y, 0);
    g.m_stats_state = 0;
}

struct LanguageCase {
    const char* code;
    const char* text;
};

const LanguageCase kLanguages[] = {
    {"en", "VIEW ADS VIDEO, \nFOR GIFT BOXES TO FALL DOWN"},
    {"xx", "VIEW ADS VIDEO, \nFOR GIFT BOXES TO FALL DOWN"},  // not in the table
    {"de", "SIEHE  WERBUNG"},
    {"fr", "VOIR LA PUBLICITÉ"},
    {"ru", "СМОТРЕТЬ  РЕКЛАМУ"},
    {"ja", "広告を見る"},
};

TEST_F(Layout, AdLabelsSpeakTheDeviceLanguage)
{
    for (const LanguageCase& c : kLanguages) {
        SCOPED_TRACE(c.code);
        config.language = c.code;
        ASSERT_TRUE(restart());
        frames(kSettledFrames);
        ensureAdNodes();
        HelloWorld& g = game();
        g.f_change_screen_elements_position_after_Ad_height_changed();
        const float W = director().visibleSize().width;
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const LabelRef& lbl = g.m_ad_labels[i];
            ASSERT_TRUE(lbl);
            EXPECT_EQ(lbl->string(), c.text);
            EXPECT_EQ(lbl->fontFile(), "Arial");
            EXPECT_EQ(lbl->fontSize(), 100);
            EXPECT_EQ(lbl->color(), (Color3B{0, 0, 0}));
        }
        EXPECT_EQ(g.m_ad_labels[0]->parent(), g.m_ad_button_node.get());
        EXPECT_EQ(g.m_ad_labels[0]->localZOrder(), 509);
        for (int i = 1; i < 3; ++i) {
            const LabelRef& lbl = g.m_ad_labels[i];
            EXPECT_EQ(lbl->parent(), g.m_options_node.get());
            EXPECT_EQ(lbl->localZOrder(), 30);
            // Three quarters of the width, whatever the text's length, unless
            // the button is too low for it: the Japanese glyphs would be taller.
            const float w = lbl->contentSize().width * lbl->scale();
            if (std::string(c.code) == "ja")
                EXPECT_LT(w, 0.75f * W);
            else
                EXPECT_NEAR(w, 0.75f * W, 0.5f);
        }
        EXPECT_EQ(g.m_ad_labels[1]->position(), g.m_btn_interstitial->position());
        EXPECT_EQ(g.m_ad_labels[2]->position(), g.m_btn_video->position());
        // A re-layout replaces the labels instead of piling them up.
        const LabelRef old = g.m_ad_labels[1];
        g.f_change_screen_elements_position_after_Ad_height_changed();
        EXPECT_EQ(old->parent(), nullptr);
        EXPECT_NE(g.m_ad_labels[1], old);
    }
}

TEST_F(Layout, EveryAdLabelTextIsDrawableInArial)
{
    const char* codes[] = {"en", "zh", "fr", "it", "de", "es", "nl", "ru", "ko", "ja",
                           "hu", "pt", "ar", "nb", "pl", "tr", "uk", "ro", "bg", "be"};
    std::string english = scene::adLabelText("en");
    for (const char* code : codes) {
        SCOPED_TRACE(code);
        const std::string text = scene::adLabelText(code);
        if (std::string(code) != "en") {
            EXPECT_NE(text, english);
        }
        EXPECT_TRUE(engine::Font::missingGlyphs("Arial", text).empty());
    }
    // Codes are matched whole, not by prefix.
    EXPECT_EQ(std::string(scene::adLabelText("d")), english);
    EXPECT_EQ(std::string(scene::adLabelText("deu")), english);
    EXPECT_EQ(std::string(scene::adLabelText("")), english);
}

// Window-size reports that must change nothing.
struct ResizeCase {
    const char* what;
    int w, h;  // -1: the current size
};

const ResizeCase kNoOpResizes[] = {
    {"same size", -1, -1},
    {"zero width", 0, 700},
    {"zero height", 800, 0},
    {"negative", -5, 700},
};

TEST_F(Layout, WindowSizeReportsThatChangeNothing)
{
    frames(kSettledFrames);
    HelloWorld& g = game();
    const engine::Size before = director().frameSize();
    for (const ResizeCase& c : kNoOpResizes) {
        SCOPED_TRACE(c.what);
        const float unit = g.m_unit;
        const LabelRef equals = g.m_lbl_equals;
        g.onWindowSizeChanged(c.w == -1 ? static_cast<int>(before.width) : c.w,
                              c.h == -1 ? static_cast<int>(before.height) : c.h);
        EXPECT_EQ(director().frameSize(), before);
        EXPECT_EQ(g.m_ad_h, 0);
        EXPECT_EQ(g.m_unit, unit);
        EXPECT_EQ(g.m_lbl_equals, equals);  // no re-layout rebuilt the labels
    }
}

TEST_F(Layout, WindowSizeReportBeforeTheSceneIsBuiltIsIgnored)
{
    frame();  // the loading screen only
    HelloWorld& g = game();
    ASSERT_LT(g.m_stage, 3);
    const engine::Size before = director().frameSize();
    g.onWindowSizeChanged(800, 600);
    EXPECT_EQ(director().frameSize(), before);
    EXPECT_EQ(g.m_ad_h, 0);
    EXPECT_EQ(g.m_unit, 0);
}

TEST_F(Layout, WindowResizeLaysTheSceneOutForTheNewSize)
{
    frames(kSettledFrames);
    HelloWorld& g = game();
    director().injectResize(1000, 600);
    frame();
    EXPECT_EQ(director().frameSize(), (engine::Size{1000, 600}));
    EXPECT_EQ(g.m_ad_h, 0);  // forced to 1, then settled in the same frame
    EXPECT_NEAR(g.m_unit, 600 / 20.2f, 1e-3f);
    EXPECT_GT(g.m_field_origin.x, 0);
    EXPECT_NEAR(g.m_btn_mode[4]->position().x + g.m_unit, 1000 - (1000 - 10 * g.m_unit) / 6, 1e-2f);
    // Every icon of the row and the photo banner take the new unit, not the
    // one they were made at.
    for (int i = 0; i <= 13; ++i) {
        if (i == 7) continue;  // the spare slot sits on no button
        ASSERT_TRUE(g.m_icon_row(i)) << i;
        EXPECT_FLOAT_EQ(g.m_icon_row(i)->scale(), g.m_ui_scale) << i;
    }
    ASSERT_TRUE(g.m_promo_banner);
    EXPECT_FLOAT_EQ(g.m_promo_banner->scale(), g.m_ui_scale * 512 / 227);
    // The child sees the new layout: the sound button is where it now stands.
    engine::Image img = captureFrame();
    EXPECT_EQ(img.width, 1000);
    EXPECT_TRUE(shown("m_btn_sound"));
}

// The ad-height check runs only in quiet frames.
struct QuietCase {
    const char* what;
    void (*disturb)(HelloWorld&);
};

const QuietCase kBusyFrames[] = {
    {"a sequence runs", [](HelloWorld& g) { g.m_anim_step = 5; }},
    {"the mode changes", [](HelloWorld& g) { g.m_mode = 2; }},
    {"the kind changes", [](HelloWorld& g) { g.m_exercise_kind = 1; }},
    {"a digit is held", [](HelloWorld& g) { g.m_pressed_digit = 3; }},
    {"a digit is previewed", [](HelloWorld& g) { g.m_pressed_digit_shown = 3; }},
};

TEST_F(Layout, AdHeightCheckWaitsForAQuietFrame)
{
    frames(kSettledFrames);
    HelloWorld& g = game();
    for (const QuietCase& c : kBusyFrames) {
        SCOPED_TRACE(c.what);
        const int mode = g.m_mode, kind = g.m_exercise_kind;
        g.m_ad_h = 1;
        g.m_ad_h__need_to_update_app_screen = 77;
        c.disturb(g);
        g.f_check_ad_height();
        EXPECT_EQ(g.m_ad_h, 1);
        EXPECT_EQ(g.m_ad_h__need_to_update_app_screen, 77);
        g.m_anim_step = 0;
        g.m_mode = mode;
        g.m_exercise_kind = kind;
        g.m_pressed_digit = g.m_pressed_digit_shown = 0;
        g.f_check_ad_height();
        EXPECT_EQ(g.m_ad_h, 0);
        EXPECT_EQ(g.m_ad_h__need_to_update_app_screen, 0);
    }
}
