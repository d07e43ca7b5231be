// SdlRenderer.h - the Renderer over an SDL_Renderer (engine internal).
//
// World points (origin bottom-left, y up) become output pixels (origin
// top-left) with one uniform scale: pixels = points * scale, y flipped.
#pragma once

#include "engine/Renderer.h"

#include <SDL.h>

#include <vector>

namespace engine::detail {

class SdlRenderer final : public Renderer {
public:
    explicit SdlRenderer(SDL_Renderer* r) : m_r(r) {}

    // Starts a frame: the scale from points to pixels and the output height
    // in pixels; clears to black and drops any clip left over.
    void beginFrame(float scale, int outputHeight);
    SDL_Renderer* sdl() const { return m_r; }

    void drawTriangles(const Texture* texture, const std::vector<Vertex>& vertices) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;

private:
    void applyClip();
    SDL_Renderer* m_r;
    float m_scale = 1;
    int m_height = 0;
    std::vector<SDL_Rect> m_clips;    // in pixels, each within the one below
    std::vector<SDL_Vertex> m_verts;  // reused between calls
};

} // namespace engine::detail
