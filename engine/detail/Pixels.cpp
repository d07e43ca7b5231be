// Pixels.cpp - the software renderer's own blending of its kept copies.
#include "engine/detail/Pixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Eight pixels at a time where the processor has AVX2 (asked at run time:
// the build is for any x86-64).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define TALLYVOX_AVX2 1
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine::detail {

namespace {

constexpr double kPi = 3.14159265358979323846;

// x / 255, rounded, for x in 0..255 * 255.
inline uint32_t div255(uint32_t x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

bool white(Color4B t) { return t.r == 255 && t.g == 255 && t.b == 255 && t.a == 255; }

inline uint32_t tinted(uint32_t s, Color4B t)
{
    const uint32_t a = div255((s >> 24) * t.a), r = div255(((s >> 16) & 255) * t.r),
                   g = div255(((s >> 8) & 255) * t.g), b = div255((s & 255) * t.b);
    return a << 24 | r << 16 | g << 8 | b;
}

// s over d: colour mixed by s's alpha, alphas added. Exact at alpha 0
// and 255 (d and s), so it needs no tests for them.
inline void blend(uint32_t& d, uint32_t s)
{
    const uint32_t a = s >> 24;
    if (a == 0) return;
    const uint32_t na = 255 - a, o = d;
    const uint32_t r = div255(((s >> 16) & 255) * a + ((o >> 16) & 255) * na);
    const uint32_t g = div255(((s >> 8) & 255) * a + ((o >> 8) & 255) * na);
    const uint32_t b = div255((s & 255) * a + (o & 255) * na);
    d = div255((s >> 24) * 255 + (o >> 24) * na) << 24 | r << 16 | g << 8 | b;
}

#if defined(__SSE2__)
// The same for four pixels at once, in 16-bit lanes (two pixels a half).
class Blend4 {
public:
    explicit Blend4(Color4B tint)
        : m_tint(_mm_set_epi16(tint.a, tint.r, tint.g, tint.b, tint.a, tint.r, tint.g, tint.b)),
          m_tinted(!white(tint))
    {
    }
    void operator()(uint32_t* d, const uint32_t* s) const
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        // Four clear pixels change nothing; four opaque untinted ones replace.
        const __m128i alpha = _mm_srli_epi32(sv, 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xffff) return;
        if (!m_tinted && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), sv);
            return;
        }
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        const __m128i lo = half(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
        const __m128i hi = half(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(lo, hi));
    }

private:
    static __m128i div255(__m128i x)
    {
        x = _mm_add_epi16(x, _mm_set1_epi16(128));
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    }
    __m128i half(__m128i s, __m128i d) const
    {
        const __m128i k255 = _mm_set1_epi16(255);
        const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
        if (m_tinted) s = div255(_mm_mullo_epi16(s, m_tint));
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
        // Colour lanes take s * a, the alpha lane s * 255: alpha adds up.
        const __m128i ms =
            _mm_or_si128(_mm_andnot_si128(alphaLanes, a), _mm_and_si128(alphaLanes, k255));
        const __m128i sum =
            _mm_add_epi16(_mm_mullo_epi16(s, ms), _mm_mullo_epi16(d, _mm_sub_epi16(k255, a)));
        return div255(sum);
    }
    __m128i m_tint;
    bool m_tinted;
};
#endif

#if defined(TALLYVOX_AVX2)
// Blend4 in 256-bit registers: eight pixels, four a 128-bit half.
#define AVX2_FN __attribute__((target("avx2"))) inline
AVX2_FN __m256i div255x16(__m256i x)
{
    x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

template <bool Tinted>
AVX2_FN __m256i overHalf8(__m256i s, __m256i d, __m256i tint)
{
    const __m256i k255 = _mm256_set1_epi16(255);
    const __m256i alphaLanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    if (Tinted) s = div255x16(_mm256_mullo_epi16(s, tint));
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xff), 0xff);
    const __m256i ms =
        _mm256_or_si256(_mm256_andnot_si256(alphaLanes, a), _mm256_and_si256(alphaLanes, k255));
    return div255x16(_mm256_add_epi16(_mm256_mullo_epi16(s, ms),
                                      _mm256_mullo_epi16(d, _mm256_sub_epi16(k255, a))));
}

