// Damage.test.cpp - a frame draws only where its picture changed: a node
// changing any of what it shows redraws its old and its new place, and a
// frame where nothing changed draws nothing.
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "tests/engine/RenderFixture.h"

#include <functional>

using namespace enginetest;
using engine::Director;
using engine::Node;
using engine::Ref;
using engine::Sprite;

namespace {

constexpr int kW = 200, kH = 160;  // the fixture's frame

struct Box {
    int x0, y0, x1, y1;  // window pixels, [x0, x1) x [y0, y1)
};

// Whether every pixel of b lies in one of the drawn rectangles.
bool covered(const std::vector<Director::PixelRect>& rects, Box b)
{
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            bool in = false;
            for (const Director::PixelRect& r : rects)
                in = in || (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h);
            if (!in) return false;
        }
    return true;
}

// The node's content box on screen, in window pixels (inside by a pixel:
// its edges are rounding).
Box boxOf(const Node& n)
{
    const engine::Rect r = n.nodeToWorldTransform().applyToRect({{0, 0}, n.contentSize()});
    return {static_cast<int>(r.origin.x) + 1, kH - static_cast<int>(r.origin.y + r.size.height) + 1,
            static_cast<int>(r.origin.x + r.size.width) - 1, kH - static_cast<int>(r.origin.y) - 1};
}

struct Change {
    const char* what;
    // Changes the scene; returns where the picture changed besides the
    // sprite's old place (its 20 x 20 at (60, 60) from the bottom-left).
    std::function<Box(Sprite& s, Sprite& other, Node& elsewhere)> apply;
    bool oldPlace = true;  // false: only the returned box changes
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.what; }

class Damage : public RenderTest, public ::testing::WithParamInterface<Change> {
protected:
    void SetUp() override
    {
        static_assert(kW == RenderTest::kW && kH == RenderTest::kH);
        RenderTest::SetUp();
        director->setDrawEveryFrame(true);
        auto back = Sprite::createWithTexture(solidTexture(kW, kH, kWhite));
        back->setAnchorPoint({0, 0});
        scene->addChild(back, -5);
        sprite = Sprite::createWithTexture(
            patternTexture(20, 20, [](int x, int y) { return (x + y) % 2 ? kRed : kBlue; }));
        sprite->setPosition(60, 60);
        scene->addChild(sprite, 1);
        other = Sprite::createWithTexture(solidTexture(20, 20, kGreen));
        other->setPosition(65, 65);  // under the sprite, partly
        scene->addChild(other, 0);
        elsewhere = Node::create();
        elsewhere->setPosition(100, 10);
        scene->addChild(elsewhere, 2);
        for (int i = 0; i < 4; ++i) step();  // the caches filled
    }

    Ref<Sprite> sprite, other;
    Ref<Node> elsewhere;
};

// The sprite's 20 x 20 at (60, 60) from the bottom-left, in window pixels.
constexpr Box kOld{50, kH - 70, 70, kH - 50};

TEST_P(Damage, DrawsTheOldAndTheNewPlace)
{
    const uint64_t whole = director->drawCounts().whole;
    const Box now = GetParam().apply(*sprite, *other, *elsewhere);
    step();
    const std::vector<Director::PixelRect> rects = director->lastDrawnRects();
    ASSERT_FALSE(rects.empty()) << "nothing drawn";
    if (GetParam().oldPlace) {
        EXPECT_TRUE(covered(rects, kOld)) << "the old place";
    }
    EXPECT_TRUE(covered(rects, now)) << "the new place";
    EXPECT_EQ(director->drawCounts().whole, whole) << "drawn only in part";
    // And nothing else was left behind: the frame is the one drawn whole.
    const engine::Image tracked = director->captureFrame();
    director->setDamageTracking(false);
    EXPECT_EQ(tracked.rgba, director->captureFrame().rgba);
}

INSTANTIATE_TEST_SUITE_P(EveryProperty, Damage,
                         ::testing::Values(Change{"position",
                                                  [](Sprite& s, Sprite&, Node&) {
                                                      s.setPosition(150, 120);
                                                      return Box{140, kH - 130, 160, kH - 110};
                                                  }},
                                           Change{"scale",
                                                  [](Sprite& s, Sprite&, Node&) {
                                                      s.setScale(2);
                                                      return Box{40, kH - 80, 80, kH - 40};
                                                  }},
                                           Change{"rotation",
                                                  [](Sprite& s, Sprite&, Node&) {
                                                      s.setRotation(45);
                                                      return Box{46, kH - 74, 74, kH - 46};
                                                  }},
                                           Change{"opacity",
                                                  [](Sprite& s, Sprite&, Node&) {
                                                      s.setOpacity(100);
                                                      return kOld;
                                                  }},
                                           Change{"colour",
                                                  [](Sprite& s, Sprite&, Node&) {
                                                      s.setColor({255, 128, 0});
                                                      return kOld;
                                                  }},
                                           Change{"texture",
                                                  [](Sprite& s, Sprite&, Node&) {
                                                      s.setTexture(solidTexture(20, 20, kBlack));
                                                      return kOld;
                                                  }},
                                           Change{"visibility",
                                                  [](Sprite& s, Sprite&, Node&) {
                                                      s.setVisible(false);
                                                      return kOld;
                                                  }},
                                           Change{"z-order",
                                                  [](Sprite& s, Sprite&, Node&) {
                                                      s.setLocalZOrder(-1);  // under the green one
                                                      return Box{55, kH - 70, 70, kH - 55};
                                                  },
                                                  false},
                                           Change{"parent",
                                                  [](Sprite& s, Sprite&, Node& elsewhere) {
                                                      Ref<Sprite> keep(&s);
                                                      elsewhere.addChild(
                                                          keep);  // (100, 10) + (60, 60)
                                                      return Box{150, kH - 80, 170, kH - 60};
                                                  }},
                                           Change{"anchor", [](Sprite& s, Sprite&, Node&) {
                                                      s.setAnchorPoint({0, 0});
                                                      return Box{60, kH - 80, 80, kH - 60};
                                                  }}));

