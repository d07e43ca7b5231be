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

// -------------------------------------------------------- SdlRenderer ----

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
    if (vertices.size() < 3) return;
    SDL_Texture* tex = nullptr;
    if (texture) {
        tex = rendererTexture(*texture);
        if (!tex) return;
    }
    m_verts.resize(vertices.size() - vertices.size() % 3);
    for (size_t i = 0; i < m_verts.size(); ++i) {
        const Vertex& v = vertices[i];
        m_verts[i].position = {v.pos.x * m_scale, m_height - v.pos.y * m_scale};
        m_verts[i].color = {v.color.r, v.color.g, v.color.b, v.color.a};
        m_verts[i].tex_coord = {v.uv.x, v.uv.y};
    }
    SDL_RenderGeometry(m_r, tex, m_verts.data(), static_cast<int>(m_verts.size()), nullptr, 0);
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

} // namespace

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

} // namespace engine::detail
