// Texture.test.cpp - loading through the search paths, the cache, pixel
// data and failure handling.
#include "RenderFixture.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

#include <unistd.h>  // getpid: parallel runs of the suite use folders of their own
#include <fstream>

using namespace engine;
using namespace enginetest;

TEST_F(RenderTest, MissingOrUndecodableFilesGiveNullAndOneLogLine)
{
    std::string dir = tempDir();
    std::ofstream(dir + "junk.png") << "this is not a png";
    const std::string names[] = {dir + "missing.png", dir + "junk.png", dir + "no/such/name.png",
                                 ""};
    for (const std::string& name : names) {
        LogCapture log;
        // Asked for again and again (a start-up that retries every frame):
        // still one line for the name.
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(Texture::fromFile(name)) << name;
            EXPECT_FALSE(Sprite::create(name)) << name;
        }
        EXPECT_EQ(log.lines.size(), 1u) << name;
    }
}

TEST(Texture, LoadsWithoutAWindowAndCachesByResolvedPath)
{
    auto dir = std::filesystem::temp_directory_path() /
               ("tallyvox-engine-texture-cache-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "res");
    Image img;
    img.width = 3;
    img.height = 2;
    img.rgba.assign(3 * 2 * 4, 200);
    ASSERT_TRUE(img.savePng((dir / "res" / "pic.png").string()));

    const std::string oldRoot = Files::resourceRoot();
    Files::setResourceRoot(dir.string());
    Files::addSearchPath("res");
    Ref<Texture> a = Texture::fromFile("pic.png");
    Ref<Texture> b = Texture::fromFile("res/pic.png");
    Ref<Texture> c = Texture::fromFile((dir / "res" / "pic.png").string());
    Files::clearSearchPaths();
    Files::setResourceRoot(oldRoot);

    ASSERT_TRUE(a);
    EXPECT_EQ(a->width(), 3);
    EXPECT_EQ(a->height(), 2);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    Texture::purgeUnused();  // still held: stays cached
    EXPECT_EQ(a->refCount(), 4);
}

TEST(Texture, RejectsBadPixelData)
{
    uint8_t px[16] = {};
    EXPECT_TRUE(Texture::fromPixels(2, 2, px));
    struct {
        int w, h;
        const uint8_t* data;
    } const bad[] = {{0, 2, px}, {2, 0, px}, {-1, 2, px}, {2, 2, nullptr}, {100000, 1, px}};
    LogCapture log;
    for (const auto& c : bad)
        EXPECT_FALSE(Texture::fromPixels(c.w, c.h, c.data)) << c.w << "x" << c.h;
}

TEST_F(RenderTest, PixelRowZeroIsTheTopOfTheImage)
{
    auto tex = patternTexture(1, 2, [](int, int y) { return y == 0 ? kRed : kBlue; });
    Ref<Sprite> s = Sprite::createWithTexture(tex);
    s->setScale(40);
    s->setPosition({100, 80});
    scene->addChild(s);
    Image img = frame();
    EXPECT_TRUE(near(at(img, 100, 80 + 30), kRed)) << str(at(img, 100, 80 + 30));
    EXPECT_TRUE(near(at(img, 100, 80 - 30), kBlue)) << str(at(img, 100, 80 - 30));
}

TEST_F(RenderTest, TexturesOutliveTheRendererTheyWereDrawnWith)
{
    Ref<Texture> tex = solidTexture(20, 20, kGreen);
    auto show = [&] {
        Ref<Sprite> s = Sprite::createWithTexture(tex);
        s->setPosition({50, 80});
        scene->addChild(s);
        return at(frame(), 50, 80);
    };
    EXPECT_TRUE(near(show(), kGreen));
    // A new director (and renderer) draws the same texture again.
    TearDown();
    SetUp();
    EXPECT_TRUE(near(show(), kGreen));
    // So does a resize, which remakes the headless target.
    director->injectResize(120, 200);
    step();
    director->setDesignResolution({120, 200}, ResolutionPolicy::FixedHeight);
    scene->removeAllChildren();
    EXPECT_TRUE(near(show(), kGreen));
}
