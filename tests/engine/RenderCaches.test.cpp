// RenderCaches.test.cpp - the software renderer's shortcuts and caches show
// what drawing from scratch shows: cached copies that follow their sprite's
// changes, unchanged draw nodes, seamless nine-slices, huge and one-colour
// sprites, and a cache too small to hold the scene.
#include "engine/DrawNode.h"
#include "engine/Sprite.h"
#include "tests/engine/RenderFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace engine;
using namespace enginetest;

namespace {

// In the colours that show: the frame's own alpha is never seen, and SDL's
// blending leaves it a few steps short of opaque where ours keeps it whole.
int largestDifference(const Image& a, const Image& b)
{
    int d = 0;
    for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i)
        if (i % 4 != 3) d = std::max(d, std::abs(a.rgba[i] - b.rgba[i]));
    return d;
}

// A soft ball: the edges are what scaling and turning get wrong.
Ref<Texture> ball(int side, Color4B c)
{
    return patternTexture(side, side, [&](int x, int y) {
        const float r = (side - 1) / 2.0f, d = std::hypot(x - r, y - r) / r;
        const uint8_t a = d < 0.8f ? 255 : d < 1 ? static_cast<uint8_t>((1 - d) * 1275) : 0;
        return Color4B{c.r, static_cast<uint8_t>(c.g + x), static_cast<uint8_t>(c.b + y), a};
    });
}

class RenderCachesTest : public RenderTest {
protected:
    // The frame drawn from the caches (after they filled) and from scratch.
    void bothWays(Image& cached, Image& fresh)
    {
        director->setRenderCaches(true);
        frame();
        frame();
        cached = frame();
        director->setRenderCaches(false);
        fresh = frame();
        director->setRenderCaches(true);
    }
};

TEST_F(RenderCachesTest, CachedSpritesShapesAndLabelsMatchFreshOnes)
{
    Ref<Texture> tex = ball(40, {200, 40, 40, 255});
    struct Look {
        float scale, rotation;
        uint8_t opacity;
        Color3B tint;
    };
    const Look looks[] = {{1.0f, 0, 255, {255, 255, 255}},  {0.55f, 0, 255, {255, 255, 255}},
                          {1.7f, 0, 160, {255, 255, 255}},  {0.8f, 90, 255, {255, 255, 255}},
                          {1.2f, 33, 255, {255, 255, 255}}, {0.9f, 180, 200, {90, 200, 255}},
                          {1.3f, 0, 255, {120, 255, 60}},   {0.7f, -90, 90, {255, 255, 255}}};
    std::vector<Ref<Sprite>> sprites;
    for (int i = 0; i < 8; ++i) {
        Ref<Sprite> s = Sprite::createWithTexture(tex);
        s->setPosition({22.3f + (i % 4) * 48.6f, 40.7f + (i / 4) * 70.2f});
        s->setScale(looks[i].scale);
        s->setRotation(looks[i].rotation);
        s->setOpacity(looks[i].opacity);
        s->setColor(looks[i].tint);
        scene->addChild(s);
        sprites.push_back(s);
    }
    Ref<DrawNode> walls = DrawNode::create(2);
    walls->drawSolidPoly({{0, 0}, {60, 0}, {60, 20}, {30, 45}, {0, 20}}, {0.3f, 0.6f, 0.2f, 1});
    walls->drawPoly({{0, 20}, {30, 45}, {60, 20}}, false, {0.1f, 0.1f, 0.1f, 1});
    walls->setPosition({130, 100});
    scene->addChild(walls, -1);

    Image cached, fresh;
    bothWays(cached, fresh);
    EXPECT_LE(largestDifference(cached, fresh), 3);

    // Changes reach the screen at once, cache or not.
    sprites[1]->setScale(0.9f);
    sprites[4]->setRotation(61);
    sprites[6]->setColor({255, 40, 40});
    sprites[2]->setOpacity(255);
    walls->clear();
    walls->drawSolidRect({0, 0}, {50, 30}, {0.9f, 0.8f, 0.1f, 1});
    bothWays(cached, fresh);
    EXPECT_LE(largestDifference(cached, fresh), 3);
    EXPECT_TRUE(near(at(cached, 130 + 25, 100 + 15), {230, 204, 26, 255}))
        << str(at(cached, 155, 115));
}

TEST_F(RenderCachesTest, ASpriteTurningEveryFrameMatchesAFreshOne)
{
    Ref<Sprite> s = Sprite::createWithTexture(ball(40, {60, 160, 40, 255}));
    s->setPosition({101.3f, 77.8f});
    s->setScale(1.45f);
    s->setOpacity(210);
    scene->addChild(s);
    director->setRenderCaches(true);
    for (float angle : {10.0f, 17.0f, 23.0f, 31.0f}) {
        s->setRotation(angle);
        frame();
    }
    s->setRotation(38);
    const Image cached = frame();
    director->setRenderCaches(false);
    const Image fresh = frame();
    EXPECT_LE(largestDifference(cached, fresh), 3);
}

