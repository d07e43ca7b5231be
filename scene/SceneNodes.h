// SceneNodes.h - small helpers the scene construction and the layout share.
#pragma once

#include "game/HelloWorld.h"

#include <string>

namespace scene {

// A button with an empty disabled image, scaled, touchable, wired to
// menuButtonCallback and added to parent at z; without its picture it draws
// a plain fallback at the picture's size.
ButtonRef makeButton(HelloWorld& game, const char* normal, const char* pressed,
                     engine::Node* parent, int z, float scale);
// A sprite scaled and added to parent at z (no parent: kept detached).
SpriteRef makeSprite(const char* image, engine::Node* parent, int z, float scale);
// A sprite placed on its button (when the button exists).
SpriteRef makeIcon(const char* image, engine::Node* parent, int z, float scale,
                   const engine::Node* button);
// Puts node on target's position; either may be null.
void moveOnto(engine::Node* node, const engine::Node* target);

// The layout values for a visible size W x H, ad strip height R and unit u.
void applyLayoutValues(HelloWorld& game, float W, float H, int R, float u);

// The ad label text for a two-letter language code (English for any code
// not in the table).
const char* adLabelText(const std::string& lang);

// Plug-in wiring of the scene construction.
void createPhotoShare(HelloWorld& game);
void createAdListener(HelloWorld& game);
void hideBanner();

}  // namespace scene
