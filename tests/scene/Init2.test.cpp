// Init2.test.cpp - the scene built on the second frame: every permanent node
// with its parent, z-order, scale and first look; settings and start sound;
// the standing state; the failure that ends the game.
#include "tests/support/GameFixture.h"

#include "engine/Audio.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Searched for as a part of the logged name, so a folder in front of it in the play log does not
// matter.
constexpr const char* kStartSound = "mp3/__snd__the_game_very_start.mp3";

// Scans the whole play log from its start. An entry of another kind for the same file does not
// count; it has to be a Play.
bool startSoundPlayed()
{
    for (const auto& e : engine::Audio::playLog())
        if (e.kind == engine::Audio::LogEntry::Play &&
            e.file.find(kStartSound) != std::string::npos)
            return true;
    return false;
}

// The scene is built on the second frame.
constexpr int kBuildFrames = 2;

class SceneBuilt : public GameFixture {
protected:
    // The base class goes first because it starts the game. The assertion then guards the test
    // bodies: when SetUp fails fatally, GoogleTest does not run the test, so no body works on a
    // half-built scene.
    void SetUp() override
    {
        GameFixture::SetUp();
        frames(kBuildFrames);
        ASSERT_EQ(game().m_stage, 3);
    }
};

// Names the formula that expectedScale() applies to a row, not a number, so the table holds for
// whatever window size the fixture uses.
enum Scale { kOne, kUi, kBall, kPromo, kArrow, kFitted };
// Marks rows whose z-order is left unchecked. It has to differ from every real z in the table, and
// 0 is a real one there.
constexpr int kAnyZ = -99999;
// Cannot be 0, because 0 is a real expectation for both fields that use it: hidden, and fully
// transparent.
constexpr int kAny = -1;

// The last two fields may be left out of a row and then stay unchecked. A row ending in "kUi, 0"
// expects a hidden node of any opacity; one ending in "kUi, kAny, 0" expects opacity 0 and says
// nothing of visibility.
struct NodeCase {
    const char* name;
    const char* parent;  // "layer" or a handle name
    int z;
    Scale scale;
    int visible = kAny;  // 0, 1 or kAny
    int opacity = kAny;
};

