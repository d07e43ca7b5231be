// SdlTexture.h - engine-internal bridge between Texture and SDL surfaces.
// Only engine .cpp files include this (it names SDL types).
#pragma once

#include "engine/Texture.h"

#include <SDL.h>

namespace engine::detail {

// Wraps a surface as a texture; takes ownership and converts it to RGBA32.
// Null (and the surface freed) on failure.
Ref<Texture> textureFromSurface(SDL_Surface* surface);
// The texture's RGBA32 surface, owned by the texture.
SDL_Surface* textureSurface(const Texture& t);
// Replaces the texture's pixels with a new surface (ownership taken).
void textureReplaceSurface(Texture& t, SDL_Surface* surface);

} // namespace engine::detail
