// Every resource the game names must exist, decode and have the size its scaling
// expects; every font must draw every glyph the game writes with it.
#include "engine/Audio.h"
#include "engine/Files.h"
#include "engine/Font.h"
#include "engine/Log.h"
#include "engine/Texture.h"

#include "tests/AdTexts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Shares one resource setup among all tests here. They only read files, so none depends on another
// having run first.
class Resources : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, not before each one.
    static void SetUpTestSuite()
    {
        engine::setLogQuiet(true);
        // The checkout to check: the test's environment may name another one.
        const char* dir = std::getenv("TALLYVOX_SOURCE_DIR");
        // An unset or empty variable falls back to the macro of the same name, a path fixed when
        // the test was built. The quoted name in getenv is a plain string, which the preprocessor
        // leaves alone.
        engine::Files::setResourceRoot(dir && *dir ? dir : TALLYVOX_SOURCE_DIR);
        // Drops search paths set earlier, so that a file absent from res cannot be found somewhere
        // else and pass.
        engine::Files::clearSearchPaths();
        engine::Files::addSearchPath("res");
    }
};

// Lists codepoints for a failure message, each with a space before it, so the caller can write
// "lacks" right in front. A question mark gives " U+003F"; codepoints above FFFF simply take more
// digits. An empty input gives an empty string.
std::string hex(const std::u32string& codepoints)
{
    std::string out;
    // Holds the longest result: the four characters of " U+" and the terminator leave ample room
    // for eight hex digits.
    char buf[16];
    for (char32_t c : codepoints) {
        std::snprintf(buf, sizeof buf, " U+%04X", static_cast<unsigned>(c));
        out += buf;
    }
    return out;
}

// Pictures by the name the game loads them with, and their pixel size. One unit
// is 512 px (balls, pads, digit buttons, press parts); buttons and icons become
// two units and share the 512 canvas. 0 means any size.
struct Picture {
    const char* name;
    // Each side is checked on its own, so a picture may fix its width and leave its height open.
    int width, height;
};

// Only pictures listed here are checked, so one newly used by the game needs its own entry. Where
// a height is 0, as for the two tree parts, PictureSetsPairTheirCanvases still demands that the
// parts match each other.
const Picture kPictures[] = {
    {"b_u.png", 512, 512},
    {"b_s.png", 512, 512},
    {"b_s_red.png", 512, 512},
    {"512.png", 512, 512},
    {"b_fbp2_u.png", 512, 512},
    {"b_fbp2_s.png", 512, 512},
    {"b_transparent_u.png", 512, 512},
    {"sm_u.png", 512, 512},
    {"sm_s3.png", 512, 512},
    {"flower.png", 512, 512},
    {"tree_head.png", 512, 0},
    {"tree.png", 512, 0},
    {"arrow.png", 512, 512},
    {"pad1.png", 512, 512},
    {"pad2.png", 512, 512},
    {"wrong.png", 512, 512},
    {"right.png", 512, 512},
    {"right_big.png", 512, 512},
    {"mode0.png", 512, 512},
    {"mode1.png", 512, 512},
    {"mode2.png", 512, 512},
    {"mode3.png", 512, 512},
    {"mode4.png", 512, 512},
    {"exit_.png", 512, 512},
    {"exit_w2.png", 512, 512},
    {"empty.png", 512, 512},
    {"m_n.png", 512, 512},
    {"m_p.png", 512, 512},
    {"speed_slower.png", 512, 512},
    {"speed_faster.png", 512, 512},
    {"clear_stat.png", 512, 512},
    {"hand_move.png", 512, 512},
    {"hand_touch.png", 512, 512},
    {"no_gifts.png", 512, 512},
    {"Tallyvox_ad_banner_800x227.png", 800, 227},
    {"center.png", 512, 512},
    {"pental.png", 512, 512},
    {"dots_contur.png", 512, 512},
    {"ball_gray_middle.png", 512, 512},
    {"ball_gray_dark.png", 512, 512},
    {"ball_gray_light.png", 512, 512},
    {"speaker.png", 512, 512},
    {"speaker_no.png", 512, 512},
    {"ad_star.png", 512, 512},
    {"ad_star_stat.png", 512, 512},
    {"stat_pod_3.png", 0, 0},
    {"v.png", 512, 512},
    {"x.png", 512, 512},
    {"clock.png", 512, 512},
    {"touch4.png", 512, 512},
    {"tip.png", 512, 512},
    {"icon_new.png", 512, 512},
    {"stalk_green.png", 0, 0},
    {"stalk_red.png", 0, 0},
    {"stalk_blue.png", 0, 0},
    {"stalk_yellow.png", 0, 0},
    {"stats.png", 512, 512},
    {"film.png", 512, 512},
    {"film_grey.png", 512, 512},
    {"banner_yx_2.png", 512, 512},
    {"interstitial.png", 512, 512},
};