// Arrays are sampled, mostly by an early and a late element. The ball sprites are sampled in every
// row, because rows 0 and 1 hang under the outline node and rows 2 to 4 under the ball node with z
// 4, 3 and 2.
const NodeCase kNodes[] = {
    {"m_equation_node", "layer", 5000, kOne},
    {"m_button_panel", "layer", 190, kOne},
    {"m_btn_mode[0]", "m_button_panel", kAnyZ, kUi},
    {"m_btn_mode[4]", "m_button_panel", kAnyZ, kUi},
    {"m_btn_options", "layer", 7000, kUi},
    {"m_btn_exit", "layer", 7000, kUi},
    {"m_btn_tip", "m_button_panel", kAnyZ, kUi},
    {"m_btn_kind_digit", "m_button_panel", kAnyZ, kUi},
    {"m_btn_kind_sum", "m_button_panel", kAnyZ, kUi},
    {"m_btn_slower", "m_button_panel", kAnyZ, kUi},
    {"m_btn_faster", "m_button_panel", kAnyZ, kUi},
    {"m_btn_sound", "m_button_panel", kAnyZ, kUi},
    {"m_btn_share", "layer", 8002, kUi},
    {"m_btn_stats_clear", "layer", 7000, kUi, 0},
    {"m_btn_digit[1]", "m_button_panel", kAnyZ, kBall},
    {"m_btn_digit[9]", "m_button_panel", kAnyZ, kBall},
    {"m_press_wheels[0]", "layer", 4000, kBall},
    {"m_press_wheels[1]", "layer", 4000, kBall},
    {"m_press_arms[0]", "layer", 100, kOne},
    {"m_press_arms[1]", "layer", 100, kOne},
    {"m_press_arm_segments[0][0]", "m_press_arms[0]", kAnyZ, kBall},
    {"m_press_arm_segments[1][4]", "m_press_arms[1]", kAnyZ, kBall},
    {"m_arrow", "layer", 4000, kArrow, 1},
    {"m_pads[0]", "layer", 30, kBall, 0},
    {"m_pads[1]", "layer", 31, kBall, 0},
    {"m_wrong_mark", "layer", 5000, kUi, 0, 100},
    {"m_right_mark", "layer", 5000, kUi, 0},
    {"m_wrong_mark2", "layer", 5050, kUi, 0},
    {"m_right_big", "layer", 5050, kUi, 0},
    {"m_mode_icons[0]", "layer", 1010, kUi},
    {"m_mode_icons[4]", "layer", 1010, kUi},
    {"m_exit_icon", "layer", 7000, kUi},
    {"m_icon_spare", "layer", 1010, kOne},
    {"m_kind_digit_icon", "layer", 1010, kUi},
    {"m_kind_sum_icon", "layer", 1010, kUi},
    {"m_slower_icon", "layer", 190, kUi},
    {"m_faster_icon", "layer", 190, kUi},
    {"m_share_icon", "layer", 7000, kUi},
    {"m_stats_clear_icon", "layer", 7000, kUi, 0},
    {"m_exit_w2_icon", "layer", 7000, kUi, 0, 120},
    {"m_hand_move_flyer", "layer", 8000, kUi, 0},
    {"m_hand_touch_flyer", "layer", 8000, kUi, 0},
    {"m_hand_touch_icon", "layer", 7000, kUi, kAny, 0},
    {"m_hand_move_icon", "layer", 7000, kUi, kAny, 0},
    {"m_promo_banner", "layer", 10010, kPromo, 0},
    {"m_speaker_icon", "layer", 190, kUi},
    {"m_options_icon", "layer", 7000, kUi},  // above its button, not under it
    {"m_progress_node", "layer", 9500, kOne, 1},
    {"m_progress_center", "m_progress_node", 20, kFitted},
    {"m_progress_segments[3]", "m_progress_node", 20, kFitted},
    {"m_ball_node", "layer", 7010, kOne},
    {"m_outline_node", "layer", 200, kOne, kAny, 10},
    {"m_ball_sprites[0][1]", "m_outline_node", 0, kBall},
    {"m_ball_sprites[1][11]", "m_outline_node", 0, kBall},
    {"m_ball_sprites[2][5]", "m_ball_node", 4, kBall},
    {"m_ball_sprites[3][1]", "m_ball_node", 3, kBall},
    {"m_ball_sprites[4][11]", "m_ball_node", 2, kBall},
};

// Takes the unit scales from the running game, so it checks which scale a node got, not whether
// the scale itself is right. The node is needed for kFitted alone, whose result depends on the
// node's own width.
float expectedScale(Scale s, const HelloWorld& g, const engine::Node& n)
{
    switch (s) {
        case kUi:
            return g.m_ui_scale;
        case kBall:
            return g.m_ball_scale;
        case kPromo:
            // Evaluated from left to right in floating point. With 512 / 227 grouped first,
            // integer division would give 2 in place of about 2.256.
            return g.m_ui_scale * 512 / 227;
        case kArrow:
            return 1.3f * 0.8f * g.m_ui_scale;  // the digit exercise's larger "="
        // Makes the node as wide as the shorter side of the visible area: at 540 x 960 an image
        // 1080 wide would get 540 / 1080 = 0.5.
        case kFitted: {
            const engine::Size vis = engine::Director::getInstance()->visibleSize();
            return std::min(vis.width, vis.height) / n.contentSize().width;
        }
        case kOne:
            break;
    }
    return 1.0f;
}

}  // namespace

