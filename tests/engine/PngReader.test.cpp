// PngReader.test.cpp - our reader of 8-bit RGBA PNGs: every row filter,
// both pixel orders, pictures drawn from it, the kinds it leaves to
// SDL_image and damaged files.
#include "RenderFixture.h"

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/detail/PngReader.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

using namespace engine;
using namespace enginetest;

namespace {

// ---- a small PNG writer: rows filtered as asked, stored (uncompressed)
// deflate blocks, so every byte of the file is under the test's control ----

uint32_t crc32(const uint8_t* p, size_t n)
{
    // Built once, on the first call. Each entry is one byte value put through eight steps of the
    // reflected CRC-32 that PNG uses. For 128, seven shifts bring the bit down to 1 and the eighth
    // step gives 0xEDB88320.
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // PNG's CRC starts from all ones and is inverted at the end. Starting from zero, leading zero
    // bytes would leave no trace in the sum.
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void put32(std::vector<uint8_t>& o, uint32_t v)
{
    // PNG numbers go high byte first: 13 is written as 0, 0, 0, 13.
    for (int s = 24; s >= 0; s -= 8) o.push_back(static_cast<uint8_t>(v >> s));
}

void chunk(std::vector<uint8_t>& o, const char* type, const std::vector<uint8_t>& data)
{
    // The length counts the data alone, while the CRC covers the type and the data but not the
    // length. That is why the start is noted only after the length is written.
    put32(o, static_cast<uint32_t>(data.size()));
    const size_t start = o.size();
    o.insert(o.end(), type, type + 4);
    o.insert(o.end(), data.begin(), data.end());
    put32(o, crc32(&o[start], o.size() - start));
}

std::vector<uint8_t> zlibStored(const std::vector<uint8_t>& raw)
{
    // The zlib header for deflate. Read as one number, 0x7801 is 30721 = 31 * 991, and a header
    // must be a multiple of 31.
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t at = 0;
    // The body runs at least once, so empty input still gets the final block a deflate stream must
    // have.
    do {
        const size_t n = std::min<size_t>(raw.size() - at, 65535);
        // Only the block that reaches the end carries the final flag. 65536 bytes make two blocks,
        // of 65535 and 1, because a stored length has 16 bits. The length follows low byte first,
        // then its complement.
        z.push_back(at + n == raw.size() ? 1 : 0);  // BFINAL, stored
        z.insert(z.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                           static_cast<uint8_t>(~n), static_cast<uint8_t>(~n >> 8)});
        z.insert(z.end(), raw.begin() + static_cast<long>(at),
                 raw.begin() + static_cast<long>(at + n));
        at += n;
    } while (at < raw.size());
    // Adler-32 of the uncompressed bytes, stored high byte first, unlike the block lengths. A
    // single byte 5 gives a = 6 and b = 6, so 0x00060006.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, b << 16 | a);
    return z;
}

int paeth(int a, int b, int c)
{
    // Picks whichever of left, up and upper-left is nearest to a + b - c, with ties going in that
    // order. For a = 0, b = 15, c = 10 the target is 5; left and upper-left are both 5 away, so
    // left wins.
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// What encode writes out, including deliberate faults. randomPicture fills it by position, so the
// order of the fields matters.
struct Picture {
    int w = 0, h = 0;
    int channels = 4;          // 4: RGBA (colour type 6), 3: RGB (colour type 2)
    std::vector<uint8_t> px;   // w * h * channels, row 0 the top
    // Must not be empty, since the row number is taken modulo its size. {1, 2, 4} over six rows
    // gives 1, 2, 4, 1, 2, 4.
    std::vector<int> filters;  // per row, repeated; 5 and above are invalid
    // Negative means every row is written.
    int rowsWritten = -1;      // fewer rows of data than the header says
};

std::vector<uint8_t> encode(const Picture& p)
{
    const int bpp = p.channels, n = p.w * bpp;
    std::vector<uint8_t> raw;
    const int rows = p.rowsWritten >= 0 ? p.rowsWritten : p.h;
    for (int y = 0; y < rows; ++y) {
        const int f = p.filters[static_cast<size_t>(y) % p.filters.size()];
        raw.push_back(static_cast<uint8_t>(f));
        const uint8_t* row = &p.px[static_cast<size_t>(y) * n];
        // Predictions come from the unfiltered pixels, which a reader has already rebuilt by then.
        // Neighbours above the first row or left of the first pixel count as 0.
        const uint8_t* up = y > 0 ? row - n : nullptr;
        for (int i = 0; i < n; ++i) {
            const int a = i >= bpp ? row[i - bpp] : 0, b = up ? up[i] : 0,
                      c = up && i >= bpp ? up[i - bpp] : 0;
            const int pred = f == 1   ? a
                             : f == 2 ? b
                             : f == 3 ? (a + b) / 2
                             : f == 4 ? paeth(a, b, c)
                                      : 0;
            // The difference wraps modulo 256: 3 - 10 is stored as 249, and the reader's 249 + 10
            // = 259 wraps back to 3. An invalid filter number predicts 0, so only its filter byte
            // is wrong.
            raw.push_back(static_cast<uint8_t>(row[i] - pred));
        }
    }
    std::vector<uint8_t> o = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, static_cast<uint32_t>(p.w));
    put32(ihdr, static_cast<uint32_t>(p.h));
    // Eight bits a channel, the colour type, then compression, filter method and interlace, all 0.
    // With the two sizes this makes the 13 bytes an IHDR holds.
    ihdr.insert(ihdr.end(), {8, static_cast<uint8_t>(bpp == 4 ? 6 : 2), 0, 0, 0});
    chunk(o, "IHDR", ihdr);
    chunk(o, "tEXt", {'a', 0, 'b'});  // an ancillary chunk readers skip
    const std::vector<uint8_t> z = zlibStored(raw);
    // The data over two IDAT chunks, as encoders split it.
    const size_t half = z.size() / 2;
    chunk(o, "IDAT", {z.begin(), z.begin() + static_cast<long>(half)});
    chunk(o, "IDAT", {z.begin() + static_cast<long>(half), z.end()});
    chunk(o, "IEND", {});
    return o;
}

Picture randomPicture(int w, int h, int channels, bool opaque, std::vector<int> filters)
{
    Picture p{w, h, channels, {}, std::move(filters)};
    // Seeded by the size, so the same size gives the same pixels on each run. A fixed alpha draws
    // no random number, so opaque RGBA and RGB pictures of one size have the same colours.
    std::mt19937 rng(static_cast<unsigned>(w * 31 + h));
    for (int i = 0; i < w * h; ++i)
        for (int c = 0; c < channels; ++c)
            p.px.push_back(c == 3 && opaque ? 255 : static_cast<uint8_t>(rng() & 0xFF));
    return p;
}

std::string writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The stream is a temporary, closed at the end of this statement, so the bytes are written out
    // before the path is handed to a reader.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    return path;
}

}  // namespace

