// Quads.h - textured rectangles and nine-slice images for node draw()s.
// Engine internal; sprites and buttons share it.
#pragma once

#include "engine/Geometry.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {
class Node;
}

namespace engine::detail {

// The node's own tint and opacity as a vertex colour.
Color4B nodeColor(const Node& n);
// The whole texture stretched over dest (node-local points).
void drawImage(Renderer& r, const Affine& world, const Texture& tex, const Rect& dest,
               Color4B color);
// Nine-slice: the corners keep their size (insets in image pixels: left,
// top, right, bottom), the edges and the middle stretch to fill dest. When
// dest is smaller than two corners, the corners shrink in proportion.
void drawNineSlice(Renderer& r, const Affine& world, const Texture& tex, const Rect& dest,
                   const float insets[4], Color4B color);
// Insets of a third of the image on every side.
void defaultInsets(const Texture& tex, float insets[4]);

}  // namespace engine::detail