// A missing node or parent ends the whole test, since the lines after it dereference the pointer.
// The other checks let the loop go on, so one run reports every wrong value up to that point, each
// with its row's name.
TEST_F(SceneBuilt, EveryPermanentNodeHasItsParentZOrderScaleAndFirstLook)
{
    HelloWorld& g = game();
    for (const NodeCase& c : kNodes) {
        SCOPED_TRACE(c.name);
        engine::Node* n = node(c.name);
        ASSERT_NE(n, nullptr);
        // "layer" stands for the game object itself; any other parent is looked up by its handle
        // name just as the node is.
        engine::Node* parent =
            std::string(c.parent) == "layer" ? static_cast<engine::Node*>(&g) : node(c.parent);
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(n->parent(), parent);
        if (c.z != kAnyZ) {
            EXPECT_EQ(n->localZOrder(), c.z);
        }
        EXPECT_NEAR(n->scale(), expectedScale(c.scale, g, *n), 1e-5f);
        // kAny has to be sorted out first: compared with 1 it would read as "hidden".
        if (c.visible != kAny) {
            EXPECT_EQ(n->isVisible(), c.visible == 1);
        }
        if (c.opacity != kAny) {
            EXPECT_EQ(n->opacity(), c.opacity);
        }
    }
}

// Both values are fixed by the images and the slot number, not by the screen size, so they can be
// checked without any unit.
TEST_F(SceneBuilt, ArmLengthAndProgressSegmentsComeFromTheirImages)
{
    HelloWorld& g = game();
    ASSERT_TRUE(g.m_press_arm_segments[0][0]);
    // The raw height of the image, before m_ball_scale is applied; code that places the segments
    // has to multiply by the scale itself.
    EXPECT_EQ(g.m_press_arm_len, g.m_press_arm_segments[0][0]->contentSize().height);
    EXPECT_GT(g.m_press_arm_len, 1.0f);
    for (int j = 0; j < 10; ++j) {
        ASSERT_TRUE(g.m_progress_segments[j]);
        // Ten segments share the full circle, 36 degrees each: segment 3 stands at 108 and segment
        // 9 at 324.
        EXPECT_FLOAT_EQ(g.m_progress_segments[j]->rotation(), j * 36.0f);
    }
    // The ball sprites of every row exist for slots 1..11 and none for 0.
    for (int r = 0; r < 5; ++r) {
        // Slot 0 holds a null reference in each row, so a loop over a row has to start at 1.
        EXPECT_FALSE(g.m_ball_sprites[r][0]);
        for (int k = 1; k <= 11; ++k) EXPECT_TRUE(g.m_ball_sprites[r][k]) << r << "," << k;
    }
}

TEST_F(SceneBuilt, ArrowStandsWhereTheEqualsSignIsAndIsDrawn)
{
    ASSERT_TRUE(runStartUp());  // the progress indicator no longer covers it
    HelloWorld& g = game();
    EXPECT_EQ(g.m_bl_arrow_for_equals, 1);
    EXPECT_TRUE(shown("m_arrow"));
    EXPECT_FALSE(shown("m_lbl_equals"));
    ASSERT_TRUE(g.m_arrow && g.m_lbl_equals);
    // The hidden label still carries the position of the sign, which is why the arrow can be
    // compared with it exactly.
    EXPECT_EQ(g.m_arrow->position(), g.m_lbl_equals->position());

    // The child sees the brown arrow there, not the background.
    engine::Image img = captureFrame();
    const engine::Vec2 c = centreOf("m_arrow");
    const engine::Color4B px = img.at(static_cast<int>(c.x), static_cast<int>(c.y));
    // Three upper limits pass any dark brown and fail as soon as one channel is lighter, so a
    // slightly different edge or filter does not matter.
    EXPECT_LT(px.r, 160);
    EXPECT_LT(px.g, 120);
    EXPECT_LT(px.b, 80);
}

