// ChangeTracking.test.cpp - the director draws a frame again only when a
// node really changed what it shows: every setter of a look redraws the
// next frame (and it equals a whole redraw), the same value set again, or
// a change under a hidden parent, neither visits the scene nor draws.
#include "engine/Button.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "tests/engine/RenderFixture.h"

#include <functional>

using namespace enginetest;
using namespace engine;

namespace {

// Counts the times the scene was visited as far as it.
class CountingNode : public Node {
public:
    // Hands the node out in a Ref from the start, as the scene and the fixture both hold it.
    static Ref<CountingNode> create() { return Ref<CountingNode>(new CountingNode()); }
    int draws = 0;

protected:
    // Draws nothing, so the counter can stand in the scene without changing the pictures that are
    // compared.
    void draw(Renderer&, const Affine&) override { ++draws; }
};

// What a case works on: one node of each kind, on a white back.
struct Nodes {
    Ref<Sprite> sprite, other, nine;
    Ref<Node> group, elsewhere, hidden;
    Ref<Sprite> inGroup, inHidden;
    Ref<Label> label;
    Ref<DrawNode> shapes;
    Ref<Button> button;
    Ref<ScrollView> view;
    Ref<Scene> scene;
    std::string dir;
};

struct Case {
    const char* what;
    // Runs once on the settled scene, after same, and must lead to exactly one drawn frame.
    std::function<void(Nodes&)> change;  // changes what the screen shows
    // Has to use the values that SetUp() gave the nodes; after a change in SetUp() a stale value
    // here would be a real change and fail the row.
    std::function<void(Nodes&)> same;    // sets the value it already has
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// SetUp() builds one scene that shows every kind of node at rest. The tests then change it, step
// the director and read two counters: frames drawn by the director, and visits noted by the
// counting node.
class ChangeTracking : public RenderTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        director->setDrawEveryFrame(true);
        n.scene = scene;
        n.dir = tempDir();
        auto back = Sprite::createWithTexture(solidTexture(kW, kH, kWhite));
        back->setAnchorPoint({0, 0});
        scene->addChild(back, -5);
        counter = CountingNode::create();
        scene->addChild(counter, -4);

        // The checkered pattern makes small changes of place, size or angle visible, where a plain
        // colour would only change at its edges.
        n.sprite = Sprite::createWithTexture(
            patternTexture(20, 20, [](int x, int y) { return (x + y) % 2 ? kRed : kBlue; }));
        n.sprite->setPosition(40, 40);
        scene->addChild(n.sprite, 1);
        n.other = Sprite::createWithTexture(solidTexture(20, 20, kGreen));
        // The sprite covers 30 to 50 and this one 35 to 55 in both directions; in the shared part
        // the z-order decides which is seen, as the z-order case needs.
        n.other->setPosition(45, 45);  // under the sprite, partly
        scene->addChild(n.other, 0);
        // The black bands are 4 pixels wide on two sides, so stretching the whole picture and
        // stretching only its middle give different results.
        n.nine = Sprite::createWithTexture(
            patternTexture(12, 12, [](int x, int y) { return x < 4 || y < 4 ? kBlack : kRed; }));
        n.nine->setNineSlice(true);
        n.nine->setContentSize({30, 20});
        n.nine->setPosition(40, 120);
        scene->addChild(n.nine, 1);

        n.group = Node::create();
        n.group->setPosition(80, 10);
        scene->addChild(n.group, 1);
        n.inGroup = Sprite::createWithTexture(solidTexture(10, 10, kBlue));
        // Relative to the group at (80, 10), so the sprite shows at (90, 20) in the scene, the
        // point that the last test samples.
        n.inGroup->setPosition(10, 10);
        n.group->addChild(n.inGroup);
        // An empty second parent in another place; the parent case moves the sprite under it.
        n.elsewhere = Node::create();
        n.elsewhere->setPosition(120, 30);
        scene->addChild(n.elsewhere, 1);
        n.hidden = Node::create();
        n.hidden->setVisible(false);
        scene->addChild(n.hidden, 1);
        n.inHidden = Sprite::createWithTexture(solidTexture(10, 10, kRed));
        // A place of its own, so that showing the hidden node changes the picture there.
        n.inHidden->setPosition(150, 20);
        n.hidden->addChild(n.inHidden);