template <bool Tinted>
AVX2_FN __m256i over8(__m256i sv, __m256i dv, __m256i tint)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo =
        overHalf8<Tinted>(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero), tint);
    const __m256i hi =
        overHalf8<Tinted>(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero), tint);
    return _mm256_packus_epi16(lo, hi);
}

// Eight pixels sv over d: clear ones change nothing, eight opaque
// untinted ones replace.
template <bool Tinted>
AVX2_FN void over8At(uint32_t* d, __m256i sv, __m256i tint)
{
    const __m256i alpha = _mm256_srli_epi32(sv, 24);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, _mm256_setzero_si256())) == -1) return;
    if (!Tinted && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255))) == -1) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), sv);
        return;
    }
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), over8<Tinted>(sv, dv, tint));
}

// n pixels of s over d, eight at a time; the last few through a mask (the
// pixels past n are neither read nor written).
template <bool Tinted>
__attribute__((target("avx2"))) void blend8(uint32_t* d, const uint32_t* s, int n, Color4B t)
{
    const __m256i tint = _mm256_set_epi16(t.a, t.r, t.g, t.b, t.a, t.r, t.g, t.b, t.a, t.r, t.g,
                                          t.b, t.a, t.r, t.g, t.b);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        over8At<Tinted>(d + i, sv, tint);
    }
    if (i == n) return;
    // Lanes past n read as clear pixels, which change nothing.
    const __m256i mask =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0));
    const __m256i sv = _mm256_maskload_epi32(reinterpret_cast<const int*>(s + i), mask);
    const __m256i dv = _mm256_maskload_epi32(reinterpret_cast<const int*>(d + i), mask);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), mask, over8<Tinted>(sv, dv, tint));
}

bool hasAvx2()
{
    static const bool yes = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return yes;
}

// n pixels of one colour, eight a store; the last few through a mask.
__attribute__((target("avx2"))) void fill8(uint32_t* d, int n, uint32_t colour)
{
    const __m256i c = _mm256_set1_epi32(static_cast<int>(colour));
    int i = 0;
    for (; i + 8 <= n; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), c);
    if (i == n) return;
    const __m256i mask =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0));
    _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), mask, c);
}

// The texel indices of eight samples in 16.16 (x, y).
template <bool FlipX, bool FlipY>
AVX2_FN __m256i texel(__m256i x, __m256i y, __m256i width, __m256i lastX, __m256i lastY)
{
    __m256i ix = _mm256_srai_epi32(x, 16), iy = _mm256_srai_epi32(y, 16);
    if (FlipX) ix = _mm256_sub_epi32(lastX, ix);
    if (FlipY) iy = _mm256_sub_epi32(lastY, iy);
    return _mm256_add_epi32(_mm256_mullo_epi32(iy, width), ix);
}

// What the eight-lane turn does with its samples: stores them, or blends
// them into the frame (tinted or not) as they are gathered.
enum class Put { Samples, Over, OverTinted };

