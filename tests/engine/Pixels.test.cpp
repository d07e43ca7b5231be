// Pixels.test.cpp - the renderer's own blending: the "over" formula for every
// alpha and tint (in the eight- and four-pixel lanes and the pixels left
// over, copied as runs or blended whole), the clip,
// a turn that lands every pixel where a quarter turn puts it, and a turn
// blended as it is sampled that gives what blending its samples gives.
#include "engine/detail/Pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using engine::Color4B;
using engine::detail::BlendImage;
using engine::detail::Canvas;

namespace {

uint32_t argb(int a, int r, int g, int b)
{
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

int channel(uint32_t p, int shift) { return (p >> shift) & 255; }

// What s (tinted) over d must give, in exact arithmetic.
uint32_t over(uint32_t s, uint32_t d, Color4B t)
{
    const double a = channel(s, 24) * t.a / 255.0 / 255.0;
    auto mix = [&](int shift, int tint) {
        const double c = channel(s, shift) * tint / 255.0;
        return static_cast<int>(std::lround(c * a + channel(d, shift) * (1 - a)));
    };
    const int alpha = static_cast<int>(std::lround(a * 255 + channel(d, 24) * (1 - a)));
    return argb(alpha, mix(16, t.r), mix(8, t.g), mix(0, t.b));
}

struct Frame {
    std::vector<uint32_t> px;
    Canvas canvas;
    Frame(int w, int h, uint32_t fill) : px(static_cast<size_t>(w) * h, fill)
    {
        canvas = {px.data(), w, h, w, 0, 0, w, h};
    }
    uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * canvas.pitch + x]; }
};

}  // namespace

TEST(BlendImageTest, EveryAlphaAndTintBlendsAsOver)
{
    // A row of eight clear pixels, eight opaque ones and nine of each kind
    // (whole lanes skipped, copied and blended, and a few left over), over
    // four backgrounds (opaque, half, clear, coloured).
    std::vector<int> alphas(8, 0);
    alphas.resize(16, 255);
    alphas.insert(alphas.end(), {0, 1, 64, 127, 128, 200, 254, 255, 90});
    const std::vector<uint32_t> grounds = {argb(255, 10, 200, 30), argb(128, 250, 0, 99),
                                           argb(0, 0, 0, 0), argb(255, 255, 255, 255)};
    const std::vector<Color4B> tints = {
        {255, 255, 255, 255}, {255, 255, 255, 100}, {90, 200, 30, 255}, {0, 0, 0, 0}};
    std::vector<uint32_t> src;
    for (size_t i = 0; i < alphas.size(); ++i)
        src.push_back(argb(alphas[i], 37 * int(i) % 256, 255 - 20 * int(i), 9 * int(i)));
    const int n = static_cast<int>(src.size());
    const BlendImage image(src.data(), n, 1, n), runs(src.data(), n, 1, n, true);
    for (uint32_t ground : grounds)
        for (Color4B tint : tints) {
            const int width = static_cast<int>(src.size()) + 3;
            Frame f(width, 1, ground);
            image.draw(f.canvas, 2, 0, tint);
            for (size_t i = 0; i < src.size(); ++i) {
                const uint32_t got = f.at(2 + static_cast<int>(i), 0),
                               want = over(src[i], ground, tint);
                for (int shift : {0, 8, 16, 24})
                    EXPECT_NEAR(channel(got, shift), channel(want, shift), 1)
                        << "alpha " << alphas[i] << " tint a " << int(tint.a) << " ground "
                        << std::hex << ground << " shift " << std::dec << shift;
            }
            EXPECT_EQ(f.at(0, 0), ground);
            EXPECT_EQ(f.at(width - 1, 0), ground);
            // Not turned, the sampled row blends whole (clear and opaque
            // lanes too) and must give the same pixels.
            Frame g(width, 1, ground);
            image.drawTurned(g.canvas, 2, 0, 0, 0, 0, false, false, tint);
            EXPECT_EQ(g.px, f.px) << "tint a " << int(tint.a) << " ground " << std::hex << ground;
            // Nor may keeping only the pixels that show change them.
            Frame r(width, 1, ground);
            runs.draw(r.canvas, 2, 0, tint);
            EXPECT_EQ(r.px, f.px) << "tint a " << int(tint.a) << " ground " << std::hex << ground;
        }
}

TEST(BlendImageTest, DrawsOnlyInsideTheClip)
{
    std::vector<uint32_t> src(6 * 6, argb(255, 200, 0, 0));
    src[0] = argb(128, 0, 0, 200);  // a blended run too
    src[19] = 0;                    // and a row split in two runs, one cut by the clip
    for (bool runsOnly : {false, true}) {
        const BlendImage image(src.data(), 6, 6, 6, runsOnly);
        Frame f(8, 8, argb(255, 0, 0, 0));
        f.canvas.clipX0 = 2;
        f.canvas.clipY0 = 3;
        f.canvas.clipX1 = 5;
        f.canvas.clipY1 = 6;
        image.draw(f.canvas, -1, 1, {255, 255, 255, 255});
        const BlendImage whole(src.data(), 6, 6, 6);
        whole.drawTurned(f.canvas, 3, 3, 3, 3, 30, false, false, {255, 255, 255, 255});
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool inside = x >= 2 && x < 5 && y >= 3 && y < 6;
                EXPECT_EQ(f.at(x, y) == argb(255, 200, 0, 0), inside)
                    << x << "," << y << (runsOnly ? " (runs only)" : "");
            }
    }
}

