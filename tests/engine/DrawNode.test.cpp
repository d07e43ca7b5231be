// DrawNode.test.cpp - filled shapes (concave ones too), outlines, lines and
// opacity, checked on captured frames.
#include "RenderFixture.h"

#include "engine/DrawNode.h"

using namespace engine;
using namespace enginetest;

namespace {
constexpr Color4F kFill{1, 0, 0, 1};
const Color4B kFillB = kRed;
}  // namespace

TEST_F(RenderTest, SolidRectFillsExactlyItsArea)
{
    Ref<DrawNode> d = DrawNode::create();
    d->drawSolidRect({20, 30}, {60, 50}, kFill);
    scene->addChild(d);
    Image img = frame();
    EXPECT_TRUE(near(at(img, 21, 31), kFillB));
    EXPECT_TRUE(near(at(img, 58, 48), kFillB));
    EXPECT_TRUE(near(at(img, 61, 40), kBlack));
    EXPECT_TRUE(near(at(img, 40, 51), kBlack));
}

// Concave outlines: a point inside each notch must stay background.
struct PolyCase {
    const char* what;
    std::vector<Vec2> pts;
    std::vector<Vec2> inside, notch;
};

TEST_F(RenderTest, ConcavePolygonsLeaveTheirNotchesEmpty)
{
    const PolyCase cases[] = {
        {"U, counter-clockwise",
         {{20, 20}, {120, 20}, {120, 120}, {90, 120}, {90, 50}, {50, 50}, {50, 120}, {20, 120}},
         {{30, 100}, {110, 100}, {70, 30}},
         {{70, 80}, {70, 115}}},
        {"U, clockwise",
         {{20, 120}, {50, 120}, {50, 50}, {90, 50}, {90, 120}, {120, 120}, {120, 20}, {20, 20}},
         {{30, 100}, {110, 100}, {70, 30}},
         {{70, 80}}},
        {"arrow with collinear and repeated points",
         {{20, 20}, {60, 20}, {100, 20}, {100, 20}, {60, 60}, {100, 100}, {20, 100}},
         {{30, 60}, {90, 25}, {90, 95}},
         {{95, 60}}},
        // The play field's left wall: a shaft with an opening on one side.
        {"wall with shaft",
         {{40, 30}, {40, 110}, {20, 130}, {0, 130}, {0, 0}, {60, 0}, {60, 30}},
         {{10, 60}, {50, 10}, {5, 125}},
         {{50, 60}, {50, 100}}},
    };
    for (const PolyCase& c : cases) {
        scene->removeAllChildren();
        Ref<DrawNode> d = DrawNode::create();
        d->drawSolidPoly(c.pts, kFill);
        scene->addChild(d);
        Image img = frame();
        for (Vec2 p : c.inside)
            EXPECT_TRUE(near(at(img, p.x, p.y), kFillB)) << c.what << " at " << p.x << "," << p.y;
        for (Vec2 p : c.notch)
            EXPECT_TRUE(near(at(img, p.x, p.y), kBlack)) << c.what << " at " << p.x << "," << p.y;
    }
}

TEST_F(RenderTest, DegeneratePolygonsDrawNothingAndDoNotHang)
{
    Ref<DrawNode> d = DrawNode::create();
    d->drawSolidPoly({}, kFill);
    d->drawSolidPoly({{10, 10}, {20, 20}}, kFill);
    d->drawSolidPoly({{10, 10}, {20, 20}, {30, 30}}, kFill);  // a line
    d->drawSolidPoly({{10, 10}, {10, 10}, {10, 10}, {10, 10}}, kFill);
    EXPECT_TRUE(d->empty());
    // A bow tie crosses itself; it must still end (whatever it fills).
    d->drawSolidPoly({{10, 10}, {50, 50}, {50, 10}, {10, 50}}, kFill);
    scene->addChild(d);
    frame();
}

TEST_F(RenderTest, OutlinesAndPolylines)
{
    Ref<DrawNode> d = DrawNode::create(4);
    d->drawRect({20, 20}, {80, 80}, {0, 1, 0, 1});
    d->drawPoly({{100, 20}, {180, 20}, {180, 80}}, false, {0, 0, 1, 1});
    d->drawPoly({{100, 100}, {180, 100}, {180, 150}}, true, {0, 0, 1, 1});
    scene->addChild(d);
    Image img = frame();
    EXPECT_TRUE(near(at(img, 50, 20), kGreen));  // on the outline
    EXPECT_TRUE(near(at(img, 20, 50), kGreen));
    EXPECT_TRUE(near(at(img, 79, 79), kGreen));  // the mitred corner is filled
    EXPECT_TRUE(near(at(img, 50, 50), kBlack));  // an outline is hollow
    EXPECT_TRUE(near(at(img, 180, 50), kBlue));
    EXPECT_TRUE(near(at(img, 140, 50), kBlack));  // the open polyline has no closing side
    EXPECT_TRUE(near(at(img, 140, 125), kBlue));  // the closed one has
}

TEST_F(RenderTest, NodeOpacityMultipliesShapeAlpha)
{
    Ref<DrawNode> d = DrawNode::create();
    d->drawSolidRect({20, 20}, {60, 60}, {1, 1, 1, 0.5f});
    d->setOpacity(128);
    scene->addChild(d);
    EXPECT_TRUE(near(at(frame(), 40, 40), {64, 64, 64, 255})) << str(at(frame(), 40, 40));
    d->setOpacity(0);
    EXPECT_TRUE(near(at(frame(), 40, 40), kBlack));
    d->setOpacity(255);
    d->clear();
    EXPECT_TRUE(near(at(frame(), 40, 40), kBlack));
}