// A turned picture's samples along a row, eight at a time, the last few
// through a mask: the same texel indices as BlendImage::sampleRow(),
// computed in eight lanes and gathered.
template <bool FlipX, bool FlipY, Put P>
__attribute__((target("avx2"))) void turn8(const uint32_t* pixels, int w, int h, uint32_t* d, int n,
                                           int32_t ux, int32_t uy, int32_t dx, int32_t dy,
                                           Color4B t = {255, 255, 255, 255})
{
    constexpr bool kTinted = P == Put::OverTinted;
    const __m256i tint = _mm256_set_epi16(t.a, t.r, t.g, t.b, t.a, t.r, t.g, t.b, t.a, t.r, t.g,
                                          t.b, t.a, t.r, t.g, t.b);
    const __m256i lane = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    __m256i x =
        _mm256_add_epi32(_mm256_set1_epi32(ux), _mm256_mullo_epi32(lane, _mm256_set1_epi32(dx)));
    __m256i y =
        _mm256_add_epi32(_mm256_set1_epi32(uy), _mm256_mullo_epi32(lane, _mm256_set1_epi32(dy)));
    const __m256i stepX = _mm256_set1_epi32(dx * 8), stepY = _mm256_set1_epi32(dy * 8);
    const __m256i width = _mm256_set1_epi32(w), lastX = _mm256_set1_epi32(w - 1),
                  lastY = _mm256_set1_epi32(h - 1);
    const int* base = reinterpret_cast<const int*>(pixels);
    int i = 0;
    // (The gathers may be macros: their index is worked out beforehand.)
    for (; i + 8 <= n; i += 8) {
        const __m256i at = texel<FlipX, FlipY>(x, y, width, lastX, lastY);
        const __m256i sv = _mm256_i32gather_epi32(base, at, 4);
        x = _mm256_add_epi32(x, stepX);
        y = _mm256_add_epi32(y, stepY);
        if (P == Put::Samples)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), sv);
        else
            over8At<kTinted>(d + i, sv, tint);
    }
    if (i == n) return;
    // Lanes past n point outside the picture: they are neither read nor
    // written (and read as clear pixels, which change nothing).
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lane);
    const __m256i at = _mm256_and_si256(texel<FlipX, FlipY>(x, y, width, lastX, lastY), mask);
    __m256i sv = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, at, mask, 4);
    if (P != Put::Samples) {
        const __m256i dv = _mm256_maskload_epi32(reinterpret_cast<const int*>(d + i), mask);
        sv = over8<kTinted>(sv, dv, tint);
    }
    _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), mask, sv);
}
#endif

// floor() and ceil() to whole numbers, for values well inside an int's
// range (without SSE4.1 the library's own are calls).
inline int floorToInt(double v)
{
    const int i = static_cast<int>(v);
    return i - (v < i);
}
inline int ceilToInt(double v)
{
    const int i = static_cast<int>(v);
    return i + (v > i);
}
// Keeps a row bound well inside an int's range.
inline double bounded(double v) { return std::clamp(v, -1e9, 1e9); }

// Calls f.operator()<FlipX, FlipY>() with the mirroring as constants.
template <class F>
void withFlips(bool flipX, bool flipY, F&& f)
{
    if (flipX && flipY)
        f.template operator()<true, true>();
    else if (flipX)
        f.template operator()<true, false>();
    else if (flipY)
        f.template operator()<false, true>();
    else
        f.template operator()<false, false>();
}

// Where the texels read ahead go, so that the reads are made.
volatile uint32_t g_readAhead = 0;

// Narrows [lo, hi) to the q where 0 <= k * q + base < limit (ik: 1 / k).
void keepInside(double k, double ik, double base, double limit, double& lo, double& hi)
{
    if (std::fabs(k) < 1e-12) {
        if (base < 0 || base >= limit) hi = lo;  // never inside
        return;
    }
    double a = -base * ik, b = (limit - base) * ik;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
}

// n pixels of s over d, tinted.
void blendSpan(uint32_t* d, const uint32_t* s, int n, Color4B tint)
{
    int i = 0;
#if defined(TALLYVOX_AVX2)
    if (n > 0 && hasAvx2()) {
        if (white(tint))
            blend8<false>(d, s, n, tint);
        else
            blend8<true>(d, s, n, tint);
        return;
    }
#endif
#if defined(__SSE2__)
    const Blend4 four(tint);
    for (; i + 4 <= n; i += 4) four(d + i, s + i);
#endif
    if (white(tint))
        for (; i < n; ++i) blend(d[i], s[i]);
    else
        for (; i < n; ++i) blend(d[i], tinted(s[i], tint));
}

}  // namespace

void fillSpan(uint32_t* d, int n, uint32_t colour)
{
#if defined(TALLYVOX_AVX2)
    // The frame's rows are mostly not in the cache: wider stores fill
    // them about twice as fast.
    if (n >= 8 && hasAvx2()) {
        fill8(d, n, colour);
        return;
    }
#endif
    std::fill_n(d, n, colour);
}

