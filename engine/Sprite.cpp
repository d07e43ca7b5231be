// Sprite.cpp - plain and nine-slice textured rectangles.
#include "engine/Sprite.h"

#include "engine/detail/Quads.h"

#include <algorithm>

namespace engine {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Ref<Sprite> Sprite::create() { return Ref<Sprite>(new Sprite()); }

Ref<Sprite> Sprite::create(const std::string& file)
{
    return createWithTexture(Texture::fromFile(file));  // fromFile logs a miss
}

Ref<Sprite> Sprite::createWithTexture(const Ref<Texture>& texture)
{
    // Passes a failed load on as null, so create(file) and createNineSlice(file) need no check of
    // their own before this call.
    if (!texture) return nullptr;
    Ref<Sprite> s(new Sprite());
    s->setTexture(texture);
    return s;
}

Ref<Sprite> Sprite::createNineSlice(const std::string& file)
{
    Ref<Sprite> s = create(file);
    // Set only after create() has run setTexture() in plain mode: with the flag already on, the
    // content size would not start as the image size.
    if (s) s->m_nineSlice = true;
    return s;
}

bool Sprite::setImage(const std::string& file)
{
    Ref<Texture> t = Texture::fromFile(file);
    if (!t) return false;
    setTexture(t);
    return true;
}

void Sprite::setTexture(const Ref<Texture>& texture)
{
    // Compared before the assignment below, which would hide the difference. The same texture
    // again skips changed(), yet a plain sprite still returns to its image size.
    if (texture != m_texture) changed();
    m_texture = texture;
    if (!m_nineSlice) setContentSize(imageSize());
}

Size Sprite::imageSize() const
{
    if (!m_texture) return {};
    return {static_cast<float>(m_texture->width()), static_cast<float>(m_texture->height())};
}

void Sprite::setNineSlice(bool on)
{
    if (on == m_nineSlice) return;
    // The content size stays as it is: a stretched sprite switched to plain keeps its size until
    // the next setTexture().
    m_nineSlice = on;
    changed();
}

void Sprite::setCapInsets(float left, float top, float right, float bottom)
{
    // The flag counts too: m_insets starts as zeros, so a first call with 0, 0, 0, 0 must still
    // replace the default thirds.
    if (m_customInsets && m_insets[0] == left && m_insets[1] == top && m_insets[2] == right &&
        m_insets[3] == bottom)
        return;
    changed();
    m_insets[0] = left;
    m_insets[1] = top;
    m_insets[2] = right;
    m_insets[3] = bottom;
    m_customInsets = true;
}

void Sprite::resetCapInsets()
{
    if (!m_customInsets) return;
    m_customInsets = false;
    changed();
}

void Sprite::draw(Renderer& r, const Affine& world)
{
    if (!m_texture) return;
    Rect box{{0, 0}, contentSize()};
    if (!m_nineSlice) {
        detail::drawImage(r, world, *m_texture, box, detail::nodeColor(*this));
        return;
    }
    float insets[4];
    // Defaults are worked out from the current texture at each draw, so they follow an image
    // change; custom insets keep their pixel values.
    if (m_customInsets)
        std::copy(m_insets, m_insets + 4, insets);
    else
        detail::defaultInsets(*m_texture, insets);
    detail::drawNineSlice(r, world, *m_texture, box, insets, detail::nodeColor(*this));
}

}  // namespace engine
