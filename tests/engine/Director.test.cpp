// Director.test.cpp - sizes, the frame loop, scheduled updates, keys,
// background and resize, ending, and screen capture.
#include "RenderFixture.h"

#include "engine/Clock.h"
#include "engine/DrawNode.h"
#include "engine/Files.h"
#include "engine/Sprite.h"

#include <csignal>

using namespace engine;
using namespace enginetest;

namespace {

// Each test starts with a running scene that holds one layer. The tests drive frames by hand,
// through step(), frame() or stepFrame(), so nothing injected or scheduled is handled until a test
// asks for a frame.
class DirectorTest : public RenderTest {
protected:
    void SetUp() override
    {
        // The base goes first because the scene that the layer joins comes from it.
        RenderTest::SetUp();
        layer = TestLayer::create();
        scene->addChild(layer);
    }
    void TearDown() override
    {
        // The layer's reference is dropped before the base takes its own objects down. The clock
        // is static state shared by the whole process, so a fake time left in place would leak
        // into later tests.
        layer.reset();
        Clock::setReal();
        RenderTest::TearDown();
    }
    Ref<TestLayer> layer;
};

}  // namespace

// With one pixel to a point and a design resolution equal to the frame, all these sizes agree.
// They can part after a resize, as when a 150 x 240 window shows 75 x 120 points.
TEST_F(DirectorTest, SizesArePointsAndEqualAtStart)
{
    EXPECT_TRUE(director->isHeadless());
    EXPECT_EQ(director->frameSize(), (Size{kW, kH}));
    EXPECT_EQ(director->designResolution(), (Size{kW, kH}));
    EXPECT_EQ(director->visibleSize(), (Size{kW, kH}));
    EXPECT_EQ(director->windowSizeInPixels(), (Size{kW, kH}));
    EXPECT_EQ(layer->contentSize(), (Size{kW, kH}));
    EXPECT_DOUBLE_EQ(director->animationInterval(), 1.0 / 60);
    Image img = frame();
    EXPECT_EQ(img.width, kW);
    EXPECT_EQ(img.height, kH);
    EXPECT_EQ(img.at(5, 5), kBlack);            // cleared to black
    EXPECT_EQ(Director::create({}), director);  // one director per process
}

// The frame given 0.25 s still sets the base for the next measurement, so the second update gets
// 1050 - 1000 = 50 ms. The frame at 1060 runs no update, and the one at 1080 reports 20 ms, not
// 30: time spent stopped is left out.
TEST_F(DirectorTest, UpdatesGetTheGivenOrMeasuredTimeAndStopWithTheClock)
{
    std::vector<float> dts;
    layer->scheduleUpdate([&](float dt) { dts.push_back(dt); });
    Clock::setFake(1000);
    director->stepFrame(0.25f);
    Clock::advance(50);
    director->stepFrame();  // measured: 50 ms of fake time
    director->stopAnimation();
    Clock::advance(10);
    director->stepFrame();
    director->startAnimation();
    Clock::advance(20);
    director->stepFrame();
    ASSERT_EQ(dts.size(), 3u);
    EXPECT_FLOAT_EQ(dts[0], 0.25f);
    EXPECT_FLOAT_EQ(dts[1], 0.05f);
    EXPECT_FLOAT_EQ(dts[2], 0.02f);
    EXPECT_EQ(director->frameCount(), 4u);  // drawn even while stopped
}

// The callback goes on using its captures after unscheduling itself, so the callable has to
// outlive its own schedule until it returns. The references held here and in the fixture keep both
// layers alive once they leave the scene.
TEST_F(DirectorTest, AnUpdateMayChangeTheTreeAndItsOwnSchedule)
{
    Ref<TestLayer> second = TestLayer::create();
    scene->addChild(second);
    int firstCalls = 0, secondCalls = 0;
    layer->scheduleUpdate([&](float) {
        ++firstCalls;
        layer->unscheduleUpdate();  // destroys this very function
        second->removeFromParent();
        scene->removeAllChildren();  // and the layer itself leaves
    });
    second->scheduleUpdate([&](float) { ++secondCalls; });
    step();
    step();
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);  // it left before its turn
    EXPECT_TRUE(scene->children().empty());
}