PixelBox visibleBox(const uint32_t* pixels, int w, int h, int pitch)
{
    PixelBox b{w, h, 0, 0};
    for (int y = 0; y < h; ++y) {
        // Each row scanned in from both ends, up to its first pixel that shows.
        const uint32_t* row = pixels + static_cast<size_t>(y) * pitch;
        int first = 0;
        while (first < w && (row[first] >> 24) == 0) ++first;
        if (first == w) continue;
        int last = w - 1;
        while ((row[last] >> 24) == 0) --last;
        b.x0 = std::min(b.x0, first);
        b.x1 = std::max(b.x1, last + 1);
        b.y0 = std::min(b.y0, y);
        b.y1 = y + 1;
    }
    return b.x1 > b.x0 ? b : PixelBox{};
}

BlendImage::BlendImage(const uint32_t* pixels, int w, int h, int pitch, bool runsOnly)
    : m_w(std::max(w, 0)), m_h(std::max(h, 0)), m_runsOnly(runsOnly)
{
    if (!runsOnly) m_pixels.resize(static_cast<size_t>(m_w) * m_h);
    m_rowRuns.reserve(static_cast<size_t>(m_h) + 1);
    for (int y = 0; y < m_h; ++y) {
        const uint32_t* in = pixels + static_cast<size_t>(y) * pitch;
        if (!runsOnly)
            std::memcpy(m_pixels.data() + static_cast<size_t>(y) * m_w, in, sizeof(uint32_t) * m_w);
        const size_t rowAt = static_cast<size_t>(y) * m_w;
        auto run = [&](int x, int e, bool opaque) {
            uint32_t at = static_cast<uint32_t>(rowAt + x);
            if (runsOnly) {
                at = static_cast<uint32_t>(m_pixels.size());
                m_pixels.insert(m_pixels.end(), in + x, in + e);
            }
            m_runs.push_back({x, e - x, at, opaque});
        };
        m_rowRuns.push_back(static_cast<uint32_t>(m_runs.size()));
        for (int x = 0; x < m_w;) {
            const uint32_t a = in[x] >> 24;
            int e = x + 1;
            if (a == 0) {
                while (e < m_w && (in[e] >> 24) == 0) ++e;
            } else if (a == 255) {
                while (e < m_w && (in[e] >> 24) == 255) ++e;
                run(x, e, true);
            } else {
                while (e < m_w && (in[e] >> 24) != 0 && (in[e] >> 24) != 255) ++e;
                run(x, e, false);
            }
            x = e;
        }
    }
    m_rowRuns.push_back(static_cast<uint32_t>(m_runs.size()));
    m_pixels.shrink_to_fit();
}

size_t BlendImage::bytes() const
{
    return m_pixels.size() * sizeof(uint32_t) + m_runs.size() * sizeof(Run) +
           m_rowRuns.size() * sizeof(uint32_t);
}

void BlendImage::draw(const Canvas& c, int x0, int y0, Color4B tint) const
{
    const bool plain = white(tint);
    const int first = std::max(0, c.clipY0 - y0), last = std::min(m_h, c.clipY1 - y0);
    for (int row = first; row < last; ++row) {
        uint32_t* out = c.pixels + static_cast<size_t>(y0 + row) * c.pitch;
        for (uint32_t i = m_rowRuns[row]; i < m_rowRuns[row + 1]; ++i) {
            const Run& run = m_runs[i];
            const int a = std::max(x0 + run.x, c.clipX0),
                      b = std::min(x0 + run.x + run.length, c.clipX1);
            if (a >= b) continue;
            const uint32_t* s = m_pixels.data() + run.at + (a - x0 - run.x);
            if (plain && run.opaque)
                std::memcpy(out + a, s, sizeof(uint32_t) * (b - a));
            else
                blendSpan(out + a, s, b - a, tint);
        }
    }
}

