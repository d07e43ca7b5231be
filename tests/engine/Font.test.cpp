// Fonts: name resolution, glyph fallback over the ad texts, shaping and
// right-to-left order, line alignment.
#include "engine/Font.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "tests/AdTexts.h"
#include "tests/engine/ShippedResources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

using testdata::kAdTexts;

class FontTest : public enginetest::ShippedResources {
protected:
    static bool hasFallbackFolder()
    {
        return fs::is_directory(fs::path(TALLYVOX_SOURCE_DIR) / "res/fonts/fallback");
    }
};

int alphaAt(const Image& img, int x, int y)
{
    return img
        .rgba[(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) *
                  4 +
              3];
}

// Total ink of each column of the image.
std::vector<long> columnInk(const Image& img)
{
    std::vector<long> ink(static_cast<size_t>(img.width), 0);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) ink[static_cast<size_t>(x)] += alphaAt(img, x, y);
    return ink;
}

// First and last inked column of rows [y0, y1); {-1, -1} when blank.
std::pair<int, int> inkSpan(const Image& img, int y0, int y1)
{
    int first = -1, last = -1;
    for (int x = 0; x < img.width; ++x)
        for (int y = y0; y < y1; ++y)
            if (alphaAt(img, x, y) > 64) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

// How far part's ink profile is from whole's columns starting at offset,
// per unit of part's ink (0 = identical).
double mismatch(const std::vector<long>& whole, const std::vector<long>& part, int offset)
{
    double diff = 0, total = 0;
    for (size_t i = 0; i < part.size(); ++i) {
        long w =
            offset + static_cast<long>(i) >= 0 && offset + i < whole.size() ? whole[offset + i] : 0;
        diff += std::abs(static_cast<double>(w - part[i]));
        total += static_cast<double>(part[i]);
    }
    return total > 0 ? diff / total : 1e9;
}

}  // namespace

TEST_F(FontTest, ResolvesSystemNamesFilesAndPaths)
{
    std::string arial = Font::resolve("Arial"), bold = Font::resolve("Arial Bold");
    ASSERT_FALSE(arial.empty());
    ASSERT_FALSE(bold.empty());
    EXPECT_NE(arial, bold);
    if (fs::exists(fs::path(TALLYVOX_SOURCE_DIR) / "res/fonts/Arial.ttf")) {
        EXPECT_EQ(fs::path(arial).filename(), "Arial.ttf");
        EXPECT_EQ(fs::path(bold).filename(), "Arial Bold.ttf");
    }
    EXPECT_TRUE(Font::isUsable("Arial"));
    if (fs::exists(fs::path(TALLYVOX_SOURCE_DIR) / "res/ttf/0.ttf")) {
        EXPECT_EQ(fs::path(Font::resolve("ttf/0.ttf")),
                  fs::path(TALLYVOX_SOURCE_DIR) / "res/ttf/0.ttf");
    }
    EXPECT_EQ(Font::resolve(arial), arial);  // a path is its own name
    EXPECT_EQ(Font::resolve("No Such Font"), "");
    EXPECT_FALSE(Font::isUsable("ttf/none.ttf"));
    EXPECT_TRUE(m_log.empty());  // the label that wanted the font logs
}

TEST_F(FontTest, AdTextsHaveNoMissingGlyphs)
{
    if (!hasFallbackFolder()) GTEST_SKIP() << "res/fonts/fallback not built yet";
    for (const char* font : {"Arial", "Arial Bold"}) {
        for (const char* text : kAdTexts) {
            EXPECT_EQ(Font::missingGlyphs(font, text), U"") << font << ": " << text;
            Image img = Font::renderText(font, 40, text);
            EXPECT_GT(img.width, 40) << text;
            EXPECT_GT(img.height, 20) << text;
        }
    }
}

TEST_F(FontTest, MissingGlyphsListsEachAbsentCodepointOnce)
{
    // U+10FFFD is a private-use codepoint no font we ship draws.
    EXPECT_EQ(Font::missingGlyphs("Arial", "a \n\U0010FFFDb\U0010FFFD"), U"\U0010FFFD");
    EXPECT_EQ(Font::missingGlyphs("Arial", " \n "), U"");
    // Malformed UTF-8 is one replacement character per bad byte, not a crash.
    EXPECT_EQ(Font::missingGlyphs("Arial", "\xff\xfe"), U"");
    // A font that cannot be opened is missing everything.
    EXPECT_EQ(Font::missingGlyphs("ttf/none.ttf", "ab a"), U"ab");
}

