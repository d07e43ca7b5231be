// LabelsFit.test.cpp - the labels of the options and statistics screens stay
// inside their buttons and the screen at every window size and in every
// script: laptop and desktop windows, full screen, phones either way up, in
// English, German, Chinese, Japanese and Arabic. Boxes come from the state
// dump, in window points, as a screenshot shows them.
#include "tests/input/InputFixture.h"

#include <string>

namespace {

struct Box {
    float left, top, right, bottom;
};

Box boxOfNode(const nlohmann::json& n)
{
    const float l = n["left"], t = n["top"];
    return {l, t, l + n["width"].get<float>(), t + n["height"].get<float>()};
}

Box boxOfCell(const nlohmann::json& c) { return {c["left"], c["top"], c["right"], c["bottom"]}; }

std::string text(const Box& b)
{
    return "(" + std::to_string(b.left) + ", " + std::to_string(b.top) + ") - (" +
           std::to_string(b.right) + ", " + std::to_string(b.bottom) + ")";
}

bool inside(const Box& in, const Box& out)
{
    constexpr float kEdge = 0.5f;  // rounding of the window transform
    return in.left >= out.left - kEdge && in.right <= out.right + kEdge &&
           in.top >= out.top - kEdge && in.bottom <= out.bottom + kEdge;
}

bool overlap(const Box& a, const Box& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

struct SizeCase {
    const char* what;
    int w, h;  // 0: full screen
};

const SizeCase kSizes[] = {
    {"laptop 1024 x 768", 1024, 768},
    {"desktop 1920 x 1080", 1920, 1080},
    {"full screen", 0, 0},
    {"phone in landscape", 844, 390},
    {"default window", 540, 960},
    {"phone upright", 390, 844},
};

const char* const kLanguages[] = {"en", "de", "zh", "ja", "ar"};

}  // namespace

class LabelsFit : public InputTest {
protected:
    void record()
    {
        // Long times and counts make the widest lines a record can have.
        HelloWorld& g = game();
        g.m_stats_table[0][6] = 123, g.m_stats_table[0][1] = 3723400;
        g.m_stats_table[0][7] = 45, g.m_stats_table[0][2] = 99000;
        g.m_stats_table[7][6] = 7, g.m_stats_table[7][1] = 70000;
        g.m_stats_table[7][9] = 2000, g.m_stats_table[7][4] = 1000;
        g.m_stats_recorded = 1;
    }

    void resize(const SizeCase& c)
    {
        if (director().isFullscreen()) {
            director().setFullscreen(false);
            ASSERT_TRUE(frames(3));
        }
        if (c.w == 0)
            director().setFullscreen(true);
        else
            director().injectResize(c.w, c.h);
        ASSERT_TRUE(frames(3));
    }

    void expectAdLabelsOnTheirButtons()
    {
        const nlohmann::json nodes = state()["nodes"];
        Box labels[2];
        const char* buttons[] = {"m_btn_interstitial", "m_btn_video"};
        for (int i = 0; i < 2; ++i) {
            const nlohmann::json label = nodes["m_ad_labels[" + std::to_string(i + 1) + "]"];
            ASSERT_TRUE(label["exists"].get<bool>());
            EXPECT_TRUE(label["visible"].get<bool>());
            labels[i] = boxOfNode(label);
            const Box button = boxOfNode(nodes[buttons[i]]);
            EXPECT_TRUE(inside(labels[i], button))
                << label["text"] << " at " << text(labels[i]) << " on " << buttons[i] << " at "
                << text(button);
        }
        EXPECT_FALSE(overlap(labels[0], labels[1]));
    }

    // Every cell within the screen's width and the lines' cells apart.
    void expectStatisticsCellsOnTheScreen()
    {
        const nlohmann::json j = state();
        ASSERT_TRUE(j.contains("statistics"));
        const float W = director().visibleSize().width;
        const Box screen{0, -1e9f, W, 1e9f};
        int cells = 0;
        for (const nlohmann::json& line : j["statistics"]["boxes"]) {
            for (size_t k = 0; k < line.size(); ++k) {
                const Box b = boxOfCell(line[k]);
                ++cells;
                EXPECT_TRUE(inside(b, screen)) << "cell " << k << " at " << text(b);
                if (k + 1 < line.size()) {
                    const Box next = boxOfCell(line[k + 1]);
                    // Columns and centres are whole points: neighbours may share two.
                    EXPECT_LE(b.right, next.left + 2) << "cells " << k << " and " << k + 1;
                }
            }
        }
        EXPECT_GE(cells, 6 * 5);
    }
};

TEST_F(LabelsFit, InsideTheirButtonsAtEverySizeInEveryScript)
{
    for (const char* lang : kLanguages) {
        SCOPED_TRACE(lang);
        config.language = lang;
        ASSERT_TRUE(restart());
        ASSERT_TRUE(runStartUp());
        record();
        for (const SizeCase& c : kSizes) {
            SCOPED_TRACE(c.what);
            // The statistics screen of the last size is still open here.
            resize(c);
            if (game().m_stats_state == 1) {
                SCOPED_TRACE("statistics open through the size change");
                expectStatisticsCellsOnTheScreen();
                keyBack();
                ASSERT_TRUE(waitMs(800));
            }
            ASSERT_EQ(game().m_options_state, 0);
            tap("m_btn_options");
            ASSERT_TRUE(waitMs(800));
            ASSERT_EQ(game().m_options_state, 1);
            expectAdLabelsOnTheirButtons();

            tap("m_btn_opt_stats");
            ASSERT_TRUE(waitMs(1100));
            ASSERT_EQ(game().m_stats_state, 1);
            expectStatisticsCellsOnTheScreen();
        }
    }
}
