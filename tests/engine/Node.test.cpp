// Node.test.cpp - transforms, drawing order, visibility, opacity and the
// tree's lifetime rules, checked on captured frames.
#include "RenderFixture.h"

#include "engine/DrawNode.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

using namespace engine;
using namespace enginetest;

namespace {

// A w x h sprite of one colour.
Ref<Sprite> block(int w, int h, Color4B c)
{
    return Sprite::createWithTexture(solidTexture(w, h, c));
}

::testing::AssertionResult same(Vec2 want, Vec2 got)
{
    // Both axes need an absolute error under 0.001, which leaves room for float rounding in
    // rotated or scaled results. A NaN fails, because every comparison with it is false.
    if (std::abs(want.x - got.x) < 1e-3f && std::abs(want.y - got.y) < 1e-3f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "want (" << want.x << ", " << want.y << "), got (" << got.x << ", " << got.y << ")";
}

}  // namespace

// ---------------------------------------------------------- transforms ----

struct AnchorCase {
    // A fraction of the content size: (0, 0) is the bottom-left corner and (1, 1) the top-right.
    Vec2 anchor;
    // Where the anchor goes, in the parent's space. The node under test has no parent, so this is
    // world space too.
    Vec2 position;
    Vec2 bottomLeft;  // where the 40 x 20 box's bottom-left lands
};

TEST(NodeTransform, PositionIsWhereTheAnchorSits)
{
    // The bottom-left is the position less the anchor times the size. For the second case that is
    // 50 - 0.5 * 40 = 30 and 30 - 0.5 * 20 = 20. The last case uses an x anchor that is neither
    // edge nor middle: 10 - 0.25 * 40 = 0.
    const AnchorCase cases[] = {
        {{0, 0}, {50, 30}, {50, 30}},
        {{0.5f, 0.5f}, {50, 30}, {30, 20}},
        {{1, 1}, {50, 30}, {10, 10}},
        {{0.25f, 0}, {10, 0}, {0, 0}},
    };
    for (const AnchorCase& c : cases) {
        Ref<Node> n = Node::create();
        n->setContentSize({40, 20});
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        // Node space starts at the box's bottom-left corner, not at the anchor, so its (0, 0)
        // shows where the box landed.
        EXPECT_TRUE(same(c.bottomLeft, n->convertToWorldSpace({0, 0})))
            << c.anchor.x << "," << c.anchor.y;
        // Unlike node-space (0, 0), the world position follows the anchor, so it must equal what
        // was set whatever the anchor is.
        EXPECT_TRUE(same(c.position, n->worldPosition())) << c.anchor.x << "," << c.anchor.y;
        Rect bb = n->boundingBox();
        EXPECT_TRUE(same(c.bottomLeft, bb.origin));
        EXPECT_FLOAT_EQ(bb.size.width, 40);
    }
}

// The pixel tests below lean on these defaults: a sprite placed without an anchor of its own is
// centred on its position, while a plain container starts at its bottom-left.
TEST(NodeTransform, DefaultAnchors)
{
    EXPECT_EQ(Node::create()->anchorPoint(), Vec2(0, 0));
    EXPECT_EQ(DrawNode::create()->anchorPoint(), Vec2(0, 0));
    EXPECT_EQ(Sprite::create()->anchorPoint(), Vec2(0.5f, 0.5f));
}

TEST(NodeTransform, ChildOriginIsParentsBottomLeftAndTransformsCascade)
{
    Ref<Node> parent = Node::create();
    parent->setContentSize({100, 60});
    parent->setAnchorPoint({0.5f, 0.5f});
    parent->setPosition({200, 100});  // bottom-left at (150, 70)
    Ref<Node> child = Node::create();
    parent->addChild(child);
    // Measured from the parent's bottom-left corner, not from its anchor: 150 + 10 = 160 and 70 +
    // 5 = 75.
    child->setPosition({10, 5});
    EXPECT_TRUE(same({160, 75}, child->convertToWorldSpace({0, 0})));

    // The half size of 50 x 30 doubles to 100 x 60, and the child's offset doubles too: 100 + 2 *
    // 10 = 120 and 40 + 2 * 5 = 50.
    parent->setScale(2);  // about the anchor: bottom-left moves to (100, 40)
    EXPECT_TRUE(same({120, 50}, child->convertToWorldSpace({0, 0})));
    // The inverse must undo the parent's scale and the anchor offset as well as the child's own
    // position.
    EXPECT_TRUE(same({0, 0}, child->convertToNodeSpace({120, 50})));

    // Replaces the scale of 2 rather than multiplying it. Only y shrinks: the bottom-left is at
    // (150, 100 - 0.5 * 30 = 85), so the child's y is 85 + 0.5 * 5 = 87.5.
    parent->setScale(1, 0.5f);
    EXPECT_TRUE(same({160, 87.5f}, child->convertToWorldSpace({0, 0})));
}

TEST(NodeTransform, RotationIsClockwise)
{
    // With no size and no position, the node turns about the world origin, so the results below
    // hold the rotation alone.
    Ref<Node> n = Node::create();
    n->setRotation(90);
    // Clockwise on screen with y up: the x axis turns to point down.
    EXPECT_TRUE(same({0, -10}, n->convertToWorldSpace({10, 0})));
    EXPECT_TRUE(same({10, 0}, n->convertToWorldSpace({0, 10})));
}

// --------------------------------------------------- pixels: placement ----

TEST_F(RenderTest, SpriteCoversItsBoxAroundTheAnchor)
{
    Ref<Sprite> s = block(40, 20, kRed);
    s->setPosition({100, 80});  // anchor (0.5, 0.5): covers x 80..120, y 70..90
    scene->addChild(s);
    Image img = frame();
    // The samples lie one or two pixels inside two opposite corners, then two pixels outside the
    // left and top edges, so a box shifted or sized wrongly by a few pixels fails.
    EXPECT_TRUE(near(at(img, 81, 71), kRed));
    EXPECT_TRUE(near(at(img, 118, 88), kRed));
    EXPECT_TRUE(near(at(img, 78, 80), kBlack));
    EXPECT_TRUE(near(at(img, 100, 92), kBlack));
}

// One turn of a 40 x 40 two-colour sprite. A red and a blue point are both checked, so a picture
// turned the wrong way round cannot pass.
struct TurnCase {
    bool sideways;  // false: top half red, bottom blue; true: left half blue, right red
    float degrees;
    float scaleX;        // -1 mirrors the image first
    Vec2 redAt, blueAt;  // offsets from the centre
};

TEST_F(RenderTest, TurnsAreClockwiseAndMirrorsComeFirst)
{
    // Texture rows run down from the top while the scene's y runs up, so y < 20 in the pattern is
    // the upper half on screen.
    auto upright = patternTexture(40, 40, [](int, int y) { return y < 20 ? kRed : kBlue; });
    auto sideways = patternTexture(40, 40, [](int x, int) { return x < 20 ? kBlue : kRed; });
    // A clockwise quarter turn takes an offset (x, y) to (y, -x), so red at (0, 10) goes to (10,
    // 0). The mirrored sideways cases fix the order: mirroring moves red from (10, 0) to (-10, 0),
    // and the quarter turn then takes it to (0, 10). Turning first would leave it at (0, -10).
    const TurnCase cases[] = {
        {false, 0, 1, {0, 10}, {0, -10}},   {false, 90, 1, {10, 0}, {-10, 0}},
        {false, -90, 1, {-10, 0}, {10, 0}}, {false, 270, 1, {-10, 0}, {10, 0}},
        {false, 180, 1, {0, -10}, {0, 10}}, {false, 45, 1, {8, 8}, {-8, -8}},
        {false, -30, 1, {-5, 9}, {5, -9}},  {false, 45, -1, {8, 8}, {-8, -8}},
        {false, 90, -1, {10, 0}, {-10, 0}}, {true, 0, -1, {-10, 0}, {10, 0}},
        {true, 90, -1, {0, 10}, {0, -10}},  {true, 30, -1, {-9, 5}, {9, -5}},
    };
    for (const TurnCase& c : cases) {
        // One scene serves all the cases, so the last case's sprite has to go before the next is
        // drawn.
        scene->removeAllChildren();
        Ref<Sprite> s = Sprite::createWithTexture(c.sideways ? sideways : upright);
        s->setPosition({100, 80});
        s->setScale(c.scaleX, 1);
        s->setRotation(c.degrees);
        scene->addChild(s);
        Image img = frame();
        Color4B red = at(img, 100 + c.redAt.x, 80 + c.redAt.y);
        Color4B blue = at(img, 100 + c.blueAt.x, 80 + c.blueAt.y);
        std::string what = std::to_string(c.degrees) + (c.scaleX < 0 ? " mirrored" : "") +
                           (c.sideways ? " sideways" : "");
        EXPECT_TRUE(near(red, kRed)) << what << ": " << str(red);
        EXPECT_TRUE(near(blue, kBlue)) << what << ": " << str(blue);
    }
}

TEST_F(RenderTest, ScaleActsAboutTheAnchor)
{
    Ref<Sprite> s = block(20, 20, kGreen);
    s->setAnchorPoint({0, 0});
    s->setPosition({50, 50});
    s->setScale(2, 0.5f);  // covers x 50..90, y 50..60
    scene->addChild(s);
    Image img = frame();
    // An unscaled sprite would end at x 70, so green at x 88 proves the stretch. Black at y 62
    // proves the squeeze, and black at x 48 that the left edge stayed put.
    EXPECT_TRUE(near(at(img, 88, 58), kGreen));
    EXPECT_TRUE(near(at(img, 70, 62), kBlack));
    EXPECT_TRUE(near(at(img, 48, 55), kBlack));
}

// ----------------------------------------------------------- draw order ----

struct OrderCase {
    int zFirst, zSecond;  // z of the red (added first) and the blue sprite
    // What shows where the two overlap: red only if its z is strictly higher, otherwise blue,
    // which was added later.
    Color4B top;
};

TEST_F(RenderTest, HigherZDrawsOnTopAndEqualZKeepsInsertionOrder)
{
    // Equal z is tried at zero and below zero, and unequal z in both directions, so neither
    // insertion order nor z alone explains all the results.
    const OrderCase cases[] = {
        {0, 0, kBlue}, {1, 0, kRed}, {-5, -5, kBlue}, {3, 7, kBlue}, {7, 3, kRed}, {-1, -2, kRed},
    };
    for (const OrderCase& c : cases) {
        scene->removeAllChildren();
        // Same size and same place, so the pixel at the centre shows whichever sprite was drawn
        // last.
        Ref<Sprite> red = block(30, 30, kRed), blue = block(30, 30, kBlue);
        red->setPosition({100, 80});
        blue->setPosition({100, 80});
        scene->addChild(red, c.zFirst);
        scene->addChild(blue, c.zSecond);
        Image img = frame();
        EXPECT_TRUE(near(at(img, 100, 80), c.top))
            << "z " << c.zFirst << " vs " << c.zSecond << ": " << str(at(img, 100, 80));
    }
}

TEST_F(RenderTest, NodeDrawsBetweenItsNegativeAndOtherChildren)
{
    // Covers x 70..130, y 50..110, so the children's positions count from (70, 50).
    Ref<Sprite> parent = block(60, 60, kGreen);
    parent->setPosition({100, 80});
    scene->addChild(parent);
    Ref<Sprite> below = block(60, 60, kRed), above = block(20, 20, kBlue);
    // Its corner lands at 70 + 30 = 100, so it covers x 100..160 and shares x 100..130 with the
    // parent. The blue sprite is centred on (85, 80), clear of it.
    below->setAnchorPoint({0, 0});
    below->setPosition({30, 0});  // half under the parent, half beside it
    above->setPosition({15, 30});
    parent->addChild(below, -1);
    parent->addChild(above, 0);
    Image img = frame();
    EXPECT_TRUE(near(at(img, 110, 80), kGreen));  // parent over its z -1 child
    EXPECT_TRUE(near(at(img, 140, 80), kRed));    // the part of the child beyond the parent
    EXPECT_TRUE(near(at(img, 85, 80), kBlue));    // z 0 child over the parent
}

TEST_F(RenderTest, ChangingZReordersAtOnce)
{
    Ref<Sprite> red = block(30, 30, kRed), blue = block(30, 30, kBlue);
    red->setPosition({100, 80});
    blue->setPosition({100, 80});
    scene->addChild(red, 1);
    scene->addChild(blue, 0);
    // Drawing a frame before the change matters: it shows that an order already used for drawing
    // is not kept once z changes.
    EXPECT_TRUE(near(at(frame(), 100, 80), kRed));
    blue->setLocalZOrder(2);
    EXPECT_TRUE(near(at(frame(), 100, 80), kBlue));
    // The child list itself is in drawing order, so the sprite raised to the top is its last
    // entry, though it was also added last.
    EXPECT_EQ(scene->children().back(), Ref<Node>(blue));
}

// ------------------------------------------------- visibility, opacity ----

TEST_F(RenderTest, HiddenNodeHidesItsSubtree)
{
    Ref<Node> box = Node::create();
    Ref<Sprite> child = block(30, 30, kRed);
    child->setPosition({100, 80});
    box->addChild(child);
    scene->addChild(box);
    box->setVisible(false);
    EXPECT_TRUE(near(at(frame(), 100, 80), kBlack));
    // The child's own flag stays true while the in-tree answer takes its ancestors into account,
    // so showing the box again brings the child back without touching it.
    EXPECT_FALSE(child->isVisibleInTree());
    EXPECT_TRUE(child->isVisible());
    box->setVisible(true);
    EXPECT_TRUE(near(at(frame(), 100, 80), kRed));
}

TEST_F(RenderTest, OpacityAndColourApplyToTheNodeOnly)
{
    // Covers x 60..140, y 40..120. The child's (40, 40) is this box's centre, so it lands on (100,
    // 80); it would be black there if opacity passed down, and the point (70, 100) sees the parent
    // alone.
    Ref<Sprite> parent = block(80, 80, kWhite);
    parent->setPosition({100, 80});
    parent->setOpacity(0);
    parent->setColor({255, 0, 0});
    Ref<Sprite> child = block(20, 20, kWhite);
    child->setPosition({40, 40});
    parent->addChild(child);
    Ref<Node> container = Node::create();
    container->setOpacity(0);  // a plain container: nothing visible changes
    Ref<Sprite> tinted = block(20, 20, kWhite);
    tinted->setColor({0, 0, 255});
    tinted->setOpacity(128);
    tinted->setPosition({30, 30});
    container->addChild(tinted);
    scene->addChild(parent);
    scene->addChild(container);
    Image img = frame();
    EXPECT_TRUE(near(at(img, 100, 80), kWhite)) << str(at(img, 100, 80));  // child untouched
    EXPECT_TRUE(near(at(img, 70, 100), kBlack));  // the parent itself is invisible
    // Blue at opacity 128 over black gives 255 * 128 / 255 = 128. The container's opacity of 0
    // would have left black.
    EXPECT_TRUE(near(at(img, 30, 30), {0, 0, 128, 255})) << str(at(img, 30, 30));
}

TEST_F(RenderTest, SpritesSharingAnImageKeepTheirOwnTints)
{
    // All six sprites use this one texture in a single frame, so a tint stored with the image, or
    // carried from one draw to the next, would show in a neighbour.
    Ref<Texture> tex = solidTexture(30, 30, kWhite);
    struct {
        Color3B tint;
        uint8_t opacity;
        float scale;
        Color4B seen;
    } const cases[] = {
        {{255, 0, 0}, 255, 1, kRed},
        {{0, 255, 0}, 255, 1, kGreen},
        {{255, 255, 255}, 128, 1, {128, 128, 128, 255}},
        {{0, 0, 255}, 255, 0.2f, kBlue},
        {{255, 0, 0}, 255, 0.2f, kRed},
        {{255, 255, 255}, 255, 1, kWhite},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        Ref<Sprite> s = Sprite::createWithTexture(tex);
        s->setColor(cases[i].tint);
        s->setOpacity(cases[i].opacity);
        s->setScale(cases[i].scale);
        // Steps of 32 leave two pixels between the 30-wide sprites. At scale 0.2 they are 6 wide,
        // and the sample at the centre still hits them.
        s->setPosition({20.0f + 32 * i, 80});
        scene->addChild(s);
    }
    Image img = frame();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(near(at(img, 20.0f + 32 * i, 80), cases[i].seen))
            << i << ": " << str(at(img, 20.0f + 32 * i, 80));
}

// ------------------------------------------------------------- lifetime ----

TEST_F(RenderTest, RemovedNodeLeavesTheScreenAtOnceAndItsHandleStaysValid)
{
    Ref<Sprite> s = block(30, 30, kRed);
    s->setPosition({100, 80});
    scene->addChild(s);
    EXPECT_TRUE(near(at(frame(), 100, 80), kRed));
    s->removeFromParent();
    EXPECT_EQ(s->parent(), nullptr);
    // Only the test's own handle is left: the tree's share was given up on removal, and the sprite
    // lives on because of this one.
    EXPECT_EQ(s->refCount(), 1);
    EXPECT_TRUE(near(at(frame(), 100, 80), kBlack));
    scene->addChild(s);  // and can come back
    EXPECT_TRUE(near(at(frame(), 100, 80), kRed));
}

TEST(NodeTree, ChildOutlivingItsParentForgetsIt)
{
    Ref<Node> child = Node::create();
    {
        Ref<Node> parent = Node::create();
        parent->addChild(child);
        EXPECT_EQ(child->parent(), parent.get());
    }
    // The parent died with the block, since a child does not keep its parent alive. Its link back
    // must have been cleared by then, or it would point at freed memory.
    EXPECT_EQ(child->parent(), nullptr);
    child->removeFromParent();  // a no-op, not a use of the freed parent
}

TEST(NodeTree, AddingAChildMovesItFromItsOldParent)
{
    Ref<Node> a = Node::create(), b = Node::create(), c = Node::create();
    a->addChild(c);
    // No removal comes first: adding has to take c out of a, so that a node never sits in two
    // child lists.
    b->addChild(c, 4);
    EXPECT_TRUE(a->children().empty());
    ASSERT_EQ(b->children().size(), 1u);
    EXPECT_EQ(c->parent(), b.get());
    EXPECT_EQ(c->localZOrder(), 4);
    // Quiet for the refused adds below. The check made meanwhile is an EXPECT, which carries on
    // after a failure, so the log is always switched back; an ASSERT could return early and leave
    // it quiet.
    setLogQuiet(true);
    c->addChild(c);  // a node is never its own child
    EXPECT_TRUE(c->children().empty());
    c->addChild(a);
    a->addChild(b);  // b holds c, which holds a: a loop, refused
    setLogQuiet(false);
    // The refusal changes nothing: b stays without a parent and a stays under c. Had it gone
    // through, the handles would hold each other in a ring and none could reach zero.
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(a->parent(), c.get());
}

TEST(NodeTree, ARemovedSubtreeThatNobodyHoldsIsFreed)
{
    Ref<Node> root = Node::create();
    // A plain pointer adds nothing to the count, so it can watch the child without keeping it
    // alive. It is valid only until the tree lets go.
    Node* raw = nullptr;
    {
        Ref<Node> child = Node::create();
        // The grandchild's only lasting handle is the child's, so freeing the child must free it
        // too.
        child->addChild(Node::create());
        raw = child.get();
        root->addChild(child);
    }
    EXPECT_EQ(raw->refCount(), 1);  // the tree's handle only
    root->removeAllChildren();      // frees it (ASan reports if it leaks or is touched)
    EXPECT_TRUE(root->children().empty());
}