TEST(BlendImageTest, AQuarterTurnAndAMirrorPutEveryPixelInPlace)
{
    // 3 x 2, every pixel its own: a b c / d e f.
    const std::vector<uint32_t> src = {argb(255, 1, 0, 0), argb(255, 2, 0, 0), argb(255, 3, 0, 0),
                                       argb(255, 4, 0, 0), argb(255, 5, 0, 0), argb(255, 6, 0, 0)};
    const BlendImage image(src.data(), 3, 2, 3);
    auto red = [](const Frame& f, int x, int y) { return channel(f.at(x, y), 16); };
    // Turned a quarter clockwise about its centre, which lands on (5, 5.5):
    // d a / e b / f c, two wide and three high.
    Frame f(10, 10, 0);
    image.drawTurned(f.canvas, 5, 5.5, 1.5, 1.0, 90, false, false, {255, 255, 255, 255});
    const int turned[3][2] = {{4, 1}, {5, 2}, {6, 3}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(red(f, 4 + x, 4 + y), turned[y][x]) << x << "," << y;
    EXPECT_EQ(f.at(3, 5), 0u);
    EXPECT_EQ(f.at(6, 5), 0u);
    // Mirrored, not turned: c b a / f e d in place.
    Frame m(10, 10, 0);
    image.drawTurned(m.canvas, 5.5, 5, 1.5, 1.0, 0, true, false, {255, 255, 255, 255});
    const int mirrored[2][3] = {{3, 2, 1}, {6, 5, 4}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(red(m, 4 + x, 4 + y), mirrored[y][x]) << x << "," << y;
}

TEST(BlendImageTest, TurningIntoAPartOfAFrameGivesThePixelsOfTheWhole)
{
    // A copy turned into only the part of its frame where it shows must
    // hold there what the whole frame holds, mirrored or not.
    std::vector<uint32_t> src;
    for (int i = 0; i < 7 * 5; ++i) src.push_back(argb(i % 4 ? 255 : 100, 7 * i, 255 - 5 * i, 3));
    const BlendImage image(src.data(), 7, 5, 7);
    for (bool mirror : {false, true}) {
        Frame whole(14, 14, 0);
        image.drawTurned(whole.canvas, 7, 7, 3.5, 2.5, 33, mirror, false, {255, 255, 255, 200},
                         true);
        const int x0 = 3, y0 = 2, x1 = 11, y1 = 12;
        std::vector<uint32_t> part(static_cast<size_t>(x1 - x0) * (y1 - y0), 0);
        Canvas c{part.data(), x1 - x0, y1 - y0, x1 - x0, x0, y0, x1, y1};
        c.originX = x0;
        c.originY = y0;
        image.drawTurned(c, 7, 7, 3.5, 2.5, 33, mirror, false, {255, 255, 255, 200}, true);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                EXPECT_EQ(part[static_cast<size_t>(y - y0) * (x1 - x0) + (x - x0)], whole.at(x, y))
                    << x << "," << y << (mirror ? " mirrored" : "");
    }
}

TEST(BlendImageTest, ATurnedPictureBlendsAsItsTurnedSamplesWould)
{
    // Clear, half and opaque texels, in rows whose lengths leave lanes over;
    // turned into a frame over a pattern, and into a clear frame whose
    // samples are then blended over the same pattern: the same pixels.
    std::vector<uint32_t> src;
    for (int i = 0; i < 37 * 23; ++i)
        src.push_back(argb(i % 7 == 0   ? 0
                           : i % 5 == 0 ? 120
                                        : 255,
                           5 * i % 256, 255 - i % 256, 77));
    const BlendImage image(src.data(), 37, 23, 37);
    for (double angle : {7.0, 33.0, -21.5, 145.0})
        for (int mirror = 0; mirror < 4; ++mirror)
            for (Color4B tint : {Color4B{255, 255, 255, 255}, Color4B{200, 90, 255, 170}}) {
                const bool fx = mirror & 1, fy = mirror & 2;
                Frame direct(60, 60, 0), blended(60, 60, 0), samples(60, 60, 0);
                for (size_t i = 0; i < direct.px.size(); ++i)
                    direct.px[i] = blended.px[i] =
                        argb(255, int(i * 3 % 256), int(i / 60 * 4 % 256), 40);
                for (Frame* f : {&direct, &samples}) {
                    f->canvas.clipX0 = 3;  // a clip that cuts the picture
                    f->canvas.clipY1 = 50;
                }
                image.drawTurned(direct.canvas, 29.3, 31.6, 18.5, 11.5, angle, fx, fy, tint);
                image.drawTurned(samples.canvas, 29.3, 31.6, 18.5, 11.5, angle, fx, fy,
                                 {255, 255, 255, 255}, true);
                BlendImage(samples.px.data(), 60, 60, 60).draw(blended.canvas, 0, 0, tint);
                EXPECT_EQ(direct.px, blended.px)
                    << "angle " << angle << " mirror " << mirror << " tint a " << int(tint.a);
            }
}