TEST_F(SceneBuilt, StandingStateAndFirstExercise)
{
    HelloWorld& g = game();
    EXPECT_EQ(g.m_bl_bonuses_unlimited, 1);
    EXPECT_EQ(g.m_touch_bonus_count, 9999999);
    EXPECT_EQ(g.m_move_bonus_count, 9999999);
    EXPECT_EQ(g.m_bl_banner_hidden_always, 1);
    EXPECT_EQ(g.m_bl_banner_on, 0);
    EXPECT_EQ(g_banner_box_y, 0);
    EXPECT_EQ(g.m_boxes_to_load, 57);
    // The index may differ from run to run as far as this test cares; it is held to 0..8 and no
    // single value is expected.
    EXPECT_EQ(g.m_font_index >= 0 && g.m_font_index <= 8, true);
    EXPECT_EQ(g.m_speed_factor, 1.0f);
    EXPECT_EQ(g.m_gift_serial, 5);  // the ground and the dog of both sets
    EXPECT_EQ(g.m_bl_fall_active, 1);
    // The first exercise: a digit exercise of 1 or 2 in mode 0.
    EXPECT_EQ(g.m_mode, 0);
    EXPECT_EQ(g.m_exercise_kind, 0);
    // Either answer is accepted, and the value is printed on failure because the range alone would
    // not tell what was drawn.
    EXPECT_TRUE(g.m_right_answer == 1 || g.m_right_answer == 2) << g.m_right_answer;
    // The ad strip is hidden for good.
    if (g.m_ad_area) {
        EXPECT_FALSE(g.m_ad_area->isVisible());
    }
    if (g.m_ad_background) {
        EXPECT_FALSE(g.m_ad_background->isVisible());
    }

    // The layout forced by m_ad_h = 1 settles at 0 on the first quiet frame.
    EXPECT_EQ(g.m_ad_h, 1);
    EXPECT_EQ(g.m_field_bottom_y, 1);
    frame();
    EXPECT_EQ(g.m_ad_h, 0);
    EXPECT_EQ(g.m_field_bottom_y, 0);
}

// The checks fit 127 + 127 * sin(2 * pi * i / 512): 127 at entry 0, 254 at 128 and 0 at 384.
// Exactly 512 entries are read, so the table may not be shorter.
TEST_F(SceneBuilt, PulseTableIsOneSinePeriodOverBytes)
{
    const int* p = game().m_pulse_table;
    EXPECT_EQ(p[0], 127);
    EXPECT_EQ(*std::max_element(p, p + 512), 254);
    EXPECT_EQ(*std::min_element(p, p + 512), 0);
    EXPECT_GT(p[128], 250);  // a quarter period: the top
    EXPECT_LT(p[384], 5);    // three quarters: the bottom
}

TEST_F(SceneBuilt, PixelTexturesDrawTheirColours)
{
    HelloWorld& g = game();
    ASSERT_TRUE(g.m_tex_options_back && g.m_tex_gradient && g.m_tex_stats_back &&
                g.m_tex_creators_back);
    EXPECT_EQ(g.m_tex_gradient->width(), 2);
    EXPECT_EQ(g.m_tex_gradient->height(), 512);
    EXPECT_EQ(g.m_tex_options_back->width(), 2);

    // Stretch each over the whole window on top of everything and look.
    const engine::Size vis = director().visibleSize();
    // Scales each axis on its own: on a 540 x 960 window a texture of 2 x 512 is stretched by 270
    // and 1.875. The z-order lies far above the highest in kNodes, 10010, so nothing of the scene
    // covers the sprite.
    auto cover = [&](const TextureRef& tex) {
        SpriteRef s = engine::Sprite::createWithTexture(tex);
        s->setScale(vis.width / tex->width(), vis.height / tex->height());
        s->setPosition(vis.width / 2, vis.height / 2);
        g.addChild(s, 1000000);
        return s;
    };
    SpriteRef solid = cover(g.m_tex_stats_back);
    engine::Image img = captureFrame();
    EXPECT_EQ(img.at(10, 10), (engine::Color4B{208, 207, 153, 255}));
    // Taken off before the next cover, so that each capture shows one texture over the bare scene.
    solid->removeFromParent();

    solid = cover(g.m_tex_options_back);
    img = captureFrame();
    EXPECT_EQ(img.at(20, 500), (engine::Color4B{208, 190, 149, 255}));
    solid->removeFromParent();

    // The gradient: the bottom half (rows 256..511) is opaque, the top row clear.
    const engine::Image before = captureFrame();
    SpriteRef grad = cover(g.m_tex_gradient);
    img = captureFrame();
    // Five rows above the lower edge. In a capture 960 high that is row 955, which falls on
    // texture row 509, well inside the opaque half.
    const int bottom = img.height - 5;
    EXPECT_EQ(img.at(5, bottom), (engine::Color4B{208, 207, 153, 255}));
    const engine::Color4B top = img.at(5, 0), under = before.at(5, 0);
    // Where the gradient is clear the scene shows through, so the pixel is compared with the same
    // one captured without the cover. Two steps of tolerance leave room for rounding in the
    // blending.
    EXPECT_NEAR(top.r, under.r, 2);
    EXPECT_NEAR(top.g, under.g, 2);
}

