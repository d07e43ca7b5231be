// The scroll view: tap versus drag on a button inside it (through the
// headless director), inertia, the bounce at the ends, and clipping.
#include "RenderFixture.h"

#include "engine/Button.h"
#include "engine/Clock.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

// A 100 x 100 view at (50, 30) over content 300 high, scrolled to the top,
// with a 40 x 40 button near the content's top.
class ScrollViewTest : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        Clock::setFake(1'000'000);
        layer = TestLayer::create();
        TouchListener l;
        l.began = [this](const std::vector<Touch>&) { layerEvents.push_back("began"); };
        l.ended = [this](const std::vector<Touch>&) { layerEvents.push_back("ended"); };
        layer->setTouchListener(l);
        scene->addChild(layer);
        view = ScrollView::create();
        view->setContentSize({100, 100});
        view->setInnerContainerSize({100, 300});
        view->setPosition(50, 30);
        layer->addChild(view);
        std::string dir = tempDir();
        button = Button::create(pngFile(dir, "red.png", 40, 40, kRed));
        ASSERT_TRUE(button);
        button->setPosition(50, 250);  // in content space: shown at (100, 80) on screen
        button->setCallback(
            [this](Button*, TouchEvent e) { events.push_back(static_cast<int>(e)); });
        view->addChild(button);
    }
    void TearDown() override
    {
        Clock::setReal();
        RenderTest::TearDown();
    }
    float innerY() const { return view->innerContainer()->position().y; }
    // Drags from (x, y0) to (x, y1) in steps of `step` points, one frame and
    // 16 ms each.
    void drag(float x, float y0, float y1, float step)
    {
        down(x, y0);
        this->step();
        float dir = y1 > y0 ? 1.0f : -1.0f;
        for (float y = y0 + dir * step; dir * (y1 - y) >= 0; y += dir * step) {
            move(x, y);
            Clock::advance(16);
            this->step();
        }
    }
    void release(float x, float y)
    {
        up(x, y);
        this->step();
    }
    void runFrames(int n)
    {
        for (int i = 0; i < n; ++i) {
            Clock::advance(16);
            step();
        }
    }

    Ref<TestLayer> layer;
    Ref<ScrollView> view;
    Ref<Button> button;
    std::vector<int> events;
    std::vector<std::string> layerEvents;
};

}  // namespace

TEST_F(ScrollViewTest, StartsAtTheTopAndTakesContentIntoTheInnerContainer)
{
    EXPECT_EQ(button->parent(), view->innerContainer());
    EXPECT_FLOAT_EQ(innerY(), -200);
    EXPECT_FLOAT_EQ(view->scrolledPercent(), 0);
    view->scrollToPercent(1);
    EXPECT_FLOAT_EQ(innerY(), 0);
    view->scrollToPercent(0.5f);
    EXPECT_FLOAT_EQ(view->scrolledPercent(), 0.5f);

    // Content smaller than the view: the inner container is the view's size.
    view->setInnerContainerSize({50, 40});
    EXPECT_EQ(view->innerContainerSize(), (Size{100, 100}));
    EXPECT_FLOAT_EQ(innerY(), 0);
}

TEST_F(ScrollViewTest, ATapReachesTheButtonAndScrollsNothing)
{
    // A wobble within the slop is still a tap.
    drag(100, 80, 80 + ScrollView::kTapSlop - 2, 2);
    release(100, 80 + ScrollView::kTapSlop - 2);
    EXPECT_EQ(events, (std::vector<int>{0, 1, 1, 1, 2}));
    EXPECT_FLOAT_EQ(innerY(), -200);
    EXPECT_TRUE(layerEvents.empty());  // the button's touch is its own
}

TEST_F(ScrollViewTest, ButtonsScrolledOutOfTheViewTakeNoTouch)
{
    // Content y 170 shows at y 0 on screen: below the view's bottom (30).
    Ref<Button> hidden = Button::create(pngFile(tempDir(), "blue.png", 40, 40, kBlue));
    ASSERT_TRUE(hidden);
    hidden->setPosition(50, 170);
    hidden->setCallback([this](Button*, TouchEvent) { events.push_back(-1); });
    view->addChild(hidden);

    down(100, 10);
    step();
    release(100, 10);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(layerEvents, (std::vector<std::string>{"began", "ended"}));

    // Scrolled into view, the same button takes the tap.
    view->innerContainer()->setPosition(0, -120);  // content y 170 at 80 on screen
    down(100, 80);
    step();
    release(100, 80);
    EXPECT_EQ(events, (std::vector<int>{-1, -1}));
}

