// Renderer.cpp - the SDL renderer behind Renderer, and the quad helpers.
//
// Every shape goes through SDL_RenderGeometry, so rotation, scale, tint
// and opacity look the same with the software renderer as with a GPU one.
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

SdlRenderer::SdlRenderer(SDL_Renderer* r) : m_r(r)
{
    SDL_RendererInfo info{};
    m_software = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

void SdlRenderer::beginFrame(float scale, int outputHeight)
{
    m_scale = scale;
    m_height = outputHeight;
    m_clips.clear();
    SDL_RenderSetClipRect(m_r, nullptr);
    SDL_SetRenderDrawBlendMode(m_r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_r, 0, 0, 0, 255);
    SDL_RenderClear(m_r);
}

void SdlRenderer::drawTriangles(const Texture* texture, const std::vector<Vertex>& vertices)
{
    const size_t n = vertices.size() - vertices.size() % 3;
    if (n == 0) return;
    SDL_Texture* tex = nullptr;
    if (texture) {
        tex = rendererTexture(*texture);
        if (!tex) return;
    }
    if (!m_software) {
        geometry(tex, vertices, 0, n);
        return;
    }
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
    m_verts.resize(to - from);
    for (size_t i = from; i < to; ++i) {
        SDL_Vertex& o = m_verts[i - from];
        o.position = {v[i].pos.x * m_scale, m_height - v[i].pos.y * m_scale};
        o.color = {v[i].color.r, v[i].color.g, v[i].color.b, v[i].color.a};
        o.tex_coord = {v[i].uv.x, v[i].uv.y};
    }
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
        SDL_SetRenderDrawColor(m_r, col.r, col.g, col.b, col.a);
        SDL_FRect r{x0, y0, x1 - x0, y1 - y0};
        SDL_RenderFillRectF(m_r, &r);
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
    double angle = std::atan2(e1.y, e1.x) * 180.0 / 3.14159265358979323846;
    if (std::fabs(angle - 180) < 1e-3 || std::fabs(angle + 180) < 1e-3) {
        angle = 0;  // a half turn is both mirrors
        flip = static_cast<SDL_RendererFlip>(flip ^ (SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL));
    }
    if (std::fabs(angle) < 1e-3) angle = 0;
    // Other turns than quarters: SDL's smooth turn of a copy is slower than
    // its triangles, its unsmoothed one several times faster (and triangles
    // are not smoothed either).
    double quarters = angle / 90;
    const bool nearest = std::fabs(quarters - std::round(quarters)) > 1e-5;
    if (nearest) {
        tex = rendererTexture(*texture, true);
        if (!tex) return false;
    }
    Vec2 mid = (screen(a) + screen(e)) * 0.5f;
    SDL_FRect dst{mid.x - w / 2, mid.y - h / 2, w, h};
    const float tw = static_cast<float>(texture->width()),
                th = static_cast<float>(texture->height());
    int sx0 = static_cast<int>(std::lround(u0 * tw)), sx1 = static_cast<int>(std::lround(u1 * tw));
    int sy0 = static_cast<int>(std::lround(v0 * th)), sy1 = static_cast<int>(std::lround(v1 * th));
    if (sx1 <= sx0 || sy1 <= sy0) return true;
    SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
    // Tint and opacity: SDL multiplies pixel by pixel, slowly. Unless the
    // image is drawn much smaller than it is, multiply it once instead.
    const bool modulated = !(col == Color4B{255, 255, 255, 255});
    bool pretinted = false;
    if (modulated && (hasTint(*texture, col, nearest) || 8 * w * h >= tw * th)) {
        if (SDL_Texture* tinted = tintedTexture(*texture, col, nearest)) {
            tex = tinted;
            pretinted = true;
        }
    }
    if (modulated && !pretinted) {
        SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(tex, col.a);
    }
    if (angle == 0 && flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(m_r, tex, &src, &dst);
    else
        SDL_RenderCopyExF(m_r, tex, &src, &dst, angle, nullptr, flip);
    if (modulated && !pretinted) {
        // Triangles of the same texture carry their colour in the vertices.
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    return true;
}

void SdlRenderer::pushClip(const Rect& w)
{
    int x0 = static_cast<int>(std::lround(w.origin.x * m_scale));
    int x1 = static_cast<int>(std::lround((w.origin.x + w.size.width) * m_scale));
    int y0 = static_cast<int>(std::lround(m_height - (w.origin.y + w.size.height) * m_scale));
    int y1 = static_cast<int>(std::lround(m_height - w.origin.y * m_scale));
    if (!m_clips.empty()) {
        const SDL_Rect& o = m_clips.back();
        x0 = std::max(x0, o.x);
        y0 = std::max(y0, o.y);
        x1 = std::min(x1, o.x + o.w);
        y1 = std::min(y1, o.y + o.h);
    }
    m_clips.push_back({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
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
