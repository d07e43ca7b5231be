// Renderer.cpp - the SDL renderer behind Renderer, and the quad helpers.
//
// Every shape goes through SDL_RenderGeometry, so rotation, scale, tint
// and opacity look the same with the software renderer as with a GPU one;
// the software renderer takes the faster paths and caches of SdlRenderer.h.
#include "engine/Node.h"
#include "engine/detail/Quads.h"
#include "engine/detail/SdlRenderer.h"
#include "engine/detail/SdlTexture.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {

// Two triangles of one colour sharing one diagonal of a parallelogram (whose
// texture coordinates are consistent with it).
bool isRectPair(const Vertex* v)
{
    for (int i = 1; i < 6; ++i)
        if (!(v[i].color == v[0].color)) return false;
    int shared = 0, sharedIdx[2] = {0, 0}, loneA = -1, loneB = -1;
    for (int i = 0; i < 3; ++i) {
        bool found = false;
        for (int j = 3; j < 6; ++j)
            if (v[i].pos == v[j].pos) {
                if (!(v[i].uv == v[j].uv)) return false;
                found = true;
            }
        if (found && shared < 2)
            sharedIdx[shared++] = i;
        else if (!found)
            loneA = i;
    }
    if (shared != 2 || loneA < 0) return false;
    for (int j = 3; j < 6; ++j)
        if (!(v[j].pos == v[sharedIdx[0]].pos || v[j].pos == v[sharedIdx[1]].pos)) loneB = j;
    if (loneB < 0) return false;
    // The two lone corners face each other across the shared diagonal.
    const Vertex &s0 = v[sharedIdx[0]], &s1 = v[sharedIdx[1]], &l0 = v[loneA], &l1 = v[loneB];
    auto close = [](Vec2 p, Vec2 q, float tol) {
        return std::fabs(p.x - q.x) <= tol && std::fabs(p.y - q.y) <= tol;
    };
    return close(s0.pos + s1.pos, l0.pos + l1.pos, 1e-3f) &&
           close(s0.uv + s1.uv, l0.uv + l1.uv, 1e-5f);
}

}  // namespace

// -------------------------------------------------------- SdlRenderer ----