TEST_F(RenderTest, PngRowsOfEveryFilterReadBackInBothOrders)
{
#ifndef TALLYVOX_HAVE_LIBDEFLATE
    GTEST_SKIP() << "built without libdeflate: SDL_image reads every PNG";
#endif
    const std::string dir = tempDir();
    // Each filter runs alone, so it also meets the first row, which has nothing above it. The last
    // run changes filter from row to row, and ten rows go through it twice.
    const std::vector<std::vector<int>> filterRuns = {{0}, {1}, {2}, {3}, {4}, {4, 3, 2, 1, 0}};
    for (size_t k = 0; k < filterRuns.size(); ++k) {
        const Picture p = randomPicture(9, 10, 4, false, filterRuns[k]);
        const std::string path = writeFile(dir + std::to_string(k) + ".png", encode(p));
        const int pitch = p.w * 4 + 8;  // rows apart by more than their width
        std::vector<uint8_t> rgba(static_cast<size_t>(pitch) * p.h), argb(rgba.size());
        ASSERT_TRUE(detail::readPng(path, p.w, p.h, detail::PixelOrder::Rgba, rgba.data(), pitch));
        ASSERT_TRUE(detail::readPng(path, p.w, p.h, detail::PixelOrder::Argb, argb.data(), pitch));
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                const uint8_t* want = &p.px[(static_cast<size_t>(y) * p.w + x) * 4];
                const uint8_t* got = &rgba[static_cast<size_t>(y) * pitch + 4 * x];
                uint32_t word;
                // Argb is compared as a whole native 32-bit word, Rgba as four bytes in memory
                // order. The copy avoids reading a byte buffer through a wider pointer type.
                std::memcpy(&word, &argb[static_cast<size_t>(y) * pitch + 4 * x], 4);
                const uint32_t wantWord = uint32_t{want[3]} << 24 | uint32_t{want[0]} << 16 |
                                          uint32_t{want[1]} << 8 | want[2];
                ASSERT_EQ(std::memcmp(got, want, 4), 0)
                    << "filters " << k << " at " << x << "," << y;
                ASSERT_EQ(word, wantWord) << "filters " << k << " at " << x << "," << y;
            }
        // Another size than the file's is not this file.
        EXPECT_FALSE(
            detail::readPng(path, p.w + 1, p.h, detail::PixelOrder::Rgba, rgba.data(), pitch));
    }
}

