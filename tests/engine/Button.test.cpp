// Button.test.cpp - touch routing between buttons and the layer's
// listener, the event codes, highlighting and the looks by state.
#include "RenderFixture.h"

#include "engine/Button.h"
#include "engine/Log.h"

#include <map>

using namespace engine;
using namespace enginetest;

namespace {

// Puts a layer with a recording listener into the scene and makes buttons that record too. A test
// injects touches, steps the director and compares the two lists, so it sees both who got a touch
// and who did not.
class ButtonTest : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        dir = tempDir();
        layer = TestLayer::create();
        TouchListener l;
        // The listeners hold a plain pointer to the fixture and write into its members, so they
        // must not be called once the fixture is gone.
        l.began = [this](const std::vector<Touch>& t) { record("began", t); };
        l.moved = [this](const std::vector<Touch>& t) { record("moved", t); };
        l.ended = [this](const std::vector<Touch>& t) { record("ended", t); };
        l.cancelled = [this](const std::vector<Touch>& t) { record("cancelled", t); };
        layer->setTouchListener(l);
        scene->addChild(layer);
    }

    // A 40 x 40 button at (x, y) reporting its events under name.
    Ref<Button> button(const std::string& name, float x, float y, int z = 0, Node* parent = nullptr)
    {
        // The pictures are given in the order normal, pressed, disabled; LooksFollowTheState
        // relies on red, blue and green standing for them.
        Ref<Button> b = Button::create(pngFile(dir, "red.png", 40, 40, kRed),
                                       pngFile(dir, "blue.png", 40, 40, kBlue),
                                       pngFile(dir, "green.png", 40, 40, kGreen));
        EXPECT_TRUE(b);
        b->setPosition({x, y});
        b->setCallback([this, name](Button* sender, TouchEvent e) {
            // The number is the event code: 0 for began, 1 for moved, 2 for ended on the button, 3
            // for ended off it or cancelled. A press and release on "top" thus reads "top:0",
            // "top:2".
            events.push_back(name + ":" + std::to_string(static_cast<int>(e)));
            // Asked inside the callback, so it records what a game's callback would see at that
            // moment, not the state after the frame.
            highlighted.push_back(sender->isHighlighted());
        });
        (parent ? parent : layer.get())->addChild(b, z);
        return b;
    }

    // One entry per call, with the number of touches in it: two fingers that arrive together give
    // a single "began:2".
    void record(const std::string& phase, const std::vector<Touch>& t)
    {
        layerEvents.push_back(phase + ":" + std::to_string(t.size()));
        layerTouches.push_back(t);
    }

    // Each half gets a frame of its own, so the press has been handled before the release is
    // injected.
    void tap(float x, float y)
    {
        down(x, y);
        step();
        up(x, y);
        step();
    }

    std::string dir;
    Ref<TestLayer> layer;
    std::vector<std::string> events, layerEvents;
    std::vector<bool> highlighted;
    std::vector<std::vector<Touch>> layerTouches;
};

using Strings = std::vector<std::string>;

}  // namespace

// Two overlapping buttons, "low" under "top"; what the touch reaches.
struct RouteCase {
    const char* what;
    // A plain function pointer is enough because the rows' lambdas capture nothing; what they
    // change is handed to them.
    void (*change)(Button& low, Button& top, Node& topParent);
    Strings buttonEvents;
    Strings layerEvents;
};

TEST_F(ButtonTest, TouchGoesToTheTopmostTouchableButtonElseToTheLayer)
{
    const RouteCase cases[] = {
        {"both touchable", [](Button&, Button&, Node&) {}, {"top:0", "top:2"}, {}},
        {"top hidden",
         [](Button&, Button& t, Node&) { t.setVisible(false); },
         {"low:0", "low:2"},
         {}},
        {"top's parent hidden",
         [](Button&, Button&, Node& p) { p.setVisible(false); },
         {"low:0", "low:2"},
         {}},
        {"top disabled",
         [](Button&, Button& t, Node&) { t.setEnabled(false); },
         {"low:0", "low:2"},
         {}},
        {"top not touch-enabled",
         [](Button&, Button& t, Node&) { t.setTouchEnabled(false); },
         {"low:0", "low:2"},
         {}},
        {"none touchable",
         [](Button& l, Button& t, Node&) {
             // Uses a different way of refusing for each button, so the touch has to pass both
             // before the layer gets it.
             l.setEnabled(false);
             t.setTouchEnabled(false);
         },
         {},
         {"began:1", "ended:1"}},
        {"low raised over top",
         [](Button& l, Button&, Node&) { l.setLocalZOrder(5); },
         {"low:0", "low:2"},
         {}},
        {"low a child of top, drawn below it",
         [](Button& l, Button& t, Node&) {
             // A negative z-order draws a child before its parent, so low now lies beneath top
             // although it is the deeper node in the tree.
             t.addChild(Ref<Node>(&l), -1);
             // The position now counts from top's lower left corner at (90, 60), so (15, 20) puts
             // the centre of low on the tapped point (105, 80).
             l.setPosition({15, 20});  // still under the finger
         },
         {"top:0", "top:2"},
         {}},
    };
    for (const RouteCase& c : cases) {
        // Each case starts with an empty layer and empty records; buttons left from the case
        // before would take its touches.
        layer->removeAllChildren();
        events.clear();
        layerEvents.clear();
        // Sits at z-order 1 above low's 0, which is what puts top over low. It stays at the
        // origin, so top's coordinates are the same as in the layer.
        Ref<Node> holder = Node::create();
        layer->addChild(holder, 1);
        Ref<Button> low = button("low", 100, 80, 0);
        Ref<Button> top = button("top", 110, 80, 0, holder.get());
        c.change(*low, *top, *holder);
        // The buttons cover x from 80 to 120 and from 90 to 130, so 105 lies on both and only the
        // routing decides.
        tap(105, 80);
        EXPECT_EQ(events, c.buttonEvents) << c.what;
        EXPECT_EQ(layerEvents, c.layerEvents) << c.what;
    }
}