void BlendImage::readAhead(const Canvas& c, int y0, int y1, double px, double py, double ox,
                           double oy, double cs, double sn, bool flipX, bool flipY) const
{
    // Frame point (X, Y) shows image point (u, v) where, q being the point
    // from the pivot, qx = cs (u - ox) - sn (v - oy), qy = sn (u - ox) +
    // cs (v - oy). Rows y0..y1 within the clip's columns sample, in each
    // image row, the u between bounds that follow v in straight lines.
    const double qx0 = c.clipX0 - px - 1, qx1 = c.clipX1 - px + 1;
    const double qy0 = y0 - py - 1, qy1 = y1 - py + 1;
    const bool useX = std::fabs(cs) > 1e-9, useY = std::fabs(sn) > 1e-9;
    const double ics = useX ? 1 / cs : 0, isn = useY ? 1 / sn : 0;
    // The u (from ox) where image row v meets the band; false where it does not.
    auto span = [&](double v, double& lo, double& hi) {
        const double dv = v - oy;
        lo = -1e30;
        hi = 1e30;
        if (useX) {
            double a = (qx0 + sn * dv) * ics, b = (qx1 + sn * dv) * ics;
            if (a > b) std::swap(a, b);
            lo = std::max(lo, a);
            hi = std::min(hi, b);
        } else if (-sn * dv < qx0 || -sn * dv > qx1) {
            hi = lo;
        }
        if (useY) {
            double a = (qy0 - cs * dv) * isn, b = (qy1 - cs * dv) * isn;
            if (a > b) std::swap(a, b);
            lo = std::max(lo, a);
            hi = std::min(hi, b);
        } else if (cs * dv < qy0 || cs * dv > qy1) {
            hi = lo;
        }
        return lo < hi;
    };
    // The image rows the band's corners reach, a row more each side.
    double v0 = 1e30, v1 = -1e30;
    for (double qx : {qx0, qx1})
        for (double qy : {qy0, qy1}) {
            const double v = -sn * qx + cs * qy + oy;
            v0 = std::min(v0, v);
            v1 = std::max(v1, v);
        }
    const int t0 = std::clamp(floorToInt(std::clamp(v0, -2.0, m_h + 2.0)) - 1, 0, m_h);
    const int t1 = std::clamp(ceilToInt(std::clamp(v1, -2.0, m_h + 2.0)) + 1, 0, m_h);
    uint32_t sum = 0;
    double lo0, hi0;
    bool in0 = span(t0, lo0, hi0);
    for (int t = t0; t < t1; ++t) {
        double lo1, hi1;
        const bool in1 = span(t + 1, lo1, hi1);
        if (in0 || in1) {
            const double lo = std::min(in0 ? lo0 : 1e30, in1 ? lo1 : 1e30) + ox;
            const double hi = std::max(in0 ? hi0 : -1e30, in1 ? hi1 : -1e30) + ox;
            int a = std::clamp(floorToInt(std::clamp(lo, -4.0, m_w + 4.0)) - 1, 0, m_w);
            int b = std::clamp(ceilToInt(std::clamp(hi, -4.0, m_w + 4.0)) + 2, 0, m_w);
            if (flipX) {
                const int na = m_w - b;
                b = m_w - a;
                a = na;
            }
            const uint32_t* r =
                m_pixels.data() + static_cast<size_t>(flipY ? m_h - 1 - t : t) * m_w;
            for (int x = a; x < b; x += 16) sum += r[x];
            if (b > a) sum += r[b - 1];
        }
        in0 = in1;
        lo0 = lo1;
        hi0 = hi1;
    }
    g_readAhead = sum;
}