TEST_F(RenderCachesTest, ACacheTooSmallDrawsTheRestDirectly)
{
    Ref<Texture> tex = ball(40, {40, 40, 200, 255});
    for (int i = 0; i < 12; ++i) {
        Ref<Sprite> s = Sprite::createWithTexture(tex);
        s->setPosition({15.0f + (i % 6) * 34, 30.0f + (i / 6) * 60});
        s->setScale(0.6f + 0.05f * i);
        scene->addChild(s);
    }
    Image cached, fresh;
    director->setRenderCacheBudget(3 * 40 * 40 * 4);  // room for a few copies only
    bothWays(cached, fresh);
    EXPECT_LE(largestDifference(cached, fresh), 3);
    director->setRenderCacheBudget(24u << 20);
}

TEST_F(RenderCachesTest, NineSlicePatchesMeetWithoutSeams)
{
    // A light box on black: any gap between patches shows a dark line.
    Ref<Texture> tex = patternTexture(30, 30, [](int x, int) {
        return Color4B{250, 240, static_cast<uint8_t>(200 + (x & 1)), 255};
    });
    Ref<Sprite> s = Sprite::createWithTexture(tex);
    s->setNineSlice(true);
    s->setCapInsets(7.3f, 7.3f, 7.3f, 7.3f);
    s->setContentSize({121.7f, 83.4f});
    s->setScale(1.13f);
    s->setPosition({100.4f, 80.6f});
    scene->addChild(s);
    for (bool caches : {true, false}) {
        director->setRenderCaches(caches);
        Image img = frame();
        img = frame();
        for (int x = 45; x <= 155; ++x)
            ASSERT_TRUE(near(at(img, static_cast<float>(x), 80), {250, 240, 200, 255}))
                << "x " << x << ": " << str(at(img, static_cast<float>(x), 80));
        for (int y = 40; y <= 120; ++y)
            ASSERT_TRUE(near(at(img, 100, static_cast<float>(y)), {250, 240, 200, 255}))
                << "y " << y << ": " << str(at(img, 100, static_cast<float>(y)));
    }
}

TEST_F(RenderCachesTest, HugeAndOneColourSpritesShowTheirPart)
{
    // A panel grown far over the screen (one colour), and a huge picture
    // whose left half is red and right half green, reaching far out of the
    // frame on every side.
    Ref<Sprite> panel = Sprite::createWithTexture(solidTexture(2, 2, {20, 90, 200, 255}));
    panel->setScale(900);
    panel->setPosition({100, 80});
    panel->setOpacity(128);
    scene->addChild(panel);
    Ref<Sprite> halves = Sprite::createWithTexture(
        patternTexture(8, 4, [](int x, int) { return x < 4 ? kRed : kGreen; }));
    halves->setScale(100);
    halves->setPosition({130, 80});
    scene->addChild(halves, 1);
    for (bool caches : {true, false}) {
        director->setRenderCaches(caches);
        Image img = frame();
        // Texel centres (texels are 100 pixels wide, smoothly scaled).
        EXPECT_TRUE(near(at(img, 80, 40), kRed)) << str(at(img, 80, 40));
        EXPECT_TRUE(near(at(img, 180, 40), kGreen)) << str(at(img, 180, 40));
        halves->setVisible(false);
        img = frame();
        // Half of (20, 90, 200) over the black background.
        EXPECT_TRUE(near(at(img, 150, 150), {10, 45, 100, 255})) << str(at(img, 150, 150));
        halves->setVisible(true);
    }
}

}  // namespace

TEST_F(RenderCachesTest, MirroredAndTurnedPicturesWithAnEmptySideMatchFreshOnes)
{
    // Clear on its left third and top rows: a copy trimmed to what shows
    // must still mirror and turn about the whole picture's centre.
    Ref<Texture> tex = patternTexture(36, 30, [](int x, int y) {
        const bool shows = x >= 12 && y >= 5;
        return Color4B{static_cast<uint8_t>(40 + 5 * x), static_cast<uint8_t>(200 - 6 * y), 90,
                       static_cast<uint8_t>(shows ? 255 : 0)};
    });
    struct Look {
        float scaleX, scaleY, rotation;
    };
    const Look looks[] = {{1.3f, 1.3f, 180}, {-1.2f, 1.2f, 0},    {1.1f, -1.1f, 0},
                          {-1.4f, 1.4f, 27}, {1.25f, 1.25f, -41}, {-0.9f, -0.9f, 12}};
    for (int i = 0; i < 6; ++i) {
        Ref<Sprite> s = Sprite::createWithTexture(tex);
        s->setPosition({35.6f + (i % 3) * 62.3f, 45.2f + (i / 3) * 70.7f});
        s->setScale(looks[i].scaleX, looks[i].scaleY);
        s->setRotation(looks[i].rotation);
        scene->addChild(s);
    }
    // The first frame turns the plain copies as it draws them; the third
    // shows the turned copies kept by then.
    director->setRenderCaches(true);
    const Image first = frame();
    frame();
    const Image kept = frame();
    director->setRenderCaches(false);
    const Image fresh = frame();
    director->setRenderCaches(true);
    // A hard edge of a turn may fall on either side of a pixel; a copy
    // mirrored or turned about the wrong centre moves hundreds of them.
    auto moved = [&](const Image& a) {
        int n = 0;
        for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < fresh.rgba.size(); i += 4)
            for (size_t k = 0; k < 3; ++k)
                if (std::abs(a.rgba[i + k] - fresh.rgba[i + k]) > 3) {
                    ++n;
                    break;
                }
        return n;
    };
    EXPECT_LE(moved(first), 6);
    EXPECT_LE(moved(kept), 6);
}