TEST_F(ScrollViewTest, ADragScrollsAndCancelsTheButton)
{
    drag(100, 80, 140, 5);  // finger up: content follows it up
    EXPECT_EQ(events.front(), 0);
    EXPECT_EQ(events.back(), 3);  // cancelled once the drag passed the slop
    EXPECT_EQ(std::count(events.begin(), events.end(), 3), 1);
    EXPECT_FALSE(button->isHighlighted());
    float moved = innerY() + 200;
    EXPECT_GT(moved, 60 - ScrollView::kTapSlop - 5.5f);
    EXPECT_LE(moved, 60);
    release(100, 140);
    EXPECT_EQ(events.back(), 3);  // no Ended after the cancel
    EXPECT_TRUE(layerEvents.empty());

    // A drag on the view's empty part scrolls it too (and the layer hears it).
    float before = innerY();
    drag(60, 40, 100, 5);
    release(60, 100);
    EXPECT_GT(innerY(), before + 40);
    EXPECT_EQ(layerEvents.front(), "began");
}

TEST_F(ScrollViewTest, AFlingCoastsThenStopsInRange)
{
    drag(60, 40, 70, 10);  // 10 points per 16 ms: a quick flick upwards
    float atRelease = innerY();
    release(60, 70);
    runFrames(5);
    EXPECT_GT(innerY(), atRelease + 20);  // inertia carries on
    runFrames(300);
    EXPECT_FALSE(view->isScrolling());
    EXPECT_GE(innerY(), -200);
    EXPECT_LE(innerY(), 0);

    // A finger that stops before lifting throws nothing.
    view->scrollToPercent(0);
    drag(60, 40, 70, 10);
    Clock::advance(500);
    step();
    float held = innerY();
    release(60, 70);
    runFrames(10);
    EXPECT_FLOAT_EQ(innerY(), held);
}

TEST_F(ScrollViewTest, PulledPastAnEndItBouncesBackOrStopsHard)
{
    // At the top, pulling down shows empty space above, at half speed.
    drag(60, 100, 40, 5);
    float pulled = innerY();
    EXPECT_LT(pulled, -200 - 15);
    EXPECT_GT(pulled, -200 - 30);
    Clock::advance(200);  // held still: no fling
    release(60, 40);
    runFrames(60);
    EXPECT_FLOAT_EQ(innerY(), -200);
    EXPECT_FALSE(view->isScrolling());

    view->setBounceEnabled(false);
    drag(60, 100, 40, 5);
    EXPECT_FLOAT_EQ(innerY(), -200);
    release(60, 40);
    view->scrollToPercent(1);
    drag(60, 40, 100, 5);
    EXPECT_FLOAT_EQ(innerY(), 0);
}

TEST_F(ScrollViewTest, ContentOutsideTheViewIsClipped)
{
    // A red band across the content's middle, wider than the view.
    Ref<Sprite> band = Sprite::createWithTexture(solidTexture(300, 20, kRed));
    band->setPosition(50, 150);
    view->addChild(band);
    view->scrollToPercent(0.5f);  // the band crosses the view's middle: screen y 80
    Image img = frame();
    EXPECT_TRUE(near(at(img, 100, 80), kRed)) << str(at(img, 100, 80));
    EXPECT_TRUE(near(at(img, 55, 80), kRed));
    EXPECT_FALSE(near(at(img, 45, 80), kRed)) << str(at(img, 45, 80));    // left of the view
    EXPECT_FALSE(near(at(img, 155, 80), kRed)) << str(at(img, 155, 80));  // right of it

    // The button near the content's top is above the view now: not drawn.
    EXPECT_FALSE(near(at(img, 100, 180 - 50), kRed)) << str(at(img, 100, 130));
}
