// PngReader.cpp - 8-bit RGBA PNGs read with libdeflate (see detail/PngReader.h).
//
// The file is read whole, its chunks checked (CRCs, order, the header's
// kind and size), the IDAT data inflated in one call into the filtered rows
// (libdeflate checks the zlib checksum and the exact length), and each row
// unfiltered in place and written out in the wanted pixel order.
#include "engine/detail/PngReader.h"

#ifdef TALLYVOX_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace engine::detail {

void rgbaToArgb(const uint8_t* rgba, uint32_t* argb, int n)
{
    for (int x = 0; x < n; ++x) {
        const uint8_t* p = rgba + 4 * x;
        argb[x] = uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }
}

#ifndef TALLYVOX_HAVE_LIBDEFLATE

bool readPng(const std::string&, int, int, PixelOrder, void*, int) { return false; }

#else

namespace {

constexpr size_t kMaxFileBytes = 64u << 20;

uint32_t be32(const uint8_t* p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

bool readFile(const std::string& path, std::vector<uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size <= 0 || static_cast<uint64_t>(size) > kMaxFileBytes) return false;
    out.resize(static_cast<size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), size));
}

// The IDAT data of a file of the kind we read, or false.
bool compressedData(const std::vector<uint8_t>& f, int w, int h, std::vector<uint8_t>& z)
{
    static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (f.size() < 8 || std::memcmp(f.data(), kSig, 8) != 0) return false;
    bool header = false, end = false;
    for (size_t at = 8; !end;) {
        if (f.size() - at < 12) return false;
        const uint32_t len = be32(&f[at]);
        if (len > f.size() - at - 12) return false;
        const uint8_t* type = &f[at + 4];
        const uint8_t* data = type + 4;
        if (libdeflate_crc32(0, type, len + 4) != be32(data + len)) return false;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            // Size, 8 bits, RGBA, deflate, adaptive filters, not interlaced.
            static const uint8_t kKind[5] = {8, 6, 0, 0, 0};
            if (header || len != 13 || be32(data) != static_cast<uint32_t>(w) ||
                be32(data + 4) != static_cast<uint32_t>(h) || std::memcmp(data + 8, kKind, 5) != 0)
                return false;
            header = true;
        } else if (!header) {
            return false;  // IHDR comes first
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            z.insert(z.end(), data, data + len);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            end = true;
        } else if (!(type[0] & 0x20) && std::memcmp(type, "PLTE", 4) != 0) {
            return false;  // a critical chunk we do not know
        }
        at += 12 + len;
    }
    return !z.empty();
}

uint8_t paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes the row's filter in place; prev is the row above, unfiltered (zeros
// above the first). False for an unknown filter.
bool unfilter(int filter, uint8_t* row, const uint8_t* prev, size_t n)
{
    constexpr size_t bpp = 4;
    switch (filter) {
        case 0:
            return true;
        case 1:
            for (size_t i = bpp; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - bpp]);
            return true;
        case 2:
            for (size_t i = 0; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + prev[i]);
            return true;
        case 3:
            for (size_t i = 0; i < bpp; ++i) row[i] = static_cast<uint8_t>(row[i] + prev[i] / 2);
            for (size_t i = bpp; i < n; ++i)
                row[i] = static_cast<uint8_t>(row[i] + (row[i - bpp] + prev[i]) / 2);
            return true;
        case 4:
            for (size_t i = 0; i < bpp; ++i) row[i] = static_cast<uint8_t>(row[i] + prev[i]);
            for (size_t i = bpp; i < n; ++i)
                row[i] = static_cast<uint8_t>(row[i] + paeth(row[i - bpp], prev[i], prev[i - bpp]));
            return true;
        default:
            return false;
    }
}

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

bool readPng(const std::string& path, int w, int h, PixelOrder order, void* pixels, int pitch)
{
    if (w <= 0 || h <= 0 || !pixels || pitch < w * 4) return false;
    std::vector<uint8_t> file, z;
    if (!readFile(path, file) || !compressedData(file, w, h, z)) return false;

    static std::unique_ptr<libdeflate_decompressor, DecompressorFree> inflater(
        libdeflate_alloc_decompressor());
    if (!inflater) return false;
    const size_t stride = static_cast<size_t>(w) * 4 + 1;  // filter byte + pixels
    std::vector<uint8_t> rows(stride * static_cast<size_t>(h));
    // No size out: the data must fill the rows exactly.
    if (libdeflate_zlib_decompress(inflater.get(), z.data(), z.size(), rows.data(), rows.size(),
                                   nullptr) != LIBDEFLATE_SUCCESS)
        return false;

    const std::vector<uint8_t> zeros(stride - 1, 0);
    const uint8_t* prev = zeros.data();
    for (int y = 0; y < h; ++y) {
        uint8_t* row = &rows[static_cast<size_t>(y) * stride];
        uint8_t* px = row + 1;
        if (!unfilter(row[0], px, prev, stride - 1)) return false;
        prev = px;
        auto* out = static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch;
        if (order == PixelOrder::Rgba) {
            std::memcpy(out, px, stride - 1);
            continue;
        }
        rgbaToArgb(px, reinterpret_cast<uint32_t*>(out), w);
    }
    return true;
}

#endif

}  // namespace engine::detail
