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

namespace {

uint32_t crc32(const uint8_t* p, size_t n)
{
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
    }
    return ~c;
}

// A stand-in as the browser build writes one: a transparent PNG of the
// picture's size with an empty "laTe" chunk after its header.
void writeStandIn(const std::string& path, int w, int h)
{
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    ASSERT_TRUE(img.savePng(path));
    std::ifstream in(path, std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const uint8_t type[4] = {'l', 'a', 'T', 'e'};
    const uint32_t crc = crc32(type, 4);
    std::string chunk = std::string(4, '\0') + "laTe";
    for (int s = 24; s >= 0; s -= 8) chunk += static_cast<char>(crc >> s);
    png.insert(33, chunk);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << png;
}

}  // namespace

TEST_F(RenderTest, AStandInDrawsNothingUntilItsPictureArrives)
{
    const std::string dir = tempDir();
    writeStandIn(dir + "later.png", 8, 6);
    Ref<Sprite> s = Sprite::create(dir + "later.png");
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->texture()->isStandIn());
    EXPECT_EQ(s->contentSize().width, 8);  // laid out as the picture will be
    EXPECT_EQ(s->contentSize().height, 6);
    s->setScale(10);
    s->setPosition({100, 80});
    scene->addChild(s);
    const Color4B empty = at(frame(), 100, 80);

    // Still the stand-in: nothing changes.
    Texture::refreshStandIns();
    EXPECT_EQ(at(frame(), 100, 80), empty);
    // The package brings the picture in its place.
    pngFile(dir, "later.png", 8, 6, kRed);
    EXPECT_EQ(at(frame(), 100, 80), empty);
    Texture::refreshStandIns();
    EXPECT_FALSE(s->texture()->isStandIn());
    EXPECT_TRUE(near(at(frame(), 100, 80), kRed));
    // A real picture is never taken for one.
    EXPECT_FALSE(Sprite::create(pngFile(dir, "now.png", 2, 2, kBlue))->texture()->isStandIn());
}

TEST_F(RenderTest, PreparedPicturesDrawAsBeforeAndADamagedOneSaysSoAtOnce)
{
    std::string dir = tempDir();
    Image img;
    img.width = img.height = 8;
    for (int i = 0; i < 64; ++i) img.rgba.insert(img.rgba.end(), {0, 0, 255, 255});
    ASSERT_TRUE(img.savePng(dir + "blue.png"));
    // Its header alone: the size is known, the pixels are not there.
    std::ifstream in(dir + "blue.png", std::ios::binary);
    std::string head(40, '\0');
    in.read(head.data(), 40);
    std::ofstream(dir + "cut.png", std::ios::binary) << head;

    Ref<Texture> blue = Texture::fromFile(dir + "blue.png");
    ASSERT_TRUE(blue);
    EXPECT_TRUE(blue->prepare());
    Ref<Sprite> s = Sprite::createWithTexture(blue);
    s->setScale(5);
    s->setPosition({60, 60});
    scene->addChild(s);
    EXPECT_TRUE(near(at(frame(), 60, 60), kBlue));

    LogCapture log;
    Ref<Texture> cut = Texture::fromFile(dir + "cut.png");
    ASSERT_TRUE(cut);
    EXPECT_FALSE(cut->prepare());
    EXPECT_FALSE(cut->prepare());
    EXPECT_EQ(log.lines.size(), 1u);
}