TEST_F(GameFixture, OptionsButtonStaysHiddenUntilStartUpEnds)
{
    frames(kBuildFrames);
    EXPECT_FALSE(shown("m_btn_options"));
    // With the two frames above this makes 62, so the button is shown to wait for the end of the
    // start-up and not just for the scene to be built.
    frames(60);  // sounds still preloading
    EXPECT_FALSE(shown("m_btn_options"));
    ASSERT_TRUE(runStartUp());
    EXPECT_TRUE(shown("m_btn_options"));
}

// Settings read at construction.
class SceneSettings : public GameFixture {
protected:
    // Set in the constructor because that runs before SetUp. The game is then not started there,
    // and each test can prepare settings or resources first and call startGame() itself.
    SceneSettings() { config.start = false; }
};

TEST_F(SceneSettings, FirstStartHasSoundOnAndNoAdsShown)
{
    ASSERT_TRUE(startGame());
    frames(kBuildFrames);
    EXPECT_EQ(game().m_sound_on, 1);
    EXPECT_EQ(g__Ad_shown_times, 0);
    EXPECT_TRUE(startSoundPlayed());
}

TEST_F(SceneSettings, StoredSoundOffAndAdCountAreRead)
{
    // Stored before startGame(), because the values are read while the game is constructed; a
    // later change would not reach m_sound_on or the ad count.
    engine::Settings::instance().setBool("sound", false);
    engine::Settings::instance().setInt("asts", 7);
    ASSERT_TRUE(engine::Settings::instance().flush());
    ASSERT_TRUE(startGame());
    frames(kBuildFrames);
    EXPECT_EQ(game().m_sound_on, 0);
    EXPECT_EQ(g__Ad_shown_times, 7);
    // The stored switch silences the start sound too, and the speaker icon shows the crossed
    // picture from the first look on.
    EXPECT_FALSE(startSoundPlayed());
    ASSERT_TRUE(game().m_speaker_icon && game().m_speaker_icon->texture());
    const std::string path = game().m_speaker_icon->texture()->path();
    EXPECT_NE(path.find("speaker_no.png"), std::string::npos) << path;
}

TEST_F(SceneSettings, MissingFontsStopTheConstructionAndEndTheGame)
{
    config.resourceRoot = resourceRootWithout({"ttf"});
    ASSERT_TRUE(startGame());
    frames(kBuildFrames);
    HelloWorld& g = game();
    // A finished build would have reached stage 3. The handles below show how far it got: what was
    // made before the fonts exists, what comes after is still null.
    EXPECT_EQ(g.m_stage, 2);
    EXPECT_EQ(g_exiting, 1);
    EXPECT_TRUE(g.m_equation_node);  // made before the font step
    EXPECT_FALSE(g.m_button_panel);  // never reached
    EXPECT_FALSE(g.m_lbl_equals);
    // The exit states end the game two frames later.
    frames(3);
    EXPECT_FALSE(gameRunning());
}
