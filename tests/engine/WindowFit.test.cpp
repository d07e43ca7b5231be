// WindowFit.test.cpp - the first window fits the display it opens on, in
// its own shape and centred, and no resize takes it below its minimum. The
// display is a fake one: headless, the director takes its usable area from
// the configuration.
#include "engine/WindowFit.h"
#include "engine/Director.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr Size kMinimum{234, 364};

struct Sized {
    const char* what;
    int w, h;
};
const Sized kDisplays[] = {
    {"laptop 1366 x 768", 1366, 768},
    {"1280 x 1024", 1280, 1024},
    {"1920 x 1080", 1920, 1080},
    {"4K 3840 x 2160", 3840, 2160},
};

const Sized kWanted[] = {
    {"the default", 540, 960},
    {"a size remembered from a larger screen", 1500, 2000},
    {"a given --size 720x1280", 720, 1280},
};

class WindowFitTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Director::destroy();
        setLogSink(nullptr);
        setLogQuiet(false);
    }

    Director* open(const Sized& d, const Sized& w)
    {
        DirectorConfig cfg;
        cfg.headless = true;
        cfg.width = w.w;
        cfg.height = w.h;
        cfg.displayArea = {0, 0, d.w, d.h};
        cfg.minimumSize = kMinimum;
        return Director::create(cfg);
    }
};

}  // namespace

TEST_F(WindowFitTest, TheFirstWindowFitsTheDisplayInItsOwnShape)
{
    std::vector<std::string> lines;
    setLogQuiet(true);
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    for (const Sized& d : kDisplays) {
        for (const Sized& w : kWanted) {
            SCOPED_TRACE(std::string(d.what) + ", " + w.what);
            lines.clear();
            Director* director = open(d, w);
            ASSERT_NE(director, nullptr);
            const Size s = director->windowSizeInPoints();
            const int roomH = d.h - kTitleBarAllowance;
            EXPECT_LE(s.width, d.w);
            EXPECT_LE(s.height, roomH);
            const bool fits = w.w <= d.w && w.h <= roomH;
            if (fits) {
                EXPECT_EQ(s, (Size{float(w.w), float(w.h)}));
                EXPECT_TRUE(lines.empty());
            } else {
                // As large as the room allows, within a point of its shape.
                EXPECT_TRUE(s.height == roomH || s.width == d.w);
                EXPECT_NEAR(s.width, s.height * w.w / w.h, 1.0f);
                ASSERT_EQ(lines.size(), 1u);
                EXPECT_NE(lines[0].find("does not fit"), std::string::npos) << lines[0];
            }
            EXPECT_EQ(director->visibleSize(), s);
            Director::destroy();
        }
    }
}

TEST_F(WindowFitTest, ItOpensCentredWithItsTitleBarAndNeverBelowTheMinimum)
{
    // A laptop with a panel of 32 points at the top.
    const WindowPlace p = fitWindow({540, 960}, {0, 32, 1366, 736}, 40, kMinimum);
    EXPECT_TRUE(p.scaled);
    EXPECT_EQ(p.height, 736 - 40);
    EXPECT_EQ(p.width, 391);  // 696 * 9 / 16, rounded down
    EXPECT_EQ(p.x, (1366 - 391) / 2);
    EXPECT_EQ(p.y, 32);  // the title bar's top, at the panel

    const WindowPlace small = fitWindow({200, 150}, {0, 0, 1920, 1080}, 40, kMinimum);
    EXPECT_EQ(small.width, 234);
    EXPECT_EQ(small.height, 364);
    EXPECT_FALSE(small.scaled);
    // A display smaller than the minimum still gets a playable window.
    const WindowPlace tiny = fitWindow({540, 960}, {0, 0, 320, 240}, 40, kMinimum);
    EXPECT_EQ(tiny.width, 234);
    EXPECT_EQ(tiny.height, 364);
}

TEST_F(WindowFitTest, AResizeBelowTheMinimumStopsAtTheMinimum)
{
    Director* director = open(kDisplays[2], kWanted[0]);
    ASSERT_NE(director, nullptr);
    std::vector<std::pair<int, int>> reports;
    director->onResize = [&](int w, int h) { reports.emplace_back(w, h); };
    const struct {
        int w, h, wantW, wantH;
    } cases[] = {
        {200, 150, 234, 364}, {600, 300, 600, 364}, {100, 900, 234, 900}, {700, 800, 700, 800}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        director->injectResize(c.w, c.h);
        director->stepFrame(0);
        EXPECT_EQ(director->windowSizeInPoints(), (Size{float(c.wantW), float(c.wantH)}));
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back(), std::make_pair(c.wantW, c.wantH));
    }
}
