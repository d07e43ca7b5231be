// Button.cpp - image buttons: looks by state, hit test, touch tracking.
#include "engine/Button.h"

#include "engine/ScrollView.h"
#include "engine/detail/Quads.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

Button::Button() { setAnchorPoint({0.5f, 0.5f}); }

Ref<Button> Button::create(const std::string& normal, const std::string& pressed,
                           const std::string& disabled)
{
    Ref<Button> b(new Button());
    if (!normal.empty()) b->loadTextureNormal(normal);
    if (!pressed.empty()) b->loadTexturePressed(pressed);
    if (!disabled.empty()) b->loadTextureDisabled(disabled);
    return b;
}

void Button::loadTextureNormal(const std::string& file)
{
    // The game sets the images again on every refresh: skip the file lookup
    // when nothing changes.
    if (m_normal && file == m_normalFile) return;
    Ref<Texture> t = Texture::fromFile(file);  // a miss keeps the old image (and logs)
    if (!t) {
        if (!m_normal && !m_fallback) {
            m_fallback = true;
            changed();
        }
        return;
    }
    if (t != m_normal || m_fallback) changed();
    m_normal = t;
    m_fallback = false;
    m_normalFile = file;
    if (!m_scale9)
        setContentSize({static_cast<float>(t->width()), static_cast<float>(t->height())});
}

void Button::loadTexturePressed(const std::string& file)
{
    if (file.empty()) {
        if (m_pressed) changed();
        m_pressed.reset();
        return;
    }
    if (m_pressed && file == m_pressedFile) return;
    if (Ref<Texture> t = Texture::fromFile(file)) {
        if (t != m_pressed) changed();
        m_pressed = t;
        m_pressedFile = file;
    }
}

void Button::loadTextureDisabled(const std::string& file)
{
    if (file.empty()) {
        if (m_disabled) changed();
        m_disabled.reset();
        return;
    }
    if (Ref<Texture> t = Texture::fromFile(file)) {
        if (t != m_disabled) changed();
        m_disabled = t;
    }
}

void Button::setEnabled(bool on)
{
    if (on == m_enabled) return;
    m_enabled = on;
    changed();
}

void Button::setScale9Enabled(bool on)
{
    if (on == m_scale9) return;
    m_scale9 = on;
    changed();
    // Leaving nine-slice mode: the button takes its image's size again.
    if (!on && m_normal)
        setContentSize(
            {static_cast<float>(m_normal->width()), static_cast<float>(m_normal->height())});
}

// ------------------------------------------------------------- touches ----

bool Button::hitTest(Vec2 world) const
{
    if (!isVisibleInTree()) return false;
    Vec2 p = convertToNodeSpace(world);
    Size s = contentSize();
    if (p.x < 0 || p.y < 0 || p.x > s.width || p.y > s.height) return false;
    // Inside a scroll view only the part within the view's rectangle counts.
    for (const Node* n = parent(); n; n = n->parent())
        if (auto* sv = dynamic_cast<const ScrollView*>(n); sv && !sv->contains(world)) return false;
    return true;
}

void Button::touchBegan(Vec2 world)
{
    m_tracking = true;
    setHighlighted(hitTest(world));
    fire(TouchEvent::Began);
}

void Button::touchMoved(Vec2 world)
{
    if (!m_tracking) return;
    setHighlighted(hitTest(world));
    fire(TouchEvent::Moved);
}

void Button::touchEnded(Vec2 world)
{
    if (!m_tracking) return;
    bool inside = m_enabled && hitTest(world);
    m_tracking = false;
    setHighlighted(false);
    fire(inside ? TouchEvent::Ended : TouchEvent::Canceled);
}

void Button::touchCancelled()
{
    if (!m_tracking) return;
    m_tracking = false;
    setHighlighted(false);
    fire(TouchEvent::Canceled);
}

void Button::setHighlighted(bool on)
{
    if (on == m_highlighted) return;
    m_highlighted = on;
    changed();  // the pressed look
}

void Button::fire(TouchEvent e)
{
    // The callback may drop the last handle to this button or replace the
    // callback itself: keep both alive until it returns.
    Ref<Button> keep(this);
    Callback cb = m_callback;
    if (cb) cb(this, e);
}

// ------------------------------------------------------------- drawing ----

void Button::draw(Renderer& r, const Affine& world)
{
    const Texture* t = m_normal.get();
    if (!m_enabled && m_disabled)
        t = m_disabled.get();
    else if (m_enabled && m_highlighted && m_pressed)
        t = m_pressed.get();
    if (m_fallback && t == m_normal.get()) {
        drawFallback(r, world);
        return;
    }
    if (!t) return;
    Size box = contentSize();
    Color4B c = detail::nodeColor(*this);
    if (m_scale9) {
        float insets[4];
        detail::defaultInsets(*t, insets);
        detail::drawNineSlice(r, world, *t, {{0, 0}, box}, insets, c);
        return;
    }
    // Each look at its own size, centred on the box (the normal one fills it).
    Size img{static_cast<float>(t->width()), static_cast<float>(t->height())};
    if (t == m_normal.get()) img = box;
    Rect dest{{(box.width - img.width) / 2, (box.height - img.height) / 2}, img};
    detail::drawImage(r, world, *t, dest, c);
}

// A plain rounded rectangle over the content size: the button stays visible
// and usable when its picture is missing. Darker while pressed, paler when
// disabled.
void Button::drawFallback(Renderer& r, const Affine& world)
{
    const Size box = contentSize();
    if (box.width <= 0 || box.height <= 0) return;
    Color4B c = detail::nodeColor(*this);
    const float shade = !m_enabled ? 0.85f : m_highlighted ? 0.6f : 0.75f;
    auto tint = [&](uint8_t v) { return static_cast<uint8_t>(std::lround(v * shade)); };
    c = {tint(c.r), tint(c.g), tint(c.b), c.a};

    constexpr int kCornerSteps = 6;
    constexpr float kHalfPi = 1.5707963f;
    const float radius = std::min(box.width, box.height) * 0.2f;
    const Vec2 centres[4] = {{box.width - radius, box.height - radius},
                             {radius, box.height - radius},
                             {radius, radius},
                             {box.width - radius, radius}};
    std::vector<Vec2> outline;
    for (int corner = 0; corner < 4; ++corner)
        for (int k = 0; k <= kCornerSteps; ++k) {
            const float a = (corner + static_cast<float>(k) / kCornerSteps) * kHalfPi;
            outline.push_back({centres[corner].x + radius * std::cos(a),
                               centres[corner].y + radius * std::sin(a)});
        }
    const Vec2 mid = world.apply({box.width / 2, box.height / 2});
    std::vector<Vertex> tris;
    tris.reserve(outline.size() * 3);
    for (size_t i = 0; i < outline.size(); ++i) {
        tris.push_back({mid, c, {}});
        tris.push_back({world.apply(outline[i]), c, {}});
        tris.push_back({world.apply(outline[(i + 1) % outline.size()]), c, {}});
    }
    r.drawTriangles(nullptr, tris);
}

}  // namespace engine