TEST_F(Resources, PicturesDecodeAtTheirSize)
{
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.name);
        auto tex = engine::Texture::fromFile(p.name);
        // Stops the whole test at the first picture that fails to load, since tex is used right
        // below; pictures after it in the table are not looked at in that run.
        ASSERT_TRUE(tex) << p.name << " is missing or does not decode";
        // A 0 in the table skips the comparison for that side.
        if (p.width) {
            EXPECT_EQ(tex->width(), p.width) << p.name;
        }
        if (p.height) {
            EXPECT_EQ(tex->height(), p.height) << p.name;
        }
    }
}

// Compares pictures with each other instead of with fixed numbers, so a set may be redrawn at
// another size as long as all its parts change together.
TEST_F(Resources, PictureSetsPairTheirCanvases)
{
    // The two pads swap in place, the arm segments stack by one height, and the
    // ring segments are turned about a shared centre: each pair shares a canvas.
    const std::pair<const char*, const char*> pairs[] = {
        {"pad1.png", "pad2.png"},
        {"tree_head.png", "tree.png"},
        {"pental.png", "center.png"},
        {"b_u.png", "b_s.png"},
        {"sm_u.png", "sm_s3.png"},
        {"stalk_green.png", "stalk_red.png"},
        {"stalk_green.png", "stalk_blue.png"},
        {"stalk_green.png", "stalk_yellow.png"},
    };
    // The green stalk is compared with each of the other three, which makes all four equal without
    // testing every combination.
    for (auto [a, b] : pairs) {
        auto ta = engine::Texture::fromFile(a);
        auto tb = engine::Texture::fromFile(b);
        // Both must be loaded before either is asked for its size.
        ASSERT_TRUE(ta && tb) << a << " / " << b;
        EXPECT_EQ(ta->width(), tb->width()) << a << " / " << b;
        EXPECT_EQ(ta->height(), tb->height()) << a << " / " << b;
    }
    // Nine-slice images need three slices each way.
    for (const char* n : {"b_u.png", "b_s.png", "sm_u.png", "sm_s3.png", "stalk_green.png"}) {
        // One green stalk is enough here, because the pairs above already hold the other colours
        // to its size.
        auto t = engine::Texture::fromFile(n);
        ASSERT_TRUE(t) << n;
        // Three pixels is the least that leaves one for each slice: left, middle and right, and
        // likewise from top to bottom.
        EXPECT_GE(t->width(), 3) << n;
        EXPECT_GE(t->height(), 3) << n;
    }
}

TEST_F(Resources, FiftySevenGiftBoxesRoughlySquare)
{
    char name[999];
    for (int r = 1; r <= 57; ++r) {
        // The number is padded to two digits, so the names run from b/01.png to b/57.png.
        std::snprintf(name, sizeof name, "b/%02d.png", r);
        auto tex = engine::Texture::fromFile(name);
        ASSERT_TRUE(tex) << name << " is missing or does not decode";
        // The cast makes this a floating-point division; in integers a picture of 300 by 400 would
        // give 0.
        const double aspect = double(tex->width()) / tex->height();
        // Both limits are exclusive, so the widest and tallest shapes are just short of 4:3. A box
        // of 300 by 400 gives exactly 0.75 and fails, and one of 400 by 300 gives 1.333 and fails
        // the check below.
        EXPECT_GT(aspect, 0.75) << name;
        EXPECT_LT(aspect, 1.33) << name;
    }
}

TEST_F(Resources, GiftPicturesShareOneCanvasPerSet)
{
    // [category][group] = items, as the gift catalogue is built.
    const std::vector<std::vector<int>> shape = {{1}, {1}, {1}, {6, 6, 6}, {6, 6, 6}, {0}, {0}};
    char name[128];
    for (int set = 0; set < 2; ++set) {
        // Reset for each set, so the two sets may use different canvases.
        int count = 0, w = 0, h = 0;
        for (int c = 0; c < int(shape.size()); ++c)
            for (int g = 0; g < int(shape[c].size()); ++g)
                for (int i = 0; i < shape[c][g]; ++i) {
                    // Set 1, category 3, group 2, item 5 becomes res/g/1/3/2/5.png; all four
                    // numbers start at 0.
                    std::snprintf(name, sizeof name, "res/g/%d/%d/%d/%d.png", set, c, g, i);
                    auto tex = engine::Texture::fromFile(name);
                    ASSERT_TRUE(tex) << name << " is missing or does not decode";
                    // The first picture of a set fixes the canvas for the others. The counter goes
                    // up for each picture, whether or not it is the first.
                    if (count++ == 0) {
                        w = tex->width();
                        h = tex->height();
                    }
                    EXPECT_EQ(tex->width(), w) << name;
                    EXPECT_EQ(tex->height(), h) << name;
                }
        // Guards the table above: a changed shape would otherwise alter, without notice, how many
        // pictures are checked.
        EXPECT_EQ(count, 39) << "set " << set;
        // Open gifts all stay in memory: keep the canvas moderate.
        EXPECT_LE(w * h, 1024 * 1024) << "set " << set;
    }
}