TEST_F(FontTest, ArabicJoinsAndRunsRightToLeft)
{
    const std::string first = "رؤية", second = "الإعلان";
    if (!Font::missingGlyphs("Arial", first + second).empty()) GTEST_SKIP() << "no Arabic font";

    // Joined letters take their narrow connected forms: four behs in a row
    // are far narrower than four isolated behs side by side.
    Image one = Font::renderText("Arial", 48, "ب"), four = Font::renderText("Arial", 48, "بببب");
    ASSERT_GT(one.width, 0);
    EXPECT_LT(four.width, 3 * one.width);

    // The first word of the phrase sits at the right end, the second at the
    // left, each matching its own rendering.
    Image whole = Font::renderText("Arial", 48, first + "  " + second);
    Image w1 = Font::renderText("Arial", 48, first), w2 = Font::renderText("Arial", 48, second);
    ASSERT_GT(whole.width, w1.width + w2.width);
    auto inkWhole = columnInk(whole), ink1 = columnInk(w1), ink2 = columnInk(w2);
    double rtl1 = mismatch(inkWhole, ink1, whole.width - w1.width);
    double ltr1 = mismatch(inkWhole, ink1, 0);
    double rtl2 = mismatch(inkWhole, ink2, 0);
    EXPECT_LT(rtl1, 0.15);
    EXPECT_LT(rtl2, 0.15);
    EXPECT_GT(ltr1, 3 * rtl1 + 0.1);
}

TEST_F(FontTest, LinesSplitAtNewlinesAndAlign)
{
    Image single = Font::renderText("Arial", 40, "WWWW");
    Image left = Font::renderText("Arial", 40, "WWWW\nii", HAlign::Left);
    Image center = Font::renderText("Arial", 40, "WWWW\nii", HAlign::Center);
    Image right = Font::renderText("Arial", 40, "WWWW\nii", HAlign::Right);
    ASSERT_GT(single.height, 0);
    EXPECT_EQ(left.width, single.width);
    EXPECT_GT(left.height, single.height * 18 / 10);

    int lower = left.height - left.height / 3;  // rows of the second line only
    auto l = inkSpan(left, lower, left.height), c = inkSpan(center, lower, center.height),
         r = inkSpan(right, lower, right.height);
    ASSERT_GE(l.first, 0);
    EXPECT_LT(l.first, single.width / 8);
    EXPECT_NEAR((c.first + c.second) / 2.0, single.width / 2.0, single.width / 10.0);
    EXPECT_GT(r.second, single.width - single.width / 8);
}

TEST_F(FontTest, EmptyTextAndBadSizesRenderNothing)
{
    EXPECT_TRUE(Font::renderText("Arial", 40, "").empty());
    EXPECT_TRUE(Font::renderText("Arial", 0, "x").empty());
    EXPECT_TRUE(Font::renderText("ttf/none.ttf", 40, "x").empty());
}

// A face readied ahead (the browser's start-up does it in pieces) draws its
// first text as a face opened by that text does; a font that cannot be
// opened readies nothing and says so.
TEST_F(FontTest, APreparedFaceDrawsItsFirstTextTheSame)
{
    const Image unprepared = Font::renderText("Arial", 31, "7 + 2 = ?");
    Font::clearCache();
    EXPECT_TRUE(Font::prepare("Arial", 31, U'7'));
    const Image prepared = Font::renderText("Arial", 31, "7 + 2 = ?");
    ASSERT_FALSE(unprepared.empty());
    EXPECT_EQ(prepared.width, unprepared.width);
    EXPECT_EQ(prepared.height, unprepared.height);
    EXPECT_EQ(prepared.rgba, unprepared.rgba);
    EXPECT_FALSE(Font::prepare("ttf/none.ttf", 31, U'7'));
    EXPECT_TRUE(m_log.empty());
}