namespace {

constexpr double kPi = 3.14159265358979323846;

bool opaque(const std::vector<Vertex>& v, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        if (v[i].color.a != 255) return false;
    return true;
}

uint32_t argb(Color4B c)
{
    return static_cast<uint32_t>(c.a) << 24 | static_cast<uint32_t>(c.r) << 16 |
           static_cast<uint32_t>(c.g) << 8 | c.b;
}

template <class T>
void mix(size_t& h, const T& v)
{
    h ^= std::hash<T>()(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

}  // namespace

bool SdlRenderer::CopyKey::operator==(const CopyKey& o) const
{
    return texture == o.texture && src.x == o.src.x && src.y == o.src.y && src.w == o.src.w &&
           src.h == o.src.h && w == o.w && h == o.h && angle == o.angle && flip == o.flip &&
           tint == o.tint && nearest == o.nearest && whole == o.whole;
}

size_t SdlRenderer::CopyKeyHash::operator()(const CopyKey& k) const
{
    size_t h = std::hash<uint64_t>()(k.texture);
    for (int v : {k.src.x, k.src.y, k.src.w, k.src.h, k.flip}) mix(h, v);
    mix(h, k.w);
    mix(h, k.h);
    mix(h, k.angle);
    mix(h, argb(k.tint));
    mix(h, k.nearest);
    mix(h, k.whole);
    return h;
}

SdlRenderer::SdlRenderer(SDL_Renderer* r, SDL_Surface* output) : m_r(r)
{
    if (output && output->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(output))
        m_out = output;
    SDL_RendererInfo info{};
    m_software = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
                 (info.flags & SDL_RENDERER_TARGETTEXTURE);
}

SdlRenderer::~SdlRenderer()
{
    dropCopies();
    if (m_scratch) SDL_DestroyTexture(m_scratch);
}

void SdlRenderer::setCaches(bool on)
{
    m_caches = on;
    if (on) return;
    dropCopies();
    m_shapes.clear();
}

void SdlRenderer::dropCopies()
{
    for (CopyEntry& e : m_copies)
        if (e.tex) SDL_DestroyTexture(e.tex);
    m_copies.clear();
    m_copyIndex.clear();
    m_asked.clear();
    m_copyBytes = 0;
}

void SdlRenderer::beginFrame(float scale, int outputWidth, int outputHeight, bool clear)
{
    if (outputWidth != m_width || outputHeight != m_height) {
        if (m_scratch) SDL_DestroyTexture(m_scratch);
        m_scratch = nullptr;
        m_shapes.clear();
    }
    m_scale = scale;
    m_width = outputWidth;
    m_height = outputHeight;
    ++m_frame;
    m_clips.clear();
    SDL_RenderSetClipRect(m_r, nullptr);
    m_clearPending = clear;
    m_clearRect = {0, 0, outputWidth, outputHeight};
}

void SdlRenderer::clearRect(const SDL_Rect& r)
{
    clearIfPending();
    m_clearPending = true;
    m_clearRect = r;
    ++m_pass;
}

int SdlRenderer::bandRows() const
{
    // About a core's own cache (1 MB on today's processors): the band stays
    // there while every draw over it blends. Each band replays the list and
    // sets up every draw that crosses it again, and a turned picture reads
    // its texels again: smaller bands cost more than they keep.
    constexpr int kBandBytes = 1 << 20;
    // SDL turns a whole copy before clipping it: where it did so in the
    // last frame, it would turn it again for every band.
    if (!direct() || m_sdlTurned + 1 >= m_frame) return std::max(m_height, 1);
    return std::max(32, kBandBytes / std::max(1, m_width * 4));
}

bool SdlRenderer::clearCoveredBy(const SDL_Rect& d) const
{
    const SDL_Rect& r = m_clearRect;
    auto holds = [&](const SDL_Rect& o) {
        return o.x <= r.x && o.y <= r.y && o.x + o.w >= r.x + r.w && o.y + o.h >= r.y + r.h;
    };
    return holds(d) && (m_clips.empty() || holds(m_clips.back()));
}

void SdlRenderer::endFrame()
{
    clearIfPending();
    // Copies nobody asked for in the last two frames cannot be admitted any more.
    for (auto it = m_asked.begin(); it != m_asked.end();)
        it = it->second.frame + 1 < m_frame ? m_asked.erase(it) : std::next(it);
    // Shapes of nodes that stopped drawing (hidden, gone) for a while.
    for (auto it = m_shapes.begin(); it != m_shapes.end();)
        it = it->second.lastUsed + 120 < m_frame ? m_shapes.erase(it) : std::next(it);
}

void SdlRenderer::clearIfPending()
{
    if (!m_clearPending) return;
    m_clearPending = false;
    const SDL_Rect& r = m_clearRect;
    constexpr uint32_t kBlack = 0xff000000u;
    if (direct()) {
        Canvas c = canvas();
        c.clipX0 = std::max(r.x, 0);
        c.clipY0 = std::max(r.y, 0);
        c.clipX1 = std::min(r.x + r.w, c.width);
        c.clipY1 = std::min(r.y + r.h, c.height);
        fillDirect(c, r, kBlack);
        return;
    }
    SDL_SetRenderDrawBlendMode(m_r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_r, 0, 0, 0, 255);
    if (r.x <= 0 && r.y <= 0 && r.x + r.w >= m_width && r.y + r.h >= m_height) {
        SDL_RenderClear(m_r);
        return;
    }
    // Whatever the clip is by now: the part asked for, all of it.
    SDL_RenderSetClipRect(m_r, &r);
    SDL_RenderFillRect(m_r, &r);
    applyClip();
}

void SdlRenderer::fill(const SDL_FRect& f, Color4B c)
{
    if (c.a == 0) return;
    const SDL_FRect& r = f;
    // The corner and size truncated apart, at least a pixel, as SDL does.
    const SDL_Rect whole{static_cast<int>(r.x), static_cast<int>(r.y),
                         std::max(static_cast<int>(r.w), 1), std::max(static_cast<int>(r.h), 1)};
    if (m_clearPending) {
        // An opaque fill over what is to be cleared makes the clear pointless.
        if (c.a == 255 && clearCoveredBy(whole)) m_clearPending = false;
        clearIfPending();
    }
    if (c.a == 255 && direct()) {
        fillDirect(canvas(), whole, argb(c));
        return;
    }
    SDL_SetRenderDrawBlendMode(m_r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_r, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(m_r, &r);
}

Canvas SdlRenderer::canvas()
{
    SDL_RenderFlush(m_r);  // what SDL still holds goes underneath
    Canvas c{static_cast<uint32_t*>(m_out->pixels), m_out->w, m_out->h, m_out->pitch / 4};
    const SDL_Rect surface{0, 0, m_out->w, m_out->h};
    SDL_Rect bounds = m_clips.empty() ? SDL_Rect{0, 0, m_width, m_height} : m_clips.back();
    if (SDL_IntersectRect(&bounds, &surface, &bounds)) {
        c.clipX0 = bounds.x;
        c.clipY0 = bounds.y;
        c.clipX1 = bounds.x + bounds.w;
        c.clipY1 = bounds.y + bounds.h;
    }
    return c;
}

void SdlRenderer::fillDirect(const Canvas& c, const SDL_Rect& r, uint32_t color)
{
    const int x0 = std::max(r.x, c.clipX0), x1 = std::min(r.x + r.w, c.clipX1);
    const int y0 = std::max(r.y, c.clipY0), y1 = std::min(r.y + r.h, c.clipY1);
    if (x0 >= x1) return;
    for (int y = y0; y < y1; ++y)
        fillSpan(c.pixels + static_cast<size_t>(y) * c.pitch + x0, x1 - x0, color);
}

void SdlRenderer::drawTriangles(const Texture* texture, const std::vector<Vertex>& vertices)
{
    // The pending clear happens at the first pixel drawn (see fill()).
    drawTrianglesNow(texture, vertices);
}

void SdlRenderer::drawTrianglesNow(const Texture* texture, const std::vector<Vertex>& vertices)
{
    const size_t n = vertices.size() - vertices.size() % 3;
    if (n == 0) return;
    SDL_Texture* tex = nullptr;
    if (texture) {
        tex = rendererTexture(*texture);
        if (!tex) return;
    }
    if (!m_software) {
        clearIfPending();
        geometry(tex, vertices, 0, n);
        return;
    }
    // Several rectangles of one texture in one call are patches that meet
    // (a nine-slice image).
    m_patches = texture && n > 6;
    size_t pending = 0;  // first vertex not drawn yet
    for (size_t i = 0; i + 6 <= n;) {
        if (i >= pending && isRectPair(&vertices[i])) {
            geometry(tex, vertices, pending, i);  // keep the drawing order
            if (drawAsRect(tex, texture, &vertices[i])) {
                i += 6;
                pending = i;
                continue;
            }
            pending = i;
        }
        i += 3;
    }
    geometry(tex, vertices, pending, n);
}

void SdlRenderer::geometry(SDL_Texture* tex, const std::vector<Vertex>& v, size_t from, size_t to)
{
    if (to <= from) return;
    clearIfPending();
    m_verts.resize(to - from);
    for (size_t i = from; i < to; ++i) {
        SDL_Vertex& o = m_verts[i - from];
        o.position = {v[i].pos.x * m_scale, m_height - v[i].pos.y * m_scale};
        o.color = {v[i].color.r, v[i].color.g, v[i].color.b, v[i].color.a};
        o.tex_coord = {v[i].uv.x, v[i].uv.y};
    }
    // Untextured triangles take the draw blend mode: none for opaque ones.
    if (!tex)
        SDL_SetRenderDrawBlendMode(m_r,
                                   opaque(v, from, to) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(m_r, tex, m_verts.data(), static_cast<int>(m_verts.size()), nullptr, 0);
}

bool SdlRenderer::drawAsRect(SDL_Texture* tex, const Texture* texture, const Vertex* v)
{
    // The four corners: the first triangle and the one vertex of the
    // second that it lacks. isRectPair() made sure there is exactly one.
    const Vertex* c[4] = {&v[0], &v[1], &v[2], nullptr};
    for (int j = 3; j < 6 && !c[3]; ++j)
        if (!(v[j].pos == v[0].pos || v[j].pos == v[1].pos || v[j].pos == v[2].pos)) c[3] = &v[j];
    auto screen = [&](const Vertex* x) {
        return Vec2{x->pos.x * m_scale, m_height - x->pos.y * m_scale};
    };
    const Color4B col = v[0].color;
    if (!tex) {
        float x0 = screen(c[0]).x, x1 = x0, y0 = screen(c[0]).y, y1 = y0;
        for (const Vertex* x : c) {
            Vec2 p = screen(x);
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        for (const Vertex* x : c) {  // axis-aligned: every corner on the box's corners
            Vec2 p = screen(x);
            if ((p.x != x0 && p.x != x1) || (p.y != y0 && p.y != y1)) return false;
        }
        fill({x0, y0, x1 - x0, y1 - y0}, col);
        return true;
    }
    // Texture corners: A (u0, v0) top-left of the image part, B (u1, v0),
    // D (u0, v1); each must exist, or the mapping is not a plain rectangle.
    float u0 = c[0]->uv.x, u1 = u0, v0 = c[0]->uv.y, v1 = v0;
    for (const Vertex* x : c) {
        u0 = std::min(u0, x->uv.x);
        u1 = std::max(u1, x->uv.x);
        v0 = std::min(v0, x->uv.y);
        v1 = std::max(v1, x->uv.y);
    }
    const Vertex *a = nullptr, *b = nullptr, *d = nullptr, *e = nullptr;
    for (const Vertex* x : c) {
        bool lo_u = x->uv.x == u0, hi_u = x->uv.x == u1, lo_v = x->uv.y == v0, hi_v = x->uv.y == v1;
        if (!(lo_u || hi_u) || !(lo_v || hi_v)) return false;
        (lo_u ? (lo_v ? a : d) : (lo_v ? b : e)) = x;
    }
    if (!a || !b || !d || !e || u1 <= u0 || v1 <= v0) return false;
    Vec2 pa = screen(a), e1 = screen(b) - pa, e2 = screen(d) - pa;
    float w = e1.length(), h = e2.length();
    if (w <= 0 || h <= 0) return true;                                       // nothing to see
    if (std::fabs(e1.x * e2.x + e1.y * e2.y) > 1e-3f * w * h) return false;  // skewed
    // y grows down on screen: an unmirrored image has e1 x e2 > 0.
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    if (e1.x * e2.y - e1.y * e2.x < 0) {
        flip = SDL_FLIP_HORIZONTAL;
        e1 = e1 * -1;
    }
    double angle = std::atan2(e1.y, e1.x) * 180.0 / kPi;
    // A quarter turn computed as 90.0000025 degrees would miss SDL's exact
    // quarter-turn path for its slow general one.
    const double quarters = angle / 90;
    const bool quarter = std::fabs(quarters - std::round(quarters)) <= 1e-5;
    if (quarter) angle = std::round(quarters) * 90;
    if (angle == 180 || angle == -180) {
        angle = 0;  // a half turn is both mirrors
        flip = static_cast<SDL_RendererFlip>(flip ^ (SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL));
    }
    if (angle == 0) angle = 0;  // no negative zero in cache keys
    // Other turns than quarters: SDL's smooth turn of a copy is slower than
    // its triangles, its unsmoothed one several times faster (and triangles
    // are not smoothed either).
    const bool nearest = !quarter;
    Vec2 mid = (screen(a) + screen(e)) * 0.5f;
    SDL_FRect dst{mid.x - w / 2, mid.y - h / 2, w, h};
    if (angle == 0) {
        if (m_patches) {
            // Whole-pixel edges, both taken down: SDL truncates corner and
            // size apart, which opens one-pixel seams between the patches.
            const float x0 = std::floor(dst.x), y0 = std::floor(dst.y);
            dst = {x0, y0, std::floor(dst.x + dst.w) - x0, std::floor(dst.y + dst.h) - y0};
            if (dst.w <= 0 || dst.h <= 0) return true;
        }
        Color4B same;
        if (textureUniform(*texture, same)) {
            // One colour, however scaled: a filled rectangle.
            fill(dst, {static_cast<uint8_t>(same.r * col.r / 255),
                       static_cast<uint8_t>(same.g * col.g / 255),
                       static_cast<uint8_t>(same.b * col.b / 255),
                       static_cast<uint8_t>(same.a * col.a / 255)});
            return true;
        }
    }
    const float tw = static_cast<float>(texture->width()),
                th = static_cast<float>(texture->height());
    int sx0 = static_cast<int>(std::lround(u0 * tw)), sx1 = static_cast<int>(std::lround(u1 * tw));
    int sy0 = static_cast<int>(std::lround(v0 * th)), sy1 = static_cast<int>(std::lround(v1 * th));
    if (sx1 <= sx0 || sy1 <= sy0) return true;
    copy(tex, *texture, {sx0, sy0, sx1 - sx0, sy1 - sy0}, dst, angle, flip, col, nearest);
    return true;
}

void SdlRenderer::copyDirect(SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& dst,
                             double angle, SDL_RendererFlip flip, Color4B tint, bool nearest)
{
    clearIfPending();
    const bool modulated = !(tint == Color4B{255, 255, 255, 255});
    if (modulated) {
        SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(tex, tint.a);
    }
    if (nearest) SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    if (angle == 0 && flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(m_r, tex, &src, &dst);
    } else {
        SDL_RenderCopyExF(m_r, tex, &src, &dst, angle, nullptr, flip);
        if (!m_offscreen) m_sdlTurned = m_frame;
    }
    if (nearest) SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    if (modulated) {
        // Triangles of the same texture carry their colour in the vertices.
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
}

void SdlRenderer::copyDirectEx(SDL_Texture* tex, const SDL_FRect& dst, const SDL_FPoint& centre,
                               double angle, SDL_RendererFlip flip, Color4B tint, bool nearest)
{
    const bool modulated = !(tint == Color4B{255, 255, 255, 255});
    if (modulated) {
        SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(tex, tint.a);
    }
    if (nearest) SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    SDL_RenderCopyExF(m_r, tex, nullptr, &dst, angle, &centre, flip);
    m_sdlTurned = m_frame;
    if (nearest) SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    if (modulated) {
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
}

void SdlRenderer::copy(SDL_Texture* tex, const Texture& texture, const SDL_Rect& src,
                       const SDL_FRect& dst, double angle, SDL_RendererFlip flip, Color4B tint,
                       bool nearest)
{
    if (!reachesFrame(dst, angle)) return;
    const bool turned = angle != 0 || flip != SDL_FLIP_NONE;
    if (!turned && dst.w * dst.h > 2.0f * m_width * m_height) {
        // Far larger than the frame (a panel grown over the screen): only
        // the source texels that reach the frame, at the same scale.
        auto crop = [](float d0, float dw, int s0, int sw, float lo, float hi, float& outD,
                       float& outW, int& outS, int& outSw) {
            const float k = dw / sw;
            int a = s0 + std::max(0, static_cast<int>(std::floor((lo - d0) / k)) - 1);
            int b = s0 + std::min(sw, static_cast<int>(std::ceil((hi - d0) / k)) + 1);
            if (b <= a) b = a + 1;
            outD = std::floor(d0 + (a - s0) * k);
            outW = std::floor(d0 + (b - s0) * k) - outD;
            outS = a;
            outSw = b - a;
        };
        SDL_FRect d = dst;
        SDL_Rect sr = src;
        crop(dst.x, dst.w, src.x, src.w, 0, static_cast<float>(m_width), d.x, d.w, sr.x, sr.w);
        crop(dst.y, dst.h, src.y, src.h, 0, static_cast<float>(m_height), d.y, d.h, sr.y, sr.h);
        if (d.w * d.h < dst.w * dst.h) {
            copy(tex, texture, sr, d, angle, flip, tint, nearest);
            return;
        }
    }
    const bool plain = !turned && tint == Color4B{255, 255, 255, 255} &&
                       static_cast<int>(dst.w) == src.w && static_cast<int>(dst.h) == src.h;
    // The software renderer keeps only whole pixels of the corner and size.
    // A small plain copy is kept too where the frame is ours: our own
    // blending skips its clear pixels and copies its opaque ones, and SDL's
    // blit costs most for small ones. (A large one would cost memory.)
    constexpr int kSmallPlain = 256 * 256;
    if (m_software && m_caches && (!plain || (m_out && src.w * src.h <= kSmallPlain))) {
        CopyKey key{textureKey(texture),
                    src,
                    turned ? dst.w : std::trunc(dst.w),
                    turned ? dst.h : std::trunc(dst.h),
                    angle,
                    flip,
                    tint,
                    nearest,
                    false};
        auto show = [&](const CopyEntry& e, Color4B mod) {
            const int x = static_cast<int>(dst.x) + e.dx, y = static_cast<int>(dst.y) + e.dy;
            if (e.image) {
                clearIfPending();
                e.image->draw(canvas(), x, y, mod);
                return;
            }
            if (!e.tex) return;
            clearIfPending();
            const bool modulated = !(mod == Color4B{255, 255, 255, 255});
            if (modulated) {
                SDL_SetTextureColorMod(e.tex, mod.r, mod.g, mod.b);
                SDL_SetTextureAlphaMod(e.tex, mod.a);
            }
            SDL_Rect at{x, y, e.w, e.h};
            SDL_RenderCopy(m_r, e.tex, nullptr, &at);
            if (modulated) {
                SDL_SetTextureColorMod(e.tex, 255, 255, 255);
                SDL_SetTextureAlphaMod(e.tex, 255);
            }
        };
        // Turned by other than quarters, or mirrored, into a frame of our
        // own: turned from the flat copy as it is drawn, unless the angle
        // holds for a third frame (most angles of a wobbling box last a frame
        // or two; at the ends of its swing one holds for 3 to 9 frames, and
        // the copy made then is used for a few frames only).
        const bool turnsHere = m_out && (nearest || (angle == 0 && turned));
        if (const CopyEntry* e = cachedCopy(tex, key, dst, turnsHere ? 3 : 2)) {
            show(*e, {255, 255, 255, 255});
            return;
        }
        // A tint or fade that changes every frame: the scaled or turned copy
        // without it, tinted as it is copied (as SDL itself tints: after
        // scaling and turning).
        const bool resized = static_cast<int>(dst.w) != src.w || static_cast<int>(dst.h) != src.h;
        if (!turnsHere && (turned || resized) && !(tint == Color4B{255, 255, 255, 255})) {
            key.tint = {255, 255, 255, 255};
            if (const CopyEntry* e = cachedCopy(tex, key, dst)) {
                show(*e, tint);
                return;
            }
        }
        // A turn that changes every frame (a wobbling box): the scaled copy,
        // turned as it is copied. SDL turns its own scaled copy the same way.
        if (turned && (resized || turnsHere)) {
            CopyKey flat{key.texture,          src,     std::trunc(dst.w),
                         std::trunc(dst.h),    0,       SDL_FLIP_NONE,
                         {255, 255, 255, 255}, nearest, true};
            // Made at once where the frame is ours: SDL's own turn costs more.
            if (const CopyEntry* e = cachedCopy(tex, flat, dst, turnsHere ? 1 : 2); e && e->image) {
                clearIfPending();
                // Placed and sampled as SDL turns a copy (its corner taken
                // down to whole pixels, its samples half a pixel up and
                // left), so the picture does not move when the copy is made.
                // The copy is trimmed to what shows: its centre moves by the
                // trim on the side it is mirrored from.
                const bool fx = flip & SDL_FLIP_HORIZONTAL, fy = flip & SDL_FLIP_VERTICAL;
                const int right = static_cast<int>(flat.w) - e->w - e->dx,
                          bottom = static_cast<int>(flat.h) - e->h - e->dy;
                e->image->drawTurned(
                    canvas(), std::trunc(dst.x) + dst.w / 2.0, std::trunc(dst.y) + dst.h / 2.0,
                    dst.w / 2.0 - 0.5 - (fx ? right : e->dx),
                    dst.h / 2.0 - 0.5 - (fy ? bottom : e->dy), angle, fx, fy, tint);
                return;
            } else if (e && e->tex) {
                clearIfPending();
                const SDL_FRect at{dst.x, dst.y, flat.w, flat.h};
                const SDL_FPoint centre{dst.w / 2, dst.h / 2};
                copyDirectEx(e->tex, at, centre, angle, flip, tint, nearest);
                return;
            }
        }
    }
    copyDirect(tex, src, dst, angle, flip, tint, nearest);
}

bool SdlRenderer::reachesFrame(const SDL_FRect& dst, double angle) const
{
    // SDL scales and turns a whole copy before clipping it, so a copy that
    // lies outside (a box still above the screen) costs as much as one inside.
    const double a = angle * kPi / 180, c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    const double hw = (c * dst.w + s * dst.h) / 2 + 2, hh = (s * dst.w + c * dst.h) / 2 + 2;
    const double cx = dst.x + dst.w / 2.0, cy = dst.y + dst.h / 2.0;
    const SDL_Rect r = m_clips.empty() ? SDL_Rect{0, 0, m_width, m_height} : m_clips.back();
    return cx + hw > r.x && cx - hw < r.x + r.w && cy + hh > r.y && cy - hh < r.y + r.h;
}

const SdlRenderer::CopyEntry* SdlRenderer::cachedCopy(SDL_Texture* tex, const CopyKey& key,
                                                      const SDL_FRect& dst, int frames)
{
    if (auto it = m_copyIndex.find(key); it != m_copyIndex.end()) {
        m_copies.splice(m_copies.begin(), m_copies, it->second);
        it->second->lastUsed = m_frame;
        return &*it->second;
    }
    // Made only for what is asked for again (twice in a frame, or in
    // `frames` frames running): a sprite that turns or grows every frame is
    // drawn directly, for a copy made now would never be used again.
    if (frames > 1) {
        auto [it, fresh] = m_asked.try_emplace(key, Asked{m_frame, m_pass, 1});
        if (fresh) return nullptr;
        Asked& asked = it->second;
        const bool sameFrame = asked.frame == m_frame;
        const bool twice = sameFrame && asked.pass == m_pass;
        if (!sameFrame) asked.frames = asked.frame + 1 == m_frame ? asked.frames + 1 : 1;
        asked.frame = m_frame;
        asked.pass = m_pass;
        if (frames == 2 ? !twice && asked.frames < 2 : asked.frames < frames) return nullptr;
    }

    CopyEntry e;
    e.key = key;
    const int iw = static_cast<int>(dst.w), ih = static_cast<int>(dst.h);
    if (iw <= 0 || ih <= 0) return nullptr;
    int margin = 0;
    if (key.angle != 0) {
        // Room for any turn, with a pixel or two of rounding.
        const double diag = std::sqrt(double(dst.w) * dst.w + double(dst.h) * dst.h);
        margin = static_cast<int>(std::ceil((diag - std::min(dst.w, dst.h)) / 2)) + 2;
    }
    e.w = iw + 2 * margin;
    e.h = ih + 2 * margin;
    e.dx = e.dy = -margin;
    // The room it may need; what it keeps is trimmed to its visible pixels.
    const size_t most = static_cast<size_t>(e.w) * e.h * 4;
    if (most > copyBudget() / 4 || !makeRoom(most)) return nullptr;
    const SDL_RendererFlip flip = static_cast<SDL_RendererFlip>(key.flip);
    if (m_out && ((key.angle != 0 && key.nearest) || (key.angle == 0 && flip != SDL_FLIP_NONE))) {
        // Turned or mirrored (and tinted) by our own turn from the plain
        // scaled copy: SDL turns into a frame without blending in three
        // passes through its slowest blitters (tens of milliseconds).
        if (!renderCopy(tex, key.src, {0, 0, dst.w, dst.h}, iw, ih, 0, SDL_FLIP_NONE,
                        {255, 255, 255, 255}, key.nearest, m_flat))
            return nullptr;
        const BlendImage flat(m_flat.data(), iw, ih, iw);
        // Turned into the part of the copy where the flat copy's visible
        // pixels land (a segment of a ring is a small part of its square);
        // the rest would be clear.
        const PixelBox vis = visibleBox(m_flat.data(), iw, ih, iw);
        const bool fx = flip & SDL_FLIP_HORIZONTAL, fy = flip & SDL_FLIP_VERTICAL;
        const double px = margin + dst.w / 2.0, py = margin + dst.h / 2.0;
        const double ox = dst.w / 2.0 - 0.5, oy = dst.h / 2.0 - 0.5;
        const double rad = key.angle * kPi / 180, cs = std::cos(rad), sn = std::sin(rad);
        double lx = 1e30, ly = 1e30, hx = -1e30, hy = -1e30;
        for (int cx : {vis.x0, vis.x1})
            for (int cy : {vis.y0, vis.y1}) {
                const double ux = fx ? iw - cx : cx, uy = fy ? ih - cy : cy;
                const double x = cs * (ux - ox) - sn * (uy - oy) + px;
                const double y = sn * (ux - ox) + cs * (uy - oy) + py;
                lx = std::min(lx, x);
                hx = std::max(hx, x);
                ly = std::min(ly, y);
                hy = std::max(hy, y);
            }
        const int rx0 = std::max(0, static_cast<int>(std::floor(lx)) - 2);
        const int ry0 = std::max(0, static_cast<int>(std::floor(ly)) - 2);
        const int rx1 = std::min(e.w, static_cast<int>(std::ceil(hx)) + 2);
        const int ry1 = std::min(e.h, static_cast<int>(std::ceil(hy)) + 2);
        const bool any = !vis.empty() && rx1 > rx0 && ry1 > ry0;
        e.dx += any ? rx0 : 0;
        e.dy += any ? ry0 : 0;
        e.w = any ? rx1 - rx0 : 0;
        e.h = any ? ry1 - ry0 : 0;
        m_readback.assign(static_cast<size_t>(e.w) * e.h, 0);
        Canvas into{m_readback.data(), e.w, e.h, e.w, rx0, ry0, rx1, ry1};
        into.originX = rx0;
        into.originY = ry0;
        if (any) flat.drawTurned(into, px, py, ox, oy, key.angle, fx, fy, key.tint, true);
    } else {
        const SDL_FRect at{static_cast<float>(margin), static_cast<float>(margin), dst.w, dst.h};
        if (!renderCopy(tex, key.src, at, e.w, e.h, key.angle, flip, key.tint, key.nearest,
                        m_readback))
            return nullptr;
    }
    // Trimmed to the pixels that show: the corners of a turned copy and
    // the empty margins of a picture cost nothing to draw.
    const PixelBox shows = visibleBox(m_readback.data(), e.w, e.h, e.w);
    int x0 = shows.x0, y0 = shows.y0, x1 = shows.x1 - 1, y1 = shows.y1 - 1;
    if (key.whole && x1 >= 0 && !m_out) {
        x0 = y0 = 0;  // for SDL to turn about its centre: kept whole
        x1 = e.w - 1;
        y1 = e.h - 1;
    }
    if (x1 >= 0 && m_out) {
        // Only a copy turned as it is drawn needs all its pixels.
        e.image =
            std::make_unique<BlendImage>(m_readback.data() + static_cast<size_t>(y0) * e.w + x0,
                                         x1 - x0 + 1, y1 - y0 + 1, e.w, !key.whole);
        e.dx += x0;
        e.dy += y0;
        e.w = x1 - x0 + 1;
        e.h = y1 - y0 + 1;
    } else if (x1 >= 0) {
        e.tex = SDL_CreateTexture(m_r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                  x1 - x0 + 1, y1 - y0 + 1);
        if (!e.tex) return nullptr;
        SDL_UpdateTexture(e.tex, nullptr, m_readback.data() + static_cast<size_t>(y0) * e.w + x0,
                          e.w * 4);
        SDL_SetTextureBlendMode(e.tex, SDL_BLENDMODE_BLEND);
        e.dx += x0;
        e.dy += y0;
        e.w = x1 - x0 + 1;
        e.h = y1 - y0 + 1;
    } else {
        e.w = e.h = 0;  // nothing shows: nothing to draw
    }
    e.bytes = e.image ? e.image->bytes() : static_cast<size_t>(e.w) * e.h * 4;
    e.lastUsed = m_frame;
    m_copyBytes += e.bytes;
    m_copies.push_front(std::move(e));
    m_copyIndex[key] = m_copies.begin();
    m_asked.erase(key);
    return &m_copies.front();
}

bool SdlRenderer::renderCopy(SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& at, int w,
                             int h, double angle, SDL_RendererFlip flip, Color4B tint, bool nearest,
                             std::vector<uint32_t>& out)
{
    SDL_Texture* target =
        SDL_CreateTexture(m_r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) return false;
    // The copy as SDL would draw it, without blending, so the texture holds
    // the final pixels (scaled, turned and tinted) ready to be blended.
    clearIfPending();
    SDL_RenderFlush(m_r);
    SDL_SetRenderTarget(m_r, target);
    m_offscreen = true;
    SDL_SetRenderDrawBlendMode(m_r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_r, 0, 0, 0, 0);
    SDL_RenderClear(m_r);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    copyDirect(tex, src, at, angle, flip, tint, nearest);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    out.resize(static_cast<size_t>(w) * h);
    const bool read =
        SDL_RenderReadPixels(m_r, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4) == 0;
    SDL_SetRenderTarget(m_r, nullptr);
    m_offscreen = false;
    SDL_DestroyTexture(target);
    applyClip();
    return read;
}

size_t SdlRenderer::copyBudget() const
{
    // The budget is for a 720 x 1280 frame; pictures grow with the frame,
    // and a copy that no longer fits would be scaled anew every frame.
    constexpr double kBase = 720.0 * 1280.0;
    const double k = std::max(1.0, static_cast<double>(m_width) * m_height / kBase);
    return static_cast<size_t>(static_cast<double>(m_copyBudget) * k);
}

bool SdlRenderer::makeRoom(size_t bytes)
{
    // Only copies unused in this frame and the last may go: dropping one
    // still in use would make it again next frame, slower than no cache.
    while (m_copyBytes + bytes > copyBudget()) {
        if (m_copies.empty() || m_copies.back().lastUsed + 1 >= m_frame) return false;
        CopyEntry& old = m_copies.back();
        if (old.tex) SDL_DestroyTexture(old.tex);
        m_copyBytes -= old.bytes;
        m_copyIndex.erase(old.key);
        m_copies.pop_back();
    }
    return true;
}

// ------------------------------------------------------- solid shapes ----

void SdlRenderer::drawSolidShape(const void* owner, const std::vector<Vertex>& vertices)
{
    if (vertices.size() < 3) return;
    const size_t n = vertices.size() - vertices.size() % 3;
    if (!m_software || !m_caches || !opaque(vertices, 0, n)) {
        drawTrianglesNow(nullptr, vertices);
        return;
    }
    Shape& s = m_shapes[owner];
    const bool same = s.scale == m_scale && s.height == m_height && s.vertices.size() == n &&
                      std::equal(vertices.begin(), vertices.begin() + static_cast<long>(n),
                                 s.vertices.begin(), [](const Vertex& a, const Vertex& b) {
                                     return a.pos == b.pos && a.color == b.color;
                                 });
    if (!same || s.lastUsed + 1 < m_frame) s.since = m_frame;
    const bool steady = same && s.since < m_frame;
    s.lastUsed = m_frame;
    if (!same) {
        s.vertices.assign(vertices.begin(), vertices.begin() + static_cast<long>(n));
        s.scale = m_scale;
        s.height = m_height;
        s.built = false;
        s.spans.clear();
    }
    // Kept once it stays the same for a second frame: a shape redrawn
    // differently every frame costs no more than without the cache.
    if (!s.built && steady) s.built = buildShape(s);
    if (!s.built) {
        drawTrianglesNow(nullptr, vertices);
        return;
    }
    if (m_clearPending) {
        if (s.spans.size() == 1 && clearCoveredBy(s.spans.front().rect)) m_clearPending = false;
        clearIfPending();
    }
    if (direct()) {
        const Canvas c = canvas();
        for (const Span& sp : s.spans) fillDirect(c, sp.rect, sp.color);
        return;
    }
    SDL_SetRenderDrawBlendMode(m_r, SDL_BLENDMODE_NONE);
    uint32_t current = 0;
    bool set = false;
    for (const Span& sp : s.spans) {
        if (!set || sp.color != current) {
            current = sp.color;
            set = true;
            SDL_SetRenderDrawColor(m_r, (current >> 16) & 255, (current >> 8) & 255, current & 255,
                                   255);
        }
        SDL_RenderFillRect(m_r, &sp.rect);
    }
}

SDL_Texture* SdlRenderer::scratchTarget()
{
    if (!m_scratch)
        m_scratch = SDL_CreateTexture(m_r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                      m_width, m_height);
    return m_scratch;
}

bool SdlRenderer::buildShape(Shape& s)
{
    // Where the shape can draw, in whole pixels.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vertex& v : s.vertices) {
        const float x = v.pos.x * m_scale, y = m_height - v.pos.y * m_scale;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    SDL_Rect box{std::max(0, static_cast<int>(std::floor(x0)) - 1),
                 std::max(0, static_cast<int>(std::floor(y0)) - 1), 0, 0};
    box.w = std::min(m_width, static_cast<int>(std::ceil(x1)) + 2) - box.x;
    box.h = std::min(m_height, static_cast<int>(std::ceil(y1)) + 2) - box.y;
    if (box.w <= 0 || box.h <= 0) return true;  // all outside: nothing to draw
    SDL_Texture* target = scratchTarget();
    if (!target) return false;
    // Rasterised as it would be on screen, into a transparent frame of the
    // same size, then read back as runs of one colour.
    clearIfPending();
    SDL_SetRenderTarget(m_r, target);
    m_offscreen = true;
    SDL_SetRenderDrawBlendMode(m_r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_r, 0, 0, 0, 0);
    SDL_RenderFillRect(m_r, &box);
    drawTrianglesNow(nullptr, s.vertices);
    m_readback.resize(static_cast<size_t>(box.w) * box.h);
    const bool read = SDL_RenderReadPixels(m_r, &box, SDL_PIXELFORMAT_ARGB8888, m_readback.data(),
                                           box.w * 4) == 0;
    SDL_SetRenderTarget(m_r, nullptr);
    m_offscreen = false;
    applyClip();
    if (!read) return false;
    // Runs of each row; a row with the same runs as the one above extends
    // their rectangles downwards.
    std::vector<Span> open, row;
    for (int y = 0; y < box.h; ++y) {
        row.clear();
        const uint32_t* px = m_readback.data() + static_cast<size_t>(y) * box.w;
        for (int x = 0; x < box.w;) {
            const uint32_t c = px[x];
            int e = x + 1;
            while (e < box.w && px[e] == c) ++e;
            if (c >> 24 == 255) row.push_back({{box.x + x, box.y + y, e - x, 1}, c});
            x = e;
        }
        const bool continues =
            row.size() == open.size() &&
            std::equal(row.begin(), row.end(), open.begin(), [](const Span& a, const Span& b) {
                return a.color == b.color && a.rect.x == b.rect.x && a.rect.w == b.rect.w;
            });
        if (continues) {
            for (Span& o : open) ++o.rect.h;
        } else {
            s.spans.insert(s.spans.end(), open.begin(), open.end());
            open.swap(row);
        }
    }
    s.spans.insert(s.spans.end(), open.begin(), open.end());
    // Fewer colour changes when drawn.
    std::stable_sort(s.spans.begin(), s.spans.end(),
                     [](const Span& a, const Span& b) { return a.color < b.color; });
    return true;
}

SDL_Rect SdlRenderer::pixelClip(const Rect& w, float scale, int height, const SDL_Rect* outer)
{
    int x0 = static_cast<int>(std::lround(w.origin.x * scale));
    int x1 = static_cast<int>(std::lround((w.origin.x + w.size.width) * scale));
    int y0 = static_cast<int>(std::lround(height - (w.origin.y + w.size.height) * scale));
    int y1 = static_cast<int>(std::lround(height - w.origin.y * scale));
    if (outer) {
        x0 = std::max(x0, outer->x);
        y0 = std::max(y0, outer->y);
        x1 = std::min(x1, outer->x + outer->w);
        y1 = std::min(y1, outer->y + outer->h);
    }
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void SdlRenderer::pushClip(const Rect& w)
{
    m_clips.push_back(pixelClip(w, m_scale, m_height, m_clips.empty() ? nullptr : &m_clips.back()));
    applyClip();
}

void SdlRenderer::setPixelClip(const SDL_Rect* clip)
{
    m_clips.clear();
    if (clip) m_clips.push_back(*clip);
    applyClip();
}

void SdlRenderer::popClip()
{
    if (!m_clips.empty()) m_clips.pop_back();
    applyClip();
}

void SdlRenderer::applyClip()
{
    if (m_clips.empty()) {
        SDL_RenderSetClipRect(m_r, nullptr);
        return;
    }
    SDL_Rect r = m_clips.back();
    // SDL reads an empty rectangle as "no clipping": clip to one pixel
    // outside the output instead, so nothing is drawn.
    if (r.w == 0 || r.h == 0) r = {-2, -2, 1, 1};
    SDL_RenderSetClipRect(m_r, &r);
}

// --------------------------------------------------------------- quads ----

namespace {

std::vector<Vertex>& scratch()
{
    static std::vector<Vertex> v;
    v.clear();
    return v;
}

void pushQuad(std::vector<Vertex>& out, const Affine& m, float x0, float y0, float x1, float y1,
              float u0, float v0, float u1, float v1, Color4B c)
{
    if (x1 <= x0 || y1 <= y0) return;
    // (x0, y0) is bottom-left in node space; v0 belongs to the bottom edge.
    Vertex bl{m.apply({x0, y0}), c, {u0, v0}};
    Vertex br{m.apply({x1, y0}), c, {u1, v0}};
    Vertex tl{m.apply({x0, y1}), c, {u0, v1}};
    Vertex tr{m.apply({x1, y1}), c, {u1, v1}};
    out.insert(out.end(), {bl, br, tr, bl, tr, tl});
}

}  // namespace

Color4B nodeColor(const Node& n)
{
    Color3B c = n.color();
    return {c.r, c.g, c.b, n.opacity()};
}

void drawImage(Renderer& r, const Affine& world, const Texture& tex, const Rect& d, Color4B color)
{
    if (color.a == 0) return;
    auto& v = scratch();
    pushQuad(v, world, d.origin.x, d.origin.y, d.origin.x + d.size.width,
             d.origin.y + d.size.height, 0, 1, 1, 0, color);
    r.drawTriangles(&tex, v);
}

void defaultInsets(const Texture& tex, float insets[4])
{
    float w = tex.width() / 3.0f, h = tex.height() / 3.0f;
    insets[0] = w;
    insets[1] = h;
    insets[2] = w;
    insets[3] = h;
}

void drawNineSlice(Renderer& r, const Affine& world, const Texture& tex, const Rect& d,
                   const float insets[4], Color4B color)
{
    if (color.a == 0) return;
    const float W = static_cast<float>(tex.width()), H = static_cast<float>(tex.height());
    float l = std::clamp(insets[0], 0.0f, W), t = std::clamp(insets[1], 0.0f, H);
    float rt = std::clamp(insets[2], 0.0f, W - l), b = std::clamp(insets[3], 0.0f, H - t);
    // Borders in node points: image pixels, shrunk when the box is too small.
    float kx = (l + rt > d.size.width && l + rt > 0) ? d.size.width / (l + rt) : 1.0f;
    float ky = (t + b > d.size.height && t + b > 0) ? d.size.height / (t + b) : 1.0f;
    const float x0 = d.origin.x, y0 = d.origin.y;
    const float x1 = x0 + d.size.width, y1 = y0 + d.size.height;
    const float xs[4] = {x0, x0 + l * kx, x1 - rt * kx, x1};
    const float us[4] = {0, l / W, 1 - rt / W, 1};
    const float ys[4] = {y0, y0 + b * ky, y1 - t * ky, y1};  // bottom to top
    const float vs[4] = {1, 1 - b / H, t / H, 0};
    auto& v = scratch();
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            pushQuad(v, world, xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1],
                     vs[j + 1], color);
    r.drawTriangles(&tex, v);
}

}  // namespace engine::detail
