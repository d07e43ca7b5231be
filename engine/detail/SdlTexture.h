// SdlTexture.h - engine-internal bridge between Texture and SDL surfaces.
// Only engine .cpp files include this (it names SDL types).
//
// A texture keeps its decoded RGBA32 surface for its whole life; the
// renderer copy (SDL_Texture) is made at first draw for the renderer bound
// with bindRenderer(). Binding another renderer (or none) makes every
// existing copy stale: SDL frees a renderer's textures with the renderer,
// so stale copies are never touched again, only remade on their next draw.
#pragma once

#include "engine/Geometry.h"
#include "engine/Texture.h"

#include <SDL.h>

namespace engine::detail {

// Wraps a surface as a texture; takes ownership and converts it to RGBA32.
// Null (and the surface freed) on failure.
Ref<Texture> textureFromSurface(SDL_Surface* surface);
// The texture's RGBA32 surface, owned by the texture.
SDL_Surface* textureSurface(const Texture& t);
// Replaces the texture's pixels with a new surface (ownership taken; it is
// converted to RGBA32). The renderer copy follows at the next draw.
void textureReplaceSurface(Texture& t, SDL_Surface* surface);

// The renderer textures are made for; null unbinds. Call before destroying
// the renderer.
void bindRenderer(SDL_Renderer* renderer);
// The renderer copy of t for the bound renderer, made or refreshed on
// demand; null without a bound renderer or when SDL refuses. nearest asks
// for a second copy that scales without smoothing (made only if used).
SDL_Texture* rendererTexture(const Texture& t, bool nearest = false);
// A renderer copy with its pixels already multiplied by mod, for the
// software renderer, whose own multiplying copy is several times slower
// than a plain one. One per filter, remade when mod changes; null on failure.
SDL_Texture* tintedTexture(const Texture& t, Color4B mod, bool nearest);
// True when t's tinted copy for this filter holds mod already.
bool hasTint(const Texture& t, Color4B mod, bool nearest);

}  // namespace engine::detail