TEST_F(ButtonTest, EndedInsideIsTwoOutsideIsThreeAndHighlightFollowsTheFinger)
{
    Ref<Button> b = button("b", 100, 80);
    down(100, 80);
    step();
    EXPECT_TRUE(b->isHighlighted());
    // The button reaches 20 points either way from x = 100, so 150 is well outside it.
    move(150, 80);  // off the button
    step();
    EXPECT_FALSE(b->isHighlighted());
    move(110, 90);  // back on
    step();
    EXPECT_TRUE(b->isHighlighted());
    up(110, 90);
    step();
    EXPECT_FALSE(b->isHighlighted());
    // Moves keep going to the button that took the press, even while the finger is off it; that is
    // the first of the two "b:1".
    EXPECT_EQ(events, (Strings{"b:0", "b:1", "b:1", "b:2"}));
    // One value per event: the highlight is already updated when the callback runs, so the move
    // off the button and the final release both read false.
    EXPECT_EQ(highlighted, (std::vector<bool>{true, false, true, false}));

    events.clear();
    // Without steps in between, all three inputs are handled in one frame and must still arrive
    // one by one and in order.
    down(100, 80);
    move(150, 80);
    up(150, 80);
    step();
    EXPECT_EQ(events, (Strings{"b:0", "b:1", "b:3"}));
    EXPECT_TRUE(layerEvents.empty());  // the layer never saw either touch

    events.clear();
    down(100, 80);
    step();
    // A cancelled touch ends with the same code as a release outside, though the finger is still
    // on the button.
    director->injectTouchCancel(0);
    step();
    EXPECT_EQ(events, (Strings{"b:0", "b:3"}));
}

TEST_F(ButtonTest, HitTestUsesTheTransformedRectangle)
{
    Ref<Node> holder = Node::create();
    holder->setScale(0.5f);  // the button's world box: 20 x 20 around (50, 40)
    layer->addChild(holder);
    Ref<Button> b = button("b", 100, 80, 0, holder.get());
    struct {
        // The scaled box runs from (40, 30) to (60, 50): (59, 49) is just inside, (62, 40) just
        // outside, and (100, 80) is where the button would be without its parent's scale.
        Vec2 p;
        bool hits;
    } const cases[] = {{{50, 40}, true}, {{59, 49}, true}, {{62, 40}, false}, {{100, 80}, false}};
    for (const auto& c : cases) {
        events.clear();
        tap(c.p.x, c.p.y);
        EXPECT_EQ(!events.empty(), c.hits) << c.p.x << "," << c.p.y;
    }
    // Turned by 45 degrees the corners of the old box are outside.
    holder->setScale(1);
    b->setRotation(45);
    events.clear();
    // This point is 18 right and 18 up, inside the upright box. Along that diagonal it lies about
    // 25.5 from the centre, while the turned square's side is only 20 away.
    tap(118, 98);
    EXPECT_TRUE(events.empty());
    // The turned square's tip is half a diagonal from the centre, about 28.3, so 26 still hits,
    // although the upright box ended at 20.
    tap(100, 106);  // 26 up from the centre: within the turned square's tip
    EXPECT_FALSE(events.empty());
}

TEST_F(ButtonTest, LayerGetsOtherTouchesWithStartAndPreviousLocations)
{
    // Covers 10 to 50 in both directions, away from both fingers, so the touches have to pass a
    // button that is there but not hit.
    button("b", 30, 30);
    down(100, 80, 1);
    down(150, 90, 2);  // two fingers down in the same frame arrive together
    step();
    move(104, 83, 1);
    step();
    move(110, 85, 1);
    up(110, 85, 1);
    up(150, 90, 2);
    step();
    EXPECT_EQ(layerEvents, (Strings{"began:2", "moved:1", "moved:1", "ended:2"}));
    // Entry 2 is the second move. Its previous location is that of the move before it, while the
    // start stays where the finger went down, so delta() is (110 - 104, 85 - 83).
    const Touch& m = layerTouches[2][0];
    EXPECT_EQ(m.id, 1);
    EXPECT_EQ(m.location, Vec2(110, 85));
    EXPECT_EQ(m.previousLocation, Vec2(104, 83));
    EXPECT_EQ(m.startLocation, Vec2(100, 80));
    EXPECT_EQ(m.delta(), Vec2(6, 2));
}

