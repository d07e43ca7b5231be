// Window.test.cpp - a real window shows the frame the engine draws: the
// picture read back from the window equals the headless frame of the same
// scene. Needs an X display (Xvfb); skipped without one.
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "tests/engine/RenderFixture.h"

#include <cstdlib>
#include <string>

using namespace enginetest;
using engine::Director;
using engine::Ref;

namespace {

constexpr int kW = 240, kH = 180;

// A scene with a bit of everything: a picture scaled and turned, a
// translucent fill, a shape and a text.
Ref<engine::Scene> busyScene(float turn)
{
    auto scene = engine::Scene::create();
    auto back = engine::Sprite::createWithTexture(solidTexture(4, 4, {40, 90, 160, 255}));
    back->setAnchorPoint({0, 0});
    back->setScale(kW / 4.0f, kH / 4.0f);
    scene->addChild(back, -1);
    auto pic = engine::Sprite::createWithTexture(patternTexture(32, 32, [](int x, int y) {
        return Color4B{static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8), 120,
                       static_cast<uint8_t>((x + y) % 7 ? 255 : 90)};
    }));
    pic->setPosition(80, 90);
    pic->setScale(2.5f);
    pic->setRotation(turn);
    scene->addChild(pic);
    auto shape = engine::DrawNode::create(2);
    shape->drawSolidPoly({{150, 20}, {220, 40}, {190, 110}}, {1, 0.8f, 0.1f, 1});
    shape->drawSolidRect({140, 120}, {230, 170}, {1, 1, 1, 0.5f});
    scene->addChild(shape);
    if (auto label = engine::Label::createWithSystemFont("7 + 2", "Arial", 24)) {
        label->setPosition(60, 30);
        scene->addChild(label);
    }
    return scene;
}

class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no X display (run under xvfb-run)";
        // The test environment asks for SDL's dummy driver: a window needs X.
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        m_driver = driver ? driver : "";
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    void TearDown() override
    {
        Director::destroy();
        if (m_driver.empty())
            unsetenv("SDL_VIDEODRIVER");
        else
            setenv("SDL_VIDEODRIVER", m_driver.c_str(), 1);
    }

    // The scene's picture after a few frames, in a window or headless.
    engine::Image picture(bool headless)
    {
        engine::DirectorConfig cfg;
        cfg.headless = headless;
        cfg.width = kW;
        cfg.height = kH;
        cfg.resizable = false;
        Director* d = Director::create(cfg);
        if (!d) return {};
        if (!headless && d->windowSizeInPixels() != engine::Size{kW, kH}) {
            ADD_FAILURE() << "the window is not " << kW << "x" << kH;
            return {};
        }
        d->setDrawEveryFrame(true);
        auto scene = busyScene(20);
        d->runWithScene(scene);
        for (float turn : {20.0f, 20.0f, 33.0f, 33.0f, 33.0f, 33.0f}) {
            scene->children()[1]->setRotation(turn);
            d->stepFrame(1.0f / 60);
        }
        engine::Image img = d->captureWindow();
        Director::destroy();
        return img;
    }

    std::string m_driver;
};

TEST_F(Window, ShowsTheFrameTheEngineDraws)
{
    const engine::Image window = picture(false);
    ASSERT_FALSE(window.empty()) << "no window";
    const engine::Image headless = picture(true);
    ASSERT_EQ(window.width, headless.width);
    ASSERT_EQ(window.height, headless.height);
    int beyond = 0;
    for (size_t i = 0; i + 3 < window.rgba.size(); i += 4)
        for (int k = 0; k < 3; ++k)
            if (std::abs(window.rgba[i + k] - headless.rgba[i + k]) > 2) {
                ++beyond;
                break;
            }
    EXPECT_EQ(beyond, 0);
    if (beyond) {
        window.savePng(std::string(::testing::TempDir()) + "window.png");
        headless.savePng(std::string(::testing::TempDir()) + "headless.png");
    }
}

}  // namespace

// SDL's own drawing (the browser's path): a frame where nothing changed is
// neither drawn nor presented, and a picture taken after such frames is
// still the whole frame.
TEST_F(Window, SdlDrawingLeavesAnUnchangedFrameAlone)
{
    setenv("TALLYVOX_SDL_DRAWING", "1", 1);
    engine::DirectorConfig cfg;
    cfg.width = kW;
    cfg.height = kH;
    cfg.resizable = false;
    Director* d = Director::create(cfg);
    unsetenv("TALLYVOX_SDL_DRAWING");
    ASSERT_NE(d, nullptr) << "no window";
    auto scene = busyScene(20);
    d->runWithScene(scene);
    d->stepFrame(1.0f / 60);
    d->stepFrame(1.0f / 60);
    const Director::DrawCounts before = d->drawCounts();
    for (int i = 0; i < 3; ++i) d->stepFrame(1.0f / 60);
    EXPECT_EQ(d->drawCounts().drawn, before.drawn);
    EXPECT_EQ(d->drawCounts().skipped, before.skipped + 3);
    // A node that comes hidden changes the scene, not its picture: once the
    // draws have stood for a few frames (the renderer's settling), such a
    // frame is not drawn either.
    auto hidden = [&] {
        auto s = engine::Sprite::createWithTexture(solidTexture(4, 4, {255, 0, 0, 255}));
        scene->addChild(s, 5);
        s->setScale(3);
        s->setVisible(false);
    };
    for (int i = 0; i < 4; ++i) {
        hidden();
        d->stepFrame(1.0f / 60);
    }
    const Director::DrawCounts settled = d->drawCounts();
    for (int i = 0; i < 3; ++i) {
        hidden();
        d->stepFrame(1.0f / 60);
    }
    EXPECT_EQ(d->drawCounts().drawn, settled.drawn);
    EXPECT_EQ(d->drawCounts().skipped, settled.skipped + 3);
    scene->children()[1]->setRotation(33);
    d->stepFrame(1.0f / 60);
    EXPECT_EQ(d->drawCounts().drawn, settled.drawn + 1);
    const engine::Image drawn = d->captureWindow();
    for (int i = 0; i < 3; ++i) d->stepFrame(1.0f / 60);
    const engine::Image later = d->captureWindow();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(later.rgba, drawn.rgba);
}