TEST_F(DirectorTest, EndInsideAFrameTearsTheSceneDownAfterIt)
{
    Ref<Sprite> kept = Sprite::createWithTexture(solidTexture(4, 4, kRed));
    layer->addChild(kept);
    int calls = 0;
    layer->scheduleUpdate([&](float) {
        ++calls;
        director->end();
        EXPECT_EQ(layer->parent(), scene.get());  // not yet: we are still running
    });
    // The update asks for the end, the frame finishes, and only then is the scene emptied. False
    // tells the caller to stop looping; a further call returns false again and runs no update.
    EXPECT_FALSE(director->stepFrame(0));
    EXPECT_TRUE(director->hasEnded());
    EXPECT_EQ(director->runningScene(), nullptr);
    EXPECT_TRUE(scene->children().empty());
    EXPECT_EQ(kept->parent(), layer.get());  // the layer keeps its own children
    EXPECT_FALSE(director->stepFrame(0));
    EXPECT_EQ(calls, 1);
}

TEST_F(DirectorTest, CtrlCEndsAHeadlessRun)
{
    // SDL turns SIGINT into a quit event when it found the default handler.
    struct sigaction now {};
    // A null new action only reads the current handler and leaves it installed.
    sigaction(SIGINT, nullptr, &now);
    // Under the default action the raise below would kill the test process, and an ignored signal
    // would never become a quit event.
    if (now.sa_handler == SIG_DFL || now.sa_handler == SIG_IGN)
        GTEST_SKIP() << "SDL holds no SIGINT handler in this process";
    EXPECT_TRUE(director->stepFrame(0));
    // The handler has run by the time raise returns, so the quit is there for the next frame to
    // find.
    std::raise(SIGINT);
    EXPECT_FALSE(director->stepFrame(0));
    EXPECT_TRUE(director->hasEnded());
    EXPECT_EQ(director->runningScene(), nullptr);
}

TEST_F(DirectorTest, DestroyInsideAFrameWaitsForItsEnd)
{
    layer->scheduleUpdate([&](float) {
        Director::destroy();
        EXPECT_EQ(Director::getInstance(), director);  // still running this frame
    });
    EXPECT_FALSE(director->stepFrame(0));
    EXPECT_EQ(Director::getInstance(), nullptr);
    EXPECT_EQ(layer->parent(), nullptr);
    // The object is gone, so the pointer is cleared before anything later can reach through it.
    director = nullptr;
    Director::destroy();  // and again: nothing left to do
}

TEST_F(DirectorTest, BackKeyReachesEveryLayersKeyListener)
{
    Ref<TestLayer> other = TestLayer::create();
    layer->addChild(other);
    std::vector<int> keys;
    // The first slot stays empty; the second receives released keys. Adding 100 in the other
    // layer's listener shows which of the two was called, and in what order.
    layer->setKeyListener({nullptr, [&](int k) { keys.push_back(k); }});
    other->setKeyListener({nullptr, [&](int k) { keys.push_back(100 + k); }});
    director->injectKeyReleased(kKeyBack);
    EXPECT_TRUE(keys.empty());  // delivered at the next frame
    step();
    EXPECT_EQ(keys, (std::vector<int>{106, 6}));  // topmost first
}

TEST_F(DirectorTest, BackgroundAndForegroundArriveOncePerChange)
{
    std::vector<std::string> calls;
    director->onEnterBackground = [&] { calls.push_back("bg"); };
    director->onEnterForeground = [&] { calls.push_back("fg"); };
    // Three of the four injections come before the first frame, yet only one call results: the
    // foreground changes nothing and the second background repeats the first.
    director->injectForeground();  // not in the background: nothing
    director->injectBackground();
    director->injectBackground();
    step();
    director->injectForeground();
    step();
    EXPECT_EQ(calls, (std::vector<std::string>{"bg", "fg"}));
}