TEST_F(ButtonTest, CallbackMayRemoveTheButtonAndEverythingElse)
{
    Ref<Button> b = button("b", 100, 80);
    // Replaces the recording callback that button() had set, so the entries below are bare numbers
    // without a name.
    b->setCallback([this](Button*, TouchEvent e) {
        events.push_back(std::to_string(static_cast<int>(e)));
        layer->removeAllChildren();  // the last handle to the button but ours
    });
    Ref<Button> other = button("other", 100, 80, -1);
    Button* raw = b.get();
    // Drops the test's own handle, so that removing the children inside the callback takes away
    // the last one the test knows of while the button is still being called.
    b.reset();
    down(100, 80);
    step();
    move(101, 80);
    up(101, 80);
    step();  // the button left the scene: its touch ends as cancelled
    // The release lies within the button's old box and still ends with 3, since the button is no
    // longer in the scene. No entry names "other", so the touch did not pass to it.
    EXPECT_EQ(events, (Strings{"0", "1", "3"}));
    EXPECT_TRUE(layer->children().empty());
    (void)raw;
}

TEST_F(ButtonTest, LooksFollowTheState)
{
    Ref<Button> b = button("b", 100, 80);
    EXPECT_TRUE(near(at(frame(), 100, 80), kRed));
    down(100, 80);
    EXPECT_TRUE(near(at(frame(), 100, 80), kBlue));  // pressed while the finger is on it
    move(160, 80);
    EXPECT_TRUE(near(at(frame(), 100, 80), kRed));
    up(160, 80);
    step();
    // The finger is already up, so the green look comes from the disabled state alone.
    b->setEnabled(false);
    EXPECT_TRUE(near(at(frame(), 100, 80), kGreen));
    b->loadTextureDisabled("");  // no disabled image: the normal one
    EXPECT_TRUE(near(at(frame(), 100, 80), kRed));
}

TEST_F(ButtonTest, NineSliceButtonTakesItsContentSize)
{
    Ref<Button> b = button("b", 100, 80);
    b->setScale9Enabled(true);
    b->setContentSize({120, 20});
    Image img = frame();
    // The stretched button covers x from 40 to 160 and y from 70 to 90. 45 and 155 lie outside the
    // picture's own 40 points, while (100, 95) lies inside them and must now be black.
    EXPECT_TRUE(near(at(img, 45, 80), kRed));
    EXPECT_TRUE(near(at(img, 155, 80), kRed));
    EXPECT_TRUE(near(at(img, 100, 95), kBlack));
    events.clear();
    tap(150, 80);  // the touch area grows with it
    EXPECT_EQ(events, (Strings{"b:0", "b:2"}));
}

TEST_F(ButtonTest, MissingOtherImagesFallBackToTheNormalOne)
{
    Ref<Button> b = Button::create(pngFile(dir, "red.png", 10, 10, kRed), dir + "none.png");
    ASSERT_TRUE(b);
    // Only a missing normal image makes a button a fallback; here the pressed one is missing, and
    // the size still comes from the normal one.
    EXPECT_FALSE(b->isFallback());
    EXPECT_EQ(b->contentSize(), (Size{10, 10}));
    EXPECT_TRUE(Button::create(""));  // no image at all: an invisible button
}

TEST_F(ButtonTest, AMissingNormalImageGivesAPlainButtonThatStillWorks)
{
    std::vector<std::string> log;
    setLogSink([&](const std::string& l) { log.push_back(l); });
    Ref<Button> b = Button::create(dir + "none.png", pngFile(dir, "blue.png", 40, 40, kBlue));
    // The sink refers to the local vector, so it is taken out as soon as the creation has been
    // logged.
    setLogSink(nullptr);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->isFallback());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("none.png"), std::string::npos) << log[0];

    b->setContentSize({40, 40});  // the area the layout gives it
    b->setPosition({100, 80});
    b->setCallback(
        [this](Button*, TouchEvent e) { events.push_back(std::to_string(static_cast<int>(e))); });
    layer->addChild(b);
    const Image img = frame();
    const Color4B inside = at(img, 100, 80), outside = at(img, 130, 80);
    EXPECT_FALSE(near(inside, outside)) << "a plain shape shows where the button is";
    // One point in from the lower left corner at (80, 60), which a square shape would have filled.
    EXPECT_FALSE(near(at(img, 81, 61), inside)) << "its corners are rounded";
    down(100, 80);
    EXPECT_FALSE(near(at(frame(), 100, 80), inside)) << "it looks pressed";
    up(100, 80);
    step();
    EXPECT_EQ(events, (Strings{"0", "2"}));
    EXPECT_TRUE(layerEvents.empty());
}
