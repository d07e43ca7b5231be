// Sprite.h - a textured rectangle node, plain or nine-slice.
//
// Default anchor (0.5, 0.5). A plain sprite's content size is its image
// size; a nine-slice sprite stretches its middle to the content size and
// keeps the corners (insets one third of the image unless set).
#pragma once

#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {

class Sprite : public Node {
public:
    // A sprite with no image yet (draws nothing until setTexture/setImage).
    static Ref<Sprite> create();
    // From an image file under the search paths; null (one log line) when missing.
    static Ref<Sprite> create(const std::string& file);
    // From a texture (for example one made from pixel data); null texture -> null.
    static Ref<Sprite> createWithTexture(const Ref<Texture>& texture);
    // Nine-slice sprite from a file; content size starts as the image size.
    static Ref<Sprite> createNineSlice(const std::string& file);

    // Replaces the image; keeps position, scale and the rest. False (and the
    // old image kept) when the file is missing.
    bool setImage(const std::string& file);
    void setTexture(const Ref<Texture>& texture);  // content size follows unless nine-slice
    const Ref<Texture>& texture() const { return m_texture; }
    Size imageSize() const;

    void setNineSlice(bool on);
    bool isNineSlice() const { return m_nineSlice; }
    // Insets in image pixels: left, top, right, bottom widths of the border.
    void setCapInsets(float left, float top, float right, float bottom);
    // Back to a third of the image on every side (the default).
    void resetCapInsets();

protected:
    Sprite();
    void draw(Renderer& r, const Affine& world) override;

private:
    Ref<Texture> m_texture;
    bool m_nineSlice = false;
    bool m_customInsets = false;
    float m_insets[4] = {0, 0, 0, 0};
};

}  // namespace engine
