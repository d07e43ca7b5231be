// Pixels.h - pictures the software renderer blends into the frame itself
// (engine internal).
//
// SDL blends every pixel of a copy, the transparent and the opaque ones
// alike, and turns a picture into a new surface before blending that. A
// BlendImage knows, row by row, which runs of its pixels show and which of
// them are opaque: those are copied, only the edges are blended, the rest
// is skipped; a turned one is sampled straight into the frame.
#pragma once

#include "engine/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::detail {

// 32-bit ARGB pixels to draw into, and the part of them that may change.
struct Canvas {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0;                                       // in pixels
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;  // [x0, x1) x [y0, y1)
    int originX = 0, originY = 0;  // the point of pixels[0] (drawTurned() only: a part of a frame)
};

// The pixels of a w x h image (rows `pitch` pixels apart) that are not
// wholly transparent, alpha in the top byte (ARGB, or RGBA32 read as
// words), as [x0, x1) x [y0, y1); empty when none.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0; }
};
PixelBox visibleBox(const uint32_t* pixels, int w, int h, int pitch);

// n pixels set to one colour.
void fillSpan(uint32_t* d, int n, uint32_t colour);

class BlendImage {
public:
    // A copy of w x h ARGB pixels (straight alpha), rows `pitch` pixels apart.
    // runsOnly keeps only the pixels that show (less memory): it can then be
    // drawn, not turned.
    BlendImage(const uint32_t* pixels, int w, int h, int pitch, bool runsOnly = false);

    int width() const { return m_w; }
    int height() const { return m_h; }
    size_t bytes() const;

    // At (x, y), its top-left pixel, tinted (colour and opacity multiplied),
    // blended as SDL blends: colour over, alpha added.
    void draw(const Canvas& c, int x, int y, Color4B tint) const;
    // Turned by angle degrees (clockwise on screen) about the frame point
    // (px, py), where its own point (ox, oy) lands; mirrored first when
    // asked; nearest pixel, as SDL turns a copy that is not smoothed.
    // `replace` writes the tinted pixels instead of blending them. Draws
    // nothing if only its runs were kept.
    void drawTurned(const Canvas& c, double px, double py, double ox, double oy, double angle,
                    bool flipX, bool flipY, Color4B tint, bool replace = false) const;

private:
    // Reads the texels that drawTurned() will sample in rows [y0, y1) of
    // c, so that they come in order from memory.
    void readAhead(const Canvas& c, int y0, int y1, double px, double py, double ox, double oy,
                   double cs, double sn, bool flipX, bool flipY) const;
    // n samples along a row from (ux, uy), stepping (dx, dy), in 16.16.
    template <bool FlipX, bool FlipY>
    void sampleRow(uint32_t* out, int n, int32_t ux, int32_t uy, int32_t dx, int32_t dy) const;

    struct Run {
        int x, length;
        uint32_t at;  // its first pixel in m_pixels
        bool opaque;
    };
    int m_w = 0, m_h = 0;
    bool m_runsOnly = false;
    std::vector<uint32_t> m_pixels;  // w x h, or the runs' pixels one after the other
    std::vector<Run> m_runs;
    std::vector<uint32_t> m_rowRuns;  // row y's runs are [m_rowRuns[y], m_rowRuns[y + 1])
};

}  // namespace engine::detail