        n.label = Label::createWithSystemFont("ab", "Arial", 16, {60, 30});
        // A fatal failure in SetUp() keeps GoogleTest from running the test body, so the cases can
        // use the handle unchecked.
        ASSERT_TRUE(n.label);
        n.label->setColor({0, 0, 0});
        n.label->setPosition(150, 130);
        scene->addChild(n.label, 1);

        // The 2 is the line width, which is why setLineWidth(2) serves as a same-value call in the
        // cases.
        n.shapes = DrawNode::create(2);
        n.shapes->drawSolidRect({100, 60}, {120, 80}, {0.9f, 0.5f, 0.1f, 1});
        scene->addChild(n.shapes, 1);

        n.button = Button::create(pngFile(n.dir, "n.png", 16, 16, kRed),
                                  pngFile(n.dir, "p.png", 16, 16, kBlue),
                                  pngFile(n.dir, "d.png", 16, 16, kGreen));
        ASSERT_TRUE(n.button);
        // Written here so that the cases have only to name a file; both are black, unlike the
        // three looks the button starts with.
        pngFile(n.dir, "x.png", 16, 16, kBlack);  // other looks, for the cases
        pngFile(n.dir, "y.png", 16, 16, kBlack);
        n.button->setPosition(20, 100);
        scene->addChild(n.button, 1);

        n.view = ScrollView::create();
        n.view->setContentSize({30, 30});
        n.view->setPosition(150, 60);
        // Three times the height of the view, so there are 60 points to scroll and most of the row
        // is cut off by the view's edge.
        n.view->setInnerContainerSize({30, 90});
        // Red in one half and blue in the other, so a scroll to the far end changes the colour in
        // the view.
        auto row = Sprite::createWithTexture(
            patternTexture(30, 90, [](int, int y) { return y < 45 ? kRed : kBlue; }));
        row->setAnchorPoint({0, 0});
        n.view->addChild(row);
        scene->addChild(n.view, 1);

        for (int i = 0; i < 5; ++i) step();  // every draw settled in the caches
    }

    Nodes n;
    Ref<CountingNode> counter;
};

TEST_P(ChangeTracking, AChangeDrawsTheNextFrameAndTheSameValueNothing)
{
    // A copy of the counters, so it keeps the values from before the calls below.
    const Director::DrawCounts before = director->drawCounts();
    const int visits = counter->draws;
    // The same value goes first, while the nodes still hold what SetUp() set; after change() it
    // would no longer be the same.
    GetParam().same(n);
    step();
    EXPECT_EQ(director->drawCounts().drawn, before.drawn) << "the same value drew a frame";
    // Checked apart from the drawn frames: a director could walk the whole scene, find nothing new
    // and skip the drawing, and that walk is a cost the test forbids too.
    EXPECT_EQ(counter->draws, visits) << "the same value visited the scene";

    GetParam().change(n);
    step();
    // Exactly one more: a missed change would leave the count as it was.
    EXPECT_EQ(director->drawCounts().drawn, before.drawn + 1) << "the change was not drawn";
    // Taken while tracking is still on. The next capture, with tracking off, is a whole redraw and
    // serves as the reference, so the order of the two captures matters.
    const Image tracked = director->captureFrame();
    director->setDamageTracking(false);
    // Compares every byte without tolerance, so a leftover edge of the old picture fails even if
    // it is one pixel wide.
    EXPECT_EQ(tracked.rgba, director->captureFrame().rgba) << "differs from a whole redraw";
}

// Hidden things, and nodes out of the scene, change nothing on screen.
const Case kNothingShown{"a hidden subtree", [](Nodes& n) { n.hidden->setVisible(true); },
                         [](Nodes& n) {
                             // Changes a node, then adds and removes another, all under the hidden
                             // parent, and sets a flag that is already set. When change() later
                             // shows the parent, the values set here must appear.
                             n.inHidden->setPosition(160, 30);
                             n.inHidden->setOpacity(10);
                             auto loose = Sprite::createWithTexture(solidTexture(4, 4, kRed));
                             loose->setPosition(5, 5);
                             n.hidden->addChild(loose);
                             loose->removeFromParent();
                             n.sprite->setVisible(true);
                         }};

