// Renderer.h - what a node's draw() may ask of the frame being drawn.
//
// Implemented over SDL_Renderer (SDL_RenderGeometry for every shape, so any
// affine transform, tint and opacity work the same with the software
// renderer; with that renderer, triangle pairs that form rectangles go out
// as copies and fills, which it draws far faster: see detail/SdlRenderer.h).
// Coordinates given here are world points (origin bottom-left); the
// renderer flips to window pixels.
#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"

#include <vector>

namespace engine {

class Texture;

struct Vertex {
    Vec2 pos;       // world points
    Color4B color;  // multiplied with the texel
    Vec2 uv;        // 0..1 across the texture, v = 0 at the image's top row
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Triangles (three vertices each); texture may be null for solid fills.
    virtual void drawTriangles(const Texture* texture, const std::vector<Vertex>& vertices) = 0;
    // A node's whole untextured drawing. While owner sends the same vertices
    // frame after frame, the renderer may keep what they drew and show that
    // again instead of rasterising them anew.
    virtual void drawSolidShape(const void* owner, const std::vector<Vertex>& vertices)
    {
        (void)owner;
        drawTriangles(nullptr, vertices);
    }
    // Clip to a world-space axis-aligned rectangle, nested (intersection).
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;
};

}  // namespace engine