// Every file the sound catalogue plays or preloads, and the start sound.
const char* const kSounds[] = {
    "mp3/__snd__the_game_very_start.mp3",
    "mp3/__snd__mode_0____010__pad_goes_to_pos.mp3",
    "mp3/__snd__mode_0____020__ball_goes_to_fall_pos.mp3",
    "mp3/__snd__mode_0____030__ball_falls_down.mp3",
    "mp3/__snd__mode_0____040__press_pushes_ball_right.mp3",
    "mp3/"
    "__snd__mode_0____050__press_pushes_ball_right_short_then_back_preventing_digit_fall_down.mp3",
    "mp3/__snd__mode_0____060__press_goes_back_to_left.mp3",
    "mp3/__snd__mode_01___065__digit_falls_down.mp3",
    "mp3/__snd__mode_0____070__press_rises.mp3",
    "mp3/__snd__mode_0____080__tips_mode_selected_next_digit_color.mp3",
    "mp3/__snd__mode_0____090__digit_goes_back_from_pad_to_its_pos.mp3",
    "mp3/__snd__mode_0____110__pad_goes_1_step_right.mp3",
    "mp3/__snd__mode_0____100__pad_goes_1_step_up.mp3",
    "mp3/__snd__mode_01___120__pad_changes_color_to_white.mp3",
    "mp3/__snd__mode_01___130__balls_flyes_right_up.mp3",
    "mp3/__snd__mode_01___140__digit_flyes_up_to_end_pos.mp3",
    "mp3/__snd__mode_012__150__balls_flyes_up_to_end_pos.mp3",
    "mp3/__snd__mode_012__160__ball_changes_its_color_to_gray.mp3",
    "mp3/__snd__mode_01___170__ball_appears_after_gray_The_end_1.mp3",
    "mp3/__snd__mode_01___170__ball_appears_after_gray_The_end_2.mp3",
    "mp3/__snd__mode_12___010__balls_goes_to_fall_pos.mp3",
    "mp3/__snd__mode_1____020__selected_digit_color_by_tip.mp3",
    "mp3/__snd__mode_1____030__press_pushes_left.mp3",
    "mp3/__snd__mode_1____040__balls_been_pushed_by_press.mp3",
    "mp3/__snd__mode_1____050__balls_falls_down.mp3",
    "mp3/__snd__mode_1____053__balls_hits.mp3",
    "mp3/__snd__mode_1____055__balls_springs_out.mp3",
    "mp3/__snd__mode_1____060__digit_pushed_on_pad.mp3",
    "mp3/__snd__mode_1____080__press_goes_back_to_right.mp3",
    "mp3/__snd__mode_2____020__balls_falls_down_before_fist_line.mp3",
    "mp3/__snd__mode_2____030__last_ball_jumps_up.mp3",
    "mp3/__snd__mode_2____040__last_ball_hits__good.mp3",
    "mp3/__snd__mode_2____050__last_ball_hits__bad.mp3",
    "mp3/__snd__mode_2____065__digit_changes_color_to_proper.mp3",
    "mp3/t.mp3",
    "mp3/t0.mp3",
    "mp3/t1.mp3",
    "mp3/t2.mp3",
    "mp3/__snd__ticking.mp3",
    "mp3/__snd__Statistics_show_bgn.mp3",
    "mp3/__snd__Statistics_hide_bgn.mp3",
    "mp3/__snd__Statistics_clean_choosen.mp3",
    "mp3/__snd__mode_changes_to_0.mp3",
    "mp3/__snd__mode_changes_to_1.mp3",
    "mp3/__snd__mode_changes_to_2.mp3",
    "mp3/__snd__mode_changes_from_2_to_01.mp3",
    "mp3/__snd__mode_changes_to_3.mp3",
    "mp3/__snd__mode_changes_to_4.mp3",
    "mp3/__snd__click_on_Equal.mp3",
    "mp3/__snd__click_on_Arrow.mp3",
    "mp3/__snd__bonus_color_touch__get.mp3",
    "mp3/__snd__bonus_color_touch__lost_used.mp3",
    "mp3/__snd__bonus_color_move___get.mp3",
    "mp3/__snd__bonus_color_move___lost_used.mp3",
    "mp3/__snd__mode_012__010__on_win__long.mp3",
    "mp3/__snd__mode_012__010__on_loose__long1.mp3",
    "mp3/__snd__mode_012__010__on_loose__long2.mp3",
    "mp3/__snd__mode_34___010__on_win.mp3",
    "mp3/__snd__mode_34___010__on_loose.mp3",
    "mp3/smex1.mp3",
    "mp3/smex2.mp3",
    "mp3/4ix1.mp3",
    "mp3/4ix2.mp3",
    "mp3/__snd__new_game_switched_to_digit.mp3",
    "mp3/__snd__new_game_selected_digit.mp3",
    "mp3/__snd__new_game_switched_to_sum.mp3",
    "mp3/__snd__new_game_selected_sum.mp3",
    "mp3/__snd__digit_some_choosed.mp3",
    "mp3/__snd__falling_boxes_sound.mp3",
};

