// SdlTexture.h - engine-internal bridge between Texture and SDL surfaces.
// Only engine .cpp files include this (it names SDL types).
//
// A texture from pixels keeps its RGBA32 surface; one from a file decodes it
// at first need and drops it once the renderer copy (SDL_Texture, made at
// first draw for the renderer bound with bindRenderer()) holds the image. Binding another renderer
// (or none) makes every existing copy stale: SDL frees a renderer's textures with the renderer, so
// stale copies are never touched again, only remade on their next draw.
#pragma once

#include "engine/Geometry.h"
#include "engine/Texture.h"

#include <SDL.h>

namespace engine::detail {

// Wraps a surface as a texture; takes ownership and converts it to RGBA32.
// Null (and the surface freed) on failure.
Ref<Texture> textureFromSurface(SDL_Surface* surface);
// The texture's RGBA32 surface, owned by the texture, decoded again if it
// was dropped, and kept from then on; null if the file no longer decodes.
SDL_Surface* textureSurface(const Texture& t);
// Replaces the texture's pixels with a new surface (ownership taken; it is
// converted to RGBA32). The renderer copy follows at the next draw.
void textureReplaceSurface(Texture& t, SDL_Surface* surface);

// The renderer textures are made for; null unbinds. Call before destroying
// the renderer.
void bindRenderer(SDL_Renderer* renderer);
// The renderer copy of t for the bound renderer, made or refreshed on
// demand; null without a bound renderer or when SDL refuses. A file
// texture's decoded pixels are released once its copy exists.
SDL_Texture* rendererTexture(const Texture& t);
// True when every pixel of t is colour (known once its renderer copy exists):
// such a texture, however scaled, is drawn as a filled rectangle.
bool textureUniform(const Texture& t, Color4B& colour);
// The part of t that is not wholly transparent, in texture coordinates
// (v = 0 at the top row); false until a renderer copy of its current pixels
// was made.
bool textureVisible(const Texture& t, float& u0, float& v0, float& u1, float& v1);
// Identifies t's current pixels (never reused, changed when they are
// replaced): the key of copies made from them.
uint64_t textureKey(const Texture& t);

}  // namespace engine::detail
