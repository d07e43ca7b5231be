// RenderFixture.h - a headless director and a scene for engine tests, with
// helpers to make textures and read pixels in scene points.
#pragma once

#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Texture.h"

#include <gtest/gtest.h>

#include <unistd.h>  // getpid: parallel runs of the suite use folders of their own
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace enginetest {

using engine::Color4B;

inline constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

// w x h pixels of one colour.
inline engine::Ref<engine::Texture> solidTexture(int w, int h, Color4B c)
{
    std::vector<uint8_t> px;
    for (int i = 0; i < w * h; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
    return engine::Texture::fromPixels(w, h, px.data());
}

// Pixels given by a function of (x, y) from the top-left.
template <class Fn>
engine::Ref<engine::Texture> patternTexture(int w, int h, Fn colorAt)
{
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c = colorAt(x, y);
            px.insert(px.end(), {c.r, c.g, c.b, c.a});
        }
    return engine::Texture::fromPixels(w, h, px.data());
}

// Colours within a small tolerance (the software renderer rounds).
inline bool near(Color4B a, Color4B b, int tol = 8)
{
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= tol && d(a.g, b.g) <= tol && d(a.b, b.b) <= tol && d(a.a, b.a) <= tol;
}

inline std::string str(Color4B c)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "(%d,%d,%d,%d)", c.r, c.g, c.b, c.a);
    return buf;
}

// Collects the log while alive.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture()
    {
        engine::setLogQuiet(true);
        engine::setLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    ~LogCapture()
    {
        engine::setLogSink(nullptr);
        engine::setLogQuiet(false);
    }
};

// A layer tests can make (the engine's constructor is protected).
class TestLayer : public engine::Layer {
public:
    static engine::Ref<TestLayer> create()
    {
        engine::Ref<TestLayer> l(new TestLayer());
        l->init();
        return l;
    }
};

class RenderTest : public ::testing::Test {
protected:
    static constexpr int kW = 200, kH = 160;

    void SetUp() override
    {
        engine::DirectorConfig cfg;
        cfg.headless = true;
        cfg.width = kW;
        cfg.height = kH;
        director = engine::Director::create(cfg);
        ASSERT_NE(director, nullptr);
        scene = engine::Scene::create();
        director->runWithScene(scene);
    }
    void TearDown() override
    {
        scene.reset();
        engine::Director::destroy();
    }

    // Runs one frame and returns it.
    engine::Image frame()
    {
        director->stepFrame(1.0f / 60);
        return director->captureFrame();
    }
    // The pixel under scene point (x, y) (origin bottom-left).
    static Color4B at(const engine::Image& img, float x, float y)
    {
        return img.at(static_cast<int>(x), static_cast<int>(img.height - 1 - static_cast<int>(y)));
    }
    // A fresh folder for the files of the running test, with a trailing '/'.
    static std::string tempDir()
    {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("tallyvox-engine-") + std::to_string(getpid()) + "-" +
                           info->test_suite_name() + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        auto dir = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        return dir.string() + "/";
    }
    // Writes a w x h PNG of one colour and returns its full path.
    static std::string pngFile(const std::string& dir, const std::string& name, int w, int h,
                               Color4B c)
    {
        engine::Image img;
        img.width = w;
        img.height = h;
        for (int i = 0; i < w * h; ++i) img.rgba.insert(img.rgba.end(), {c.r, c.g, c.b, c.a});
        std::string path = dir + name;
        EXPECT_TRUE(img.savePng(path));
        return path;
    }
    // Touches in scene points (origin bottom-left); the director takes
    // window points from the top-left.
    engine::Vec2 window(float x, float y) const { return {x, kH - y}; }
    void down(float x, float y, int id = 0) { director->injectTouchDown(id, window(x, y)); }
    void move(float x, float y, int id = 0) { director->injectTouchMove(id, window(x, y)); }
    void up(float x, float y, int id = 0) { director->injectTouchUp(id, window(x, y)); }
    void step() { director->stepFrame(1.0f / 60); }

    engine::Director* director = nullptr;
    engine::Ref<engine::Scene> scene;
};

}  // namespace enginetest