TEST_F(Resources, SoundsDecode)
{
    // No object is used after the check, so the loop can go on after a failure and name every bad
    // sound in one run.
    for (const char* file : kSounds)
        EXPECT_TRUE(engine::Audio::canDecode(file)) << file << " is missing or does not decode";
}

// The digit fonts draw the digits, the equation and the debug overlay's lines.
TEST_F(Resources, DigitFontsHaveEveryGlyph)
{
    char file[88];
    // Nine fonts, ttf/0.ttf to ttf/8.ttf.
    for (int i = 0; i <= 8; ++i) {
        std::snprintf(file, sizeof file, "ttf/%d.ttf", i);
        // Comes before the glyph check, so an absent font is reported as a missing file and not as
        // a font without glyphs.
        ASSERT_FALSE(engine::Font::resolve(file).empty()) << file << " is missing";
        // The first text covers the digits and the equation, the second the overlay's lines.
        for (const char* text : {"0123456789+=?", "def: d1: r: s: b= dh: . -"}) {
            const std::u32string missing = engine::Font::missingGlyphs(file, text);
            // Names the font and the codepoints it lacks; a font without the question mark would
            // be reported with U+003F.
            EXPECT_TRUE(missing.empty()) << file << " lacks" << hex(missing);
        }
    }
}

using testdata::kAdTexts;  // the ad labels, drawn in "Arial" and its fallbacks

TEST_F(Resources, SystemFontsDrawTheAdLabelsAndStatistics)
{
    // Shipped with the game: the engine's last resort, the machine's own fonts,
    // would hide a missing file here.
    for (const char* file :
         {"fonts/Arial.ttf", "fonts/Arial Bold.ttf", "fonts/fallback/wqy-microhei.ttc",
          "fonts/fallback/NotoSansArabic-Regular.ttf", "fonts/fallback/NotoSansArabic-Bold.ttf",
          "fonts/fallback/NotoSans-Regular.ttf"})
        EXPECT_TRUE(engine::Files::exists(file)) << file << " is missing";
    // Here the fonts are asked for by name, not by path. If a name leads to no font at all, the
    // glyph checks below would only repeat that failure for each text, so the test stops.
    ASSERT_FALSE(engine::Font::resolve("Arial").empty()) << "no stand-in for Arial";
    ASSERT_FALSE(engine::Font::resolve("Arial Bold").empty()) << "no stand-in for Arial Bold";
    for (const char* text : kAdTexts) {
        // The whole label is checked in one call, and the message gives the label beside the
        // codepoints, since the codepoints alone would not show which text is affected.
        const std::u32string missing = engine::Font::missingGlyphs("Arial", text);
        EXPECT_TRUE(missing.empty()) << "Arial lacks" << hex(missing) << " for \"" << text << "\"";
    }
    // Statistics lines: counts, percentages, durations and the group titles.
    const std::u32string missing =
        engine::Font::missingGlyphs("Arial Bold", "0123456789 / = .:% b=  a+b=  ");
    // The bold font is checked on its own text, because a glyph present in the regular font says
    // nothing about the bold one.
    EXPECT_TRUE(missing.empty()) << "Arial Bold lacks" << hex(missing);
}

TEST_F(Resources, MissingFilesAreReported)
{
    // The checks above would pass on an engine that finds everything.
    EXPECT_FALSE(engine::Texture::fromFile("no_such_picture.png"));
    // SoundsDecode relies on this false for a file that is not there.
    EXPECT_FALSE(engine::Audio::canDecode("mp3/no_such_sound.mp3"));
    // A font that cannot be loaded must report its text as missing. An empty result would look the
    // same as a font that has every glyph.
    EXPECT_FALSE(engine::Font::missingGlyphs("ttf/no_such_font.ttf", "1").empty());
}

}  // namespace