TEST_F(Damage, ClippingAndTextRedrawTheirPlace)
{
    // A label inside a scroll view: its text, then the view's clip.
    auto view = engine::ScrollView::create();
    view->setContentSize({80, 40});
    view->setPosition(100, 100);
    view->setInnerContainerSize({80, 40});
    scene->addChild(view, 3);
    auto label = engine::Label::createWithSystemFont("a", "Arial", 20);
    ASSERT_TRUE(label);
    label->setPosition(40, 20);
    view->addChild(label);
    for (int i = 0; i < 4; ++i) step();

    const Box before = boxOf(*label);
    label->setString("ab");
    step();
    const Box after = boxOf(*label);
    auto rects = director->lastDrawnRects();
    EXPECT_TRUE(covered(rects, before)) << "the old text";
    EXPECT_TRUE(covered(rects, after)) << "the new text";

    view->setContentSize({20, 40});  // the label is clipped away
    step();
    rects = director->lastDrawnRects();
    EXPECT_TRUE(covered(rects, after)) << "the clipped part";
    const engine::Image tracked = director->captureFrame();
    director->setDamageTracking(false);
    EXPECT_EQ(tracked.rgba, director->captureFrame().rgba);
}

TEST_F(Damage, AFrameWithNoChangeDrawsNothing)
{
    const Director::DrawCounts before = director->drawCounts();
    for (int i = 0; i < 5; ++i) step();
    const Director::DrawCounts after = director->drawCounts();
    EXPECT_EQ(after.drawn, before.drawn);
    EXPECT_EQ(after.skipped, before.skipped + 5);
    EXPECT_TRUE(director->lastDrawnRects().empty());
    // A node set to what it already is changes nothing either.
    sprite->setPosition(60, 60);
    sprite->setOpacity(255);
    step();
    EXPECT_EQ(director->drawCounts().drawn, before.drawn);
}

TEST_F(Damage, WhatAnOpaqueScreenHidesIsNotDrawn)
{
    // A screen of one opaque colour over the sprite and the green one, as
    // the options screen lies over the play field; a picture of one opaque
    // colour covers as a fill does.
    auto screen = engine::DrawNode::create(1);
    screen->drawSolidRect({20, 20}, {120, 120}, {0.2f, 0.3f, 0.9f, 1});
    scene->addChild(screen, 5);
    auto panel = Sprite::createWithTexture(solidTexture(8, 8, {200, 180, 40, 255}));
    panel->setPosition(160, 80);
    panel->setScale(4);
    scene->addChild(panel, 6);
    auto under = Sprite::createWithTexture(solidTexture(10, 10, kRed));
    under->setPosition(160, 80);
    scene->addChild(under, 4);
    director->setDamageTracking(false);
    step();
    step();  // the panel's colour is known once its picture was drawn
    const size_t asked = director->drawCounts().lastDraws;
    // The white back, the screen and the panel: the three sprites under them are left out.
    EXPECT_EQ(director->drawCounts().lastDrawn, asked - 3);
    const engine::Image hidden = director->captureFrame();
    director->setRenderCaches(false);  // SDL draws everything
    EXPECT_EQ(director->captureFrame().rgba, hidden.rgba);
    director->setRenderCaches(true);
    director->setDamageTracking(true);
    for (int i = 0; i < 4; ++i) step();
    // Moving under the screen, the sprite is drawn nowhere.
    sprite->setPosition(70, 70);
    step();
    EXPECT_EQ(director->drawCounts().lastDrawn, 1u);  // the screen over it
}

TEST_F(Damage, TheWholeFrameAfterAResizeOrABackground)
{
    auto drawnWhole = [&](int w) {
        const std::vector<Director::PixelRect> r = director->lastDrawnRects();
        return r.size() == 1 && r[0].x == 0 && r[0].y == 0 && r[0].w == w && r[0].h == kH;
    };
    director->injectResize(220, kH);
    step();
    EXPECT_TRUE(drawnWhole(220)) << "after a resize";
    for (int i = 0; i < 4; ++i) step();
    EXPECT_TRUE(director->lastDrawnRects().empty());
    director->injectBackground();
    step();
    director->injectForeground();
    step();
    EXPECT_TRUE(drawnWhole(220)) << "back from the background";
}

}  // namespace
