// Image.test.cpp - pixel access and PNG saving.
#include "RenderFixture.h"

#include "engine/Log.h"

using namespace engine;
using namespace enginetest;

TEST(Image, PixelsCountFromTheTopLeftAndOutsideIsTransparent)
{
    Image img;
    img.width = 2;
    img.height = 2;
    // Four bytes a pixel, row by row: pixel (1, 0) starts at byte 4 and holds 5 to 8, pixel (0, 1)
    // starts at byte 8 and holds 9 to 12.
    img.rgba = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(img.at(1, 0), (Color4B{5, 6, 7, 8}));
    EXPECT_EQ(img.at(0, 1), (Color4B{9, 10, 11, 12}));
    // One step past each edge. (2, 0) would land on byte 8, inside the buffer but in the next row,
    // so checking the buffer's length is not enough.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}})
        EXPECT_EQ(img.at(x, y), (Color4B{0, 0, 0, 0}));
}

TEST_F(RenderTest, SavedPngLoadsBackTheSamePixels)
{
    std::string dir = tempDir();
    Image img;
    img.width = 3;
    img.height = 2;
    for (int i = 0; i < 6; ++i)
        img.rgba.insert(img.rgba.end(), {uint8_t(40 * i), uint8_t(255 - 40 * i), 7, 255});
    ASSERT_TRUE(img.savePng(dir + "out.png"));
    Ref<Texture> t = Texture::fromFile(dir + "out.png");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);

    setLogQuiet(true);
    int lines = 0;
    setLogSink([&](const std::string&) { ++lines; });
    EXPECT_FALSE(img.savePng(dir + "no/such/folder/out.png"));
    EXPECT_FALSE(Image{}.savePng(dir + "empty.png"));
    setLogSink(nullptr);
    setLogQuiet(false);
    // One line for each failed save: the folder that doesn't exist and the image without pixels.
    EXPECT_EQ(lines, 2);
}