TEST_F(DirectorTest, ResizeReportsPixelsAndTheGameSetsTheNewSizes)
{
    std::vector<std::pair<int, int>> sizes;
    director->onResize = [&](int w, int h) {
        sizes.emplace_back(w, h);
        // What the game's handler does with the report.
        director->setFrameSize({float(w), float(h)});
        director->setDesignResolution({float(w), float(h)}, ResolutionPolicy::FixedHeight);
    };
    director->injectResize(300, 120);
    step();
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0], std::make_pair(300, 120));
    EXPECT_EQ(director->windowSizeInPixels(), (Size{300, 120}));
    EXPECT_EQ(director->visibleSize(), (Size{300, 120}));
    EXPECT_EQ(director->frameSize(), (Size{300, 120}));
    Ref<DrawNode> d = DrawNode::create();
    d->drawSolidRect({280, 100}, {300, 120}, {0, 1, 0, 1});
    scene->addChild(d);
    Image img = frame();
    EXPECT_EQ(img.width, 300);
    // Image rows count down from the top, so row 10 of 120 lies near y = 110 in points, inside the
    // rectangle's 100 to 120.
    EXPECT_TRUE(near(img.at(290, 10), kGreen));  // the top-right corner
    EXPECT_EQ(sizes.size(), 1u);                 // setting the reported size did not resize again

    // Without a new design resolution the height stays fixed.
    director->onResize = nullptr;
    // The design height is still 120, so 240 pixels give a scale of 2 and the width becomes 150 /
    // 2 = 75 points.
    director->injectResize(150, 240);
    step();
    EXPECT_EQ(director->visibleSize(), (Size{150 / 2.0f, 120}));
}

TEST_F(DirectorTest, TouchesAreConvertedFromWindowPoints)
{
    std::vector<Touch> got;
    // Only the first of the four slots is filled, the one that gets touches as they go down.
    layer->setTouchListener({[&](const std::vector<Touch>& t) { got = t; }, {}, {}, {}});
    director->injectTouchDown(3, {10, 20});  // 20 below the window's top
    step();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, 3);
    // Window points count from the top and locations from the bottom, so 20 below the top of a
    // 160-high frame becomes 140.
    EXPECT_EQ(got[0].location, Vec2(10, kH - 20));
}

TEST_F(DirectorTest, CaptureScreenSavesTheNextFrameThenCallsBack)
{
    std::string dir = tempDir();
    Files::setWritablePath(dir);
    Ref<DrawNode> d = DrawNode::create();
    d->drawSolidRect({0, 0}, {kW, kH}, {0, 0, 1, 1});
    scene->addChild(d);
    step();
    std::vector<std::pair<bool, std::string>> results;
    // The call only files a request. The bare name is resolved against the writable path, which is
    // why the callback reports the directory joined to it.
    director->captureScreen("screen.png",
                            [&](bool ok, const std::string& p) { results.emplace_back(ok, p); });
    d->setVisible(false);  // made before the next frame: the capture shows it
    EXPECT_TRUE(results.empty());
    step();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].first);
    EXPECT_EQ(results[0].second, dir + "screen.png");
    Ref<Texture> shot = Texture::fromFile(dir + "screen.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), kW);
    Ref<Sprite> s = Sprite::createWithTexture(shot);
    s->setAnchorPoint({0, 0});
    // With the rectangle out of the scene, the pixel read below can come only from the saved
    // picture.
    d->removeFromParent();
    scene->addChild(s);
    EXPECT_TRUE(near(at(frame(), 50, 50), kBlack));  // the blue rectangle was hidden

    // A failed save still calls back, with false, so a caller waiting for the result is not left
    // hanging.
    director->captureScreen(dir + "no/such/dir/x.png",
                            [&](bool ok, const std::string& p) { results.emplace_back(ok, p); });
    step();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[1].first);
}

TEST_F(DirectorTest, DeviceLanguageIsTwoLettersAndConfigWins)
{
    std::string lang = director->deviceLanguage();
    EXPECT_EQ(lang.size(), 2u);
    // While a director exists, create returns that one, so it has to go before a new configuration
    // can take effect.
    Director::destroy();
    DirectorConfig cfg;
    cfg.headless = true;
    // Mixed case with a region shows both steps: the language is cut to its two letters and put in
    // lower case, giving "de".
    cfg.language = "DE_at";
    director = Director::create(cfg);
    ASSERT_NE(director, nullptr);
    EXPECT_EQ(director->deviceLanguage(), "de");
}