TEST_F(RenderTest, PngPicturesDrawPixelForPixelWhicheverReaderTakesThem)
{
    // RGBA is ours; RGB is left to SDL_image. Both must show the same.
    const std::string dir = tempDir();
    for (int channels : {4, 3}) {
        const Picture p = randomPicture(13, 7, channels, true, {4, 3, 2, 1, 0});
        const std::string path =
            writeFile(dir + "pic" + std::to_string(channels) + ".png", encode(p));
        if (channels == 3) {
            std::vector<uint8_t> buf(static_cast<size_t>(p.w) * p.h * 4);
            EXPECT_FALSE(
                detail::readPng(path, p.w, p.h, detail::PixelOrder::Rgba, buf.data(), p.w * 4));
        }
        scene->removeAllChildren();
        Ref<Sprite> s = Sprite::create(path);
        ASSERT_TRUE(s);
        // The bottom-left corner on a whole pixel: a plain copy.
        s->setPosition({20 + p.w / 2.0f, 30 + p.h / 2.0f});
        scene->addChild(s);
        // The sprite is centred on (26.5, 33.5), and taking off half of 13 x 7 puts its corner on
        // (20, 30), so each texel fills exactly one pixel.
        const Image img = frame();
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                const uint8_t* want = &p.px[(static_cast<size_t>(y) * p.w + x) * channels];
                // File rows run down and scene y runs up: row 0 is read at y 36.5 and row 6 at
                // 30.5. The halves aim at pixel centres.
                const Color4B got = at(img, 20 + x + 0.5f, 30 + (p.h - 1 - y) + 0.5f);
                ASSERT_TRUE(near(got, {want[0], want[1], want[2], 255}, 0))
                    << channels << " channels at " << x << "," << y << ": " << str(got);
            }
    }
}

TEST_F(RenderTest, DamagedPngsAreRefusedAndDrawNothing)
{
    const std::string dir = tempDir();
    const Picture good = randomPicture(8, 6, 4, true, {1, 2, 4});
    const std::vector<uint8_t> bytes = encode(good);
    Picture badFilter = good;
    // Every second row names filter 7. The checksums are computed over it as usual, so the filter
    // byte is the only thing wrong.
    badFilter.filters = {0, 7};
    Picture short_ = good;
    // Four rows of six in a complete stream with valid checksums: the fault shows only when the
    // unpacked size is held against the header.
    short_.rowsWritten = good.h - 2;
    std::vector<uint8_t> flipped = bytes;
    // The file ends with 12 bytes of IEND after the IDAT's 4-byte CRC, so 30 from the end is
    // within the data.
    flipped[bytes.size() - 30] ^= 0x40;  // inside the second IDAT: its CRC no longer holds
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } damaged[] = {
        {"cut", {bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)}},
        {"flipped", flipped},
        {"badfilter", encode(badFilter)},
        {"short", encode(short_)},
    };
    for (const auto& d : damaged) {
        const std::string path = writeFile(dir + d.name + ".png", d.bytes);
        std::vector<uint8_t> buf(static_cast<size_t>(good.w) * good.h * 4);
        EXPECT_FALSE(
            detail::readPng(path, good.w, good.h, detail::PixelOrder::Argb, buf.data(), good.w * 4))
            << d.name;
        // As a picture: sized from its header, then refused at its first
        // draw by both readers, with one line, and never drawn.
        LogCapture log;
        scene->removeAllChildren();
        Ref<Sprite> s = Sprite::create(path);
        // Creation succeeds even for the cut file, because half the bytes still include the whole
        // header.
        ASSERT_TRUE(s) << d.name;
        // 8 x 6 becomes 32 x 24 about (100, 80), so anything drawn would surround the sampled
        // point.
        s->setScale(4);
        s->setPosition({100, 80});
        scene->addChild(s);
        for (int i = 0; i < 2; ++i) EXPECT_TRUE(near(at(frame(), 100, 80), kBlack, 0)) << d.name;
        // Two frames were drawn but one line is allowed, so a failed picture must not be reported
        // again each frame. The capture is made anew for each file, so the counts do not add up.
        EXPECT_EQ(log.lines.size(), 1u) << d.name;
    }
}