// Each row gives the change first and the same-value call second. Where the two use different
// setters, the second still leaves the picture as it was.
INSTANTIATE_TEST_SUITE_P(
    EverySetter, ChangeTracking,
    ::testing::Values(
        Case{"position", [](Nodes& n) { n.sprite->setPosition(70, 50); },
             [](Nodes& n) { n.sprite->setPosition(40, 40); }},
        Case{"scale", [](Nodes& n) { n.sprite->setScale(1.5f); },
             [](Nodes& n) { n.sprite->setScale(1); }},
        Case{"x scale", [](Nodes& n) { n.sprite->setScaleX(0.5f); },
             [](Nodes& n) { n.sprite->setScaleX(1); }},
        Case{"y scale", [](Nodes& n) { n.sprite->setScaleY(2); },
             [](Nodes& n) { n.sprite->setScaleY(1); }},
        Case{"rotation", [](Nodes& n) { n.sprite->setRotation(30); },
             [](Nodes& n) { n.sprite->setRotation(0); }},
        Case{"anchor",
             [](Nodes& n) {
                 // The position stays (40, 40) but now marks the corner, so the sprite covers 40
                 // to 60 instead of 30 to 50.
                 n.sprite->setAnchorPoint({0, 0});
             },
             [](Nodes& n) {
                 n.sprite->setAnchorPoint({0.5f, 0.5f});
             }},
        Case{"content size",
             [](Nodes& n) {
                 // The nine-slice sprite is drawn at its content size, so the new size alone
                 // changes what is seen.
                 n.nine->setContentSize({40, 24});
             },
             [](Nodes& n) {
                 n.nine->setContentSize({30, 20});
             }},
        Case{"opacity", [](Nodes& n) { n.sprite->setOpacity(90); },
             [](Nodes& n) { n.sprite->setOpacity(255); }},
        Case{"colour",
             [](Nodes& n) {
                 n.sprite->setColor({255, 128, 0});
             },
             [](Nodes& n) {
                 // White is the tint of a sprite nobody has coloured, since SetUp() sets none.
                 n.sprite->setColor({255, 255, 255});
             }},
        Case{"hidden", [](Nodes& n) { n.sprite->setVisible(false); },
             [](Nodes& n) { n.sprite->setVisible(true); }},
        kNothingShown,
        Case{"z-order", [](Nodes& n) { n.sprite->setLocalZOrder(-1); },
             [](Nodes& n) { n.sprite->setLocalZOrder(1); }},
        Case{"parent",
             [](Nodes& n) {
                 Ref<Sprite> keep = n.sprite;
                 // The sprite keeps its own position but counts it from the new parent at (120,
                 // 30), so it shows at (160, 70). Both the old place and the new one have to be
                 // redrawn.
                 n.elsewhere->addChild(keep, 1);
             },
             [](Nodes& n) { n.sprite->setPosition(40, 40); }},
        Case{"added",
             [](Nodes& n) {
                 // Gets no position, so it sits at the group's origin, (80, 10) in the scene, away
                 // from the blue sprite's centre.
                 n.group->addChild(Sprite::createWithTexture(solidTexture(6, 6, kBlack)));
             },
             [](Nodes& n) { n.group->setPosition(80, 10); }},
        Case{"removed", [](Nodes& n) { n.inGroup->removeFromParent(); },
             [](Nodes& n) { n.hidden->removeAllChildren(); }},
        Case{"children removed", [](Nodes& n) { n.group->removeAllChildren(); },
             [](Nodes& n) { n.elsewhere->removeAllChildren(); }},
        Case{"parent moved", [](Nodes& n) { n.group->setPosition(85, 20); },
             [](Nodes& n) { n.group->setPosition(80, 10); }},
        Case{"texture", [](Nodes& n) { n.sprite->setTexture(solidTexture(20, 20, kBlack)); },
             [](Nodes& n) { n.sprite->setTexture(n.sprite->texture()); }},
        Case{"nine-slice", [](Nodes& n) { n.nine->setNineSlice(false); },
             [](Nodes& n) { n.nine->setNineSlice(true); }},
        Case{"cap insets", [](Nodes& n) { n.nine->setCapInsets(2, 2, 2, 2); },
             [](Nodes& n) { n.nine->resetCapInsets(); }},
        Case{"cap insets reset",
             [](Nodes& n) {
                 // Three changes before one frame: they must cost a single drawn frame, and that
                 // frame must show the last insets, not the reset in the middle.
                 n.nine->setCapInsets(2, 2, 2, 2);
                 n.nine->resetCapInsets();
                 n.nine->setCapInsets(1, 1, 1, 1);
             },
             [](Nodes& n) { n.nine->resetCapInsets(); }},
        Case{"text", [](Nodes& n) { n.label->setString("abc"); },
             [](Nodes& n) { n.label->setString("ab"); }},
        Case{"font size", [](Nodes& n) { n.label->setFontSize(22); },
             [](Nodes& n) { n.label->setFontSize(16); }},
        Case{"horizontal alignment",
             [](Nodes& n) { n.label->setHorizontalAlignment(HAlign::Right); },
             [](Nodes& n) { n.label->setHorizontalAlignment(HAlign::Left); }},
        Case{"vertical alignment", [](Nodes& n) { n.label->setVerticalAlignment(VAlign::Bottom); },
             [](Nodes& n) { n.label->setVerticalAlignment(VAlign::Top); }},
        Case{"text box",
             [](Nodes& n) {
                 // Narrower and taller than the box from SetUp(), so the text is placed afresh
                 // though the string stays the same.
                 n.label->setDimensions({40, 40});
             },
             [](Nodes& n) {
                 n.label->setDimensions({60, 30});
             }},
        Case{"shapes cleared", [](Nodes& n) { n.shapes->clear(); },
             [](Nodes& n) {
                 // The game redraws a field whole: the same shapes again.
                 n.shapes->clear();
                 // After clear() the same rectangle must count as no change, so what decides is
                 // the shapes present when the frame comes, not the fact that clear() was called.
                 n.shapes->drawSolidRect({100, 60}, {120, 80}, {0.9f, 0.5f, 0.1f, 1});
             }},
        Case{"shapes drawn again otherwise",
             [](Nodes& n) {
                 // The same rectangle with red and blue swapped: its place and size stay, so only
                 // the colour tells the two apart.
                 n.shapes->clear();
                 n.shapes->drawSolidRect({100, 60}, {120, 80}, {0.1f, 0.5f, 0.9f, 1});
             },
             [](Nodes& n) { n.shapes->setLineWidth(2); }},
        Case{"shape added",
             [](Nodes& n) {
                 // Added without clear(), so the rectangle has to stay in the picture beside the
                 // new line.
                 n.shapes->drawLine({100, 90}, {130, 95}, {0, 0, 0, 1});
             },
             [](Nodes& n) { n.shapes->setLineWidth(2); }},
        Case{"button disabled", [](Nodes& n) { n.button->setEnabled(false); },
             [](Nodes& n) { n.button->setEnabled(true); }},
        Case{"button image", [](Nodes& n) { n.button->loadTextureNormal(n.dir + "x.png"); },
             [](Nodes& n) { n.button->loadTextureNormal(n.dir + "n.png"); }},
        Case{"button disabled image",
             [](Nodes& n) {
                 // The disabled picture shows only on a disabled button, so without this line the
                 // new image would change nothing on screen.
                 n.button->setEnabled(false);
                 n.button->loadTextureDisabled(n.dir + "y.png");
             },
             [](Nodes& n) { n.button->loadTexturePressed(n.dir + "p.png"); }},
        Case{"button nine-slice",
             [](Nodes& n) {
                 n.button->setScale9Enabled(true);
                 // Nine-slice drawing takes its size from the content size, so the 16 x 16 picture
                 // is stretched to 24 x 20.
                 n.button->setContentSize({24, 20});
             },
             [](Nodes& n) { n.button->setScale9Enabled(false); }},
        Case{"scrolled", [](Nodes& n) { n.view->scrollToPercent(1); },
             [](Nodes& n) { n.view->scrollToPercent(0); }},
        Case{"clip",
             [](Nodes& n) {
                 // The row inside stays as it is; only the view's edge moves, so less of the row
                 // may show.
                 n.view->setContentSize({30, 20});
             },
             [](Nodes& n) {
                 n.view->setContentSize({30, 30});
             }}));

