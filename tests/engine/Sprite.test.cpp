// Sprite.test.cpp - plain and nine-slice sprites, replacing the image.
#include "RenderFixture.h"

#include "engine/Sprite.h"

using namespace engine;
using namespace enginetest;

namespace {

// 30 x 30: 10-pixel corners red, edges green, the middle blue.
Ref<Texture> nineTexture()
{
    return patternTexture(30, 30, [](int x, int y) {
        bool edgeX = x < 10 || x >= 20, edgeY = y < 10 || y >= 20;
        return edgeX && edgeY ? kRed : (edgeX || edgeY ? kGreen : kBlue);
    });
}

}  // namespace

struct NineCase {
    Size size;
    float corner;  // expected corner size in points
};

TEST_F(RenderTest, NineSliceKeepsCornersAndStretchesTheMiddle)
{
    const NineCase cases[] = {{{90, 60}, 10}, {{30, 30}, 10}, {{180, 24}, 10}, {{12, 12}, 6}};
    for (const NineCase& c : cases) {
        scene->removeAllChildren();
        Ref<Sprite> s = Sprite::createWithTexture(nineTexture());
        s->setNineSlice(true);
        s->setContentSize(c.size);
        s->setAnchorPoint({0, 0});
        s->setPosition({10, 10});
        scene->addChild(s);
        Image img = frame();
        const float x0 = 10, y0 = 10, x1 = 10 + c.size.width, y1 = 10 + c.size.height;
        const float k = c.corner;
        std::string what = std::to_string(c.size.width) + "x" + std::to_string(c.size.height);
        // Each corner is red right up to its own size, and no further.
        for (Vec2 p : {Vec2{x0 + 1, y0 + 1}, Vec2{x1 - 2, y1 - 2}, Vec2{x0 + k - 2, y1 - k + 1},
                       Vec2{x1 - k + 1, y0 + k - 2}})
            EXPECT_TRUE(near(at(img, p.x, p.y), kRed)) << what << " at " << p.x << "," << p.y;
        if (c.size.width > 2 * k + 2) {
            EXPECT_TRUE(near(at(img, x0 + k + 1, y0 + 1), kGreen)) << what;
            EXPECT_TRUE(near(at(img, x1 - k - 2, y1 - 2), kGreen)) << what;
        }
        if (c.size.width > 2 * k + 2 && c.size.height > 2 * k + 2) {
            EXPECT_TRUE(near(at(img, (x0 + x1) / 2, (y0 + y1) / 2), kBlue)) << what;
        }
    }
}

TEST_F(RenderTest, CustomInsetsChooseTheCorners)
{
    Ref<Sprite> s = Sprite::createWithTexture(nineTexture());
    s->setNineSlice(true);
    s->setCapInsets(5, 5, 5, 5);  // the corner squares now reach into the edges
    s->setContentSize({100, 100});
    s->setAnchorPoint({0, 0});
    scene->addChild(s);
    Image img = frame();
    EXPECT_TRUE(near(at(img, 3, 3), kRed));
    // Just beyond the 5-point corner: the stretched edge (image column 5..25)
    // begins with the rest of the red corner.
    EXPECT_TRUE(near(at(img, 6, 2), kRed));
    EXPECT_TRUE(near(at(img, 50, 50), kBlue));
}

TEST_F(RenderTest, ReplacingTheImageKeepsPlacementAndFollowsItsSize)
{
    std::string dir = tempDir();
    Ref<Sprite> s = Sprite::create(pngFile(dir, "a.png", 20, 20, kRed));
    ASSERT_TRUE(s);
    s->setPosition({100, 80});
    s->setScale(2);
    scene->addChild(s);
    ASSERT_TRUE(s->setImage(pngFile(dir, "b.png", 10, 30, kBlue)));
    EXPECT_EQ(s->contentSize(), (Size{10, 30}));
    Image img = frame();
    EXPECT_TRUE(near(at(img, 100, 80 + 28), kBlue));  // 60 high after the scale
    EXPECT_TRUE(near(at(img, 100 + 12, 80), kBlack));

    EXPECT_FALSE(s->setImage(dir + "missing.png"));
    EXPECT_EQ(s->contentSize(), (Size{10, 30}));  // the old image stays
    EXPECT_TRUE(near(at(frame(), 100, 80), kBlue));

    s->setNineSlice(true);
    s->setContentSize({50, 50});
    s->setTexture(solidTexture(4, 4, kGreen));  // a nine-slice sprite keeps its size
    EXPECT_EQ(s->contentSize(), (Size{50, 50}));
    EXPECT_EQ(s->imageSize(), (Size{4, 4}));
}

TEST(Sprite, NullWithoutAnImage)
{
    EXPECT_FALSE(Sprite::createWithTexture(nullptr));
    Ref<Sprite> empty = Sprite::create();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->imageSize(), (Size{0, 0}));
}
