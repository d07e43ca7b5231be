// SdlRenderer.h - the Renderer over an SDL_Renderer (engine internal).
//
// World points (origin bottom-left, y up) become output pixels (origin
// top-left) with one uniform scale: pixels = points * scale, y flipped.
//
// SDL's software renderer draws textured triangles pixel by pixel, several
// times slower than its copies. With it, every pair of triangles that forms
// a rectangle (a sprite, a label, a nine-slice patch, a filled rectangle)
// goes out as a copy (turned and mirrored as needed) or a filled rectangle;
// only true polygons and skewed shapes are drawn as triangles.
#pragma once

#include "engine/Renderer.h"

#include <SDL.h>

#include <vector>

namespace engine::detail {

class SdlRenderer final : public Renderer {
public:
    explicit SdlRenderer(SDL_Renderer* r);

    // Starts a frame: the scale from points to pixels and the output height
    // in pixels; clears to black and drops any clip left over.
    void beginFrame(float scale, int outputHeight);
    SDL_Renderer* sdl() const { return m_r; }

    void drawTriangles(const Texture* texture, const std::vector<Vertex>& vertices) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;

private:
    void applyClip();
    // Sends vertices [from, to) as triangles.
    void geometry(SDL_Texture* tex, const std::vector<Vertex>& v, size_t from, size_t to);
    // Draws the two triangles at v as one copy or fill if they form a
    // rectangle; false (nothing drawn) otherwise.
    bool drawAsRect(SDL_Texture* tex, const Texture* texture, const Vertex* v);
    SDL_Renderer* m_r;
    bool m_software = false;
    float m_scale = 1;
    int m_height = 0;
    std::vector<SDL_Rect> m_clips;    // in pixels, each within the one below
    std::vector<SDL_Vertex> m_verts;  // reused between calls
};

}  // namespace engine::detail