TEST_F(ChangeTracking, APressedButtonShowsItsPressedLook)
{
    const uint64_t drawn = director->drawCounts().drawn;
    // The button covers 12 to 28 by 92 to 108, so this point and the one moved to below are both
    // on it.
    down(20, 100);
    step();
    EXPECT_EQ(director->drawCounts().drawn, drawn + 1);
    EXPECT_TRUE(near(at(director->captureFrame(), 20, 100), kBlue));
    // Lets the pressed look settle, so that the count taken next rises only through the touches
    // that follow.
    for (int i = 0; i < 5; ++i) step();
    const uint64_t pressed = director->drawCounts().drawn;
    move(21, 101);  // still on it: the same look
    step();
    EXPECT_EQ(director->drawCounts().drawn, pressed);
    up(21, 101);
    step();
    // The release changes the look back, and that costs one frame again.
    EXPECT_EQ(director->drawCounts().drawn, pressed + 1);
    EXPECT_TRUE(near(at(director->captureFrame(), 20, 100), kRed));
}

TEST_F(ChangeTracking, AnUpdateThatSetsTheSameValuesVisitsNothing)
{
    // The game's frame function sets every position again, each frame.
    auto layer = TestLayer::create();
    scene->addChild(layer);
    // The update function holds a reference to this variable, so the assignment further down moves
    // the sprite in the next frame.
    float x = 40;
    layer->scheduleUpdate([&](float) {
        n.sprite->setPosition(x, 40);
        n.label->setString("ab");
        n.button->setEnabled(true);
    });
    // Lets the scene settle again with the new layer in it before the counters are read.
    for (int i = 0; i < 5; ++i) step();
    const Director::DrawCounts before = director->drawCounts();
    const int visits = counter->draws;
    for (int i = 0; i < 10; ++i) step();
    EXPECT_EQ(director->drawCounts().drawn, before.drawn);
    // Each of the ten frames must be counted as skipped, which shows that the director did step
    // through them and did not draw.
    EXPECT_EQ(director->drawCounts().skipped, before.skipped + 10);
    EXPECT_EQ(counter->draws, visits);
    x = 60;  // now it moves: drawn again, and the rest copied from the last list
    step();
    EXPECT_EQ(director->drawCounts().drawn, before.drawn + 1);
    // One node moved, yet the walk did not reach the counter: its part of the draw list was
    // copied, not listed again.
    EXPECT_EQ(counter->draws, visits);
    const Image tracked = director->captureFrame();
    // Without tracking nothing is copied, so the next capture walks the whole scene and raises the
    // count by one.
    director->setDamageTracking(false);
    EXPECT_EQ(tracked.rgba, director->captureFrame().rgba);
    EXPECT_EQ(counter->draws, visits + 1) << "a whole frame lists every node afresh";
}

}  // namespace