void BlendImage::drawTurned(const Canvas& c, double px, double py, double ox, double oy,
                            double angle, bool flipX, bool flipY, Color4B tint, bool replace) const
{
    if (m_w == 0 || m_h == 0 || m_runsOnly) return;
    const double rad = angle * kPi / 180, cs = std::cos(rad), sn = std::sin(rad);
    // Frame point p shows the image point u = R(-angle) (p - pivot) + o.
    double top = std::numeric_limits<double>::max(), bottom = -top;
    for (double ux : {0.0, double(m_w)})
        for (double uy : {0.0, double(m_h)}) {
            const double y = sn * (ux - ox) + cs * (uy - oy) + py;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    const int y0 = std::max(c.clipY0, floorToInt(bounded(top)) - 1);
    const int y1 = std::min(c.clipY1, ceilToInt(bounded(bottom)) + 1);
    if (y0 >= y1) return;
    // The texels these rows will sample, read ahead in order: sampled
    // along a slant, they would come from memory one by one.
    readAhead(c, y0, y1, px, py, ox, oy, cs, sn, flipX, flipY);
    thread_local std::vector<uint32_t> row;  // kept: a picture is turned in several bands a frame
    const double ics = std::fabs(cs) < 1e-12 ? 0 : 1 / cs, isn = std::fabs(sn) < 1e-12 ? 0 : 1 / sn;
    // Steps truncated as SDL's own turn takes them, so that hard edges
    // fall on the same pixels.
    const int32_t dx = static_cast<int32_t>(cs * 65536), dy = static_cast<int32_t>(-sn * 65536);
#if defined(TALLYVOX_AVX2)
    const bool fused = !replace && hasAvx2();
#endif
    for (int y = y0; y < y1; ++y) {
        const double qy = y + 0.5 - py;
        double lo = -std::numeric_limits<double>::max(), hi = -lo;
        keepInside(cs, ics, sn * qy + ox, m_w, lo, hi);
        keepInside(-sn, -isn, cs * qy + oy, m_h, lo, hi);
        if (lo >= hi) continue;
        // A pixel more on each side: the test below decides at the edges.
        const int x0 = std::max(c.clipX0, floorToInt(bounded(lo + px - 0.5)) - 1);
        const int x1 = std::min(c.clipX1, ceilToInt(bounded(hi + px - 0.5)) + 2);
        if (x0 >= x1) continue;
        // The row's samples, stepped in 16.16 fixed point from its start,
        // truncated as SDL takes it.
        const double qx = x0 + 0.5 - px;
        int32_t ux = static_cast<int32_t>(dx * qx - dy * qy + ox * 65536),
                uy = static_cast<int32_t>(dy * qx + dx * qy + oy * 65536);
        // The pixels inside the picture are one run: trim the ends to it.
        // (Negative coordinates wrap to large ones: one test for both sides.)
        const auto inside = [&](int i) {
            return static_cast<unsigned>((ux + i * dx) >> 16) < static_cast<unsigned>(m_w) &&
                   static_cast<unsigned>((uy + i * dy) >> 16) < static_cast<unsigned>(m_h);
        };
        int first = 0, last = x1 - x0;
        while (first < last && !inside(first)) ++first;
        while (last > first && !inside(last - 1)) --last;
        const int n = last - first;
        if (n <= 0) continue;
        ux += first * dx;
        uy += first * dy;
        uint32_t* out =
            c.pixels + static_cast<size_t>(y - c.originY) * c.pitch + (x0 + first - c.originX);
#if defined(TALLYVOX_AVX2)
        if (fused) {
            const uint32_t* p = m_pixels.data();
            const bool t = !white(tint);
            withFlips(flipX, flipY, [&]<bool FX, bool FY>() {
                if (t)
                    turn8<FX, FY, Put::OverTinted>(p, m_w, m_h, out, n, ux, uy, dx, dy, tint);
                else
                    turn8<FX, FY, Put::Over>(p, m_w, m_h, out, n, ux, uy, dx, dy);
            });
            continue;
        }
#endif
        row.resize(static_cast<size_t>(n));
        withFlips(flipX, flipY,
                  [&]<bool FX, bool FY>() { sampleRow<FX, FY>(row.data(), n, ux, uy, dx, dy); });
        if (!replace)
            blendSpan(out, row.data(), n, tint);
        else if (white(tint))
            std::memcpy(out, row.data(), sizeof(uint32_t) * n);
        else
            for (int i = 0; i < n; ++i) out[i] = tinted(row[static_cast<size_t>(i)], tint);
    }
}

template <bool FlipX, bool FlipY>
void BlendImage::sampleRow(uint32_t* out, int n, int32_t ux, int32_t uy, int32_t dx,
                           int32_t dy) const
{
#if defined(TALLYVOX_AVX2)
    if (hasAvx2()) {
        turn8<FlipX, FlipY, Put::Samples>(m_pixels.data(), m_w, m_h, out, n, ux, uy, dx, dy);
        return;
    }
#endif
    const unsigned w = static_cast<unsigned>(m_w);
    for (int i = 0; i < n; ++i, ux += dx, uy += dy) {
        unsigned ix = static_cast<unsigned>(ux >> 16), iy = static_cast<unsigned>(uy >> 16);
        if (FlipX) ix = w - 1 - ix;
        if (FlipY) iy = static_cast<unsigned>(m_h) - 1 - iy;
        out[i] = m_pixels[static_cast<size_t>(iy) * w + ix];
    }
}

}  // namespace engine::detail