namespace {

TEST_F(ChangeTracking, CopiedSubtreesShowWhatChangedInsideThemLater)
{
    // Compares the picture drawn with copies against a whole redraw, then turns tracking on again
    // and lets the scene settle, so that the test can go on with copied subtrees after each check.
    auto sameAsWhole = [&] {
        const Image tracked = director->captureFrame();
        director->setDamageTracking(false);
        const Image whole = director->captureFrame();
        director->setDamageTracking(true);
        for (int i = 0; i < 4; ++i) step();  // settled again
        return tracked.rgba == whole.rgba;
    };
    // Frames in which only the sprite moves: the group is copied each time.
    for (int i = 0; i < 5; ++i) {
        // Runs from 40 to 44; the first round sets the position the sprite already has, the other
        // four move it.
        n.sprite->setPosition(40 + i, 40);
        step();
    }
    // Neither the group nor its parent is touched, so the change has to be noticed up the tree; a
    // copy reused without that would still show blue.
    n.inGroup->setTexture(solidTexture(10, 10, kRed));  // deep in the copied group
    step();
    EXPECT_TRUE(sameAsWhole()) << "a change inside a copied subtree";
    // The group's (80, 10) plus the sprite's (10, 10).
    EXPECT_TRUE(near(at(director->captureFrame(), 90, 20), {255, 0, 0, 255}));

    // Changed while hidden, then shown again in a later frame.
    n.group->setVisible(false);
    for (int i = 0; i < 4; ++i) step();
    // Nothing can be drawn for this while the group is hidden, so the new place has to be
    // remembered until the group shows again.
    n.inGroup->setPosition(30, 20);
    // Frames pass between the change and the showing, so a mark that lasted for one frame only
    // would be lost by then.
    for (int i = 0; i < 3; ++i) step();
    n.group->setVisible(true);
    step();
    EXPECT_TRUE(sameAsWhole()) << "a subtree changed while hidden";
    // The new place is (80 + 30, 10 + 20), and red shows that the texture set before the hiding is
    // still in use.
    EXPECT_TRUE(near(at(director->captureFrame(), 110, 30), {255, 0, 0, 255}));
}

}  // namespace
