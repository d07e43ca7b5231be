// Button.h - an image button with normal, pressed and disabled looks.
//
// Default anchor (0.5, 0.5). A touch that begins on the topmost visible,
// enabled, touch-enabled button (hit-tested in its own transformed
// rectangle) belongs to that button alone: it gets Began, Moved, then Ended
// (lifted inside) or Canceled (lifted outside, cancelled, or taken by a
// scroll view's drag). highlighted() is true while that finger is inside.
#pragma once

#include "engine/Node.h"
#include "engine/Texture.h"
#include "engine/Touch.h"

#include <functional>
#include <string>

namespace engine {

class Button : public Node {
public:
    using Callback = std::function<void(Button* sender, TouchEvent event)>;

    // Images by file name; empty or missing pressed/disabled images fall back
    // to the normal one. A missing normal image (one log line names it) gives
    // a button all the same, drawn as a plain rounded rectangle over its
    // content size, which the caller sets; it takes touches as any other.
    static Ref<Button> create(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "");

    void loadTextureNormal(const std::string& file);
    void loadTexturePressed(const std::string& file);
    void loadTextureDisabled(const std::string& file);

    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    void setTouchEnabled(bool on) { m_touchEnabled = on; }
    bool isTouchEnabled() const { return m_touchEnabled; }
    bool isHighlighted() const { return m_highlighted; }
    // Nine-slice mode: the images stretch to the content size, corners kept.
    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return m_scale9; }
    // True while the button has no normal image and draws the fallback look.
    bool isFallback() const { return m_fallback; }
    void setCallback(Callback cb) { m_callback = std::move(cb); }

    // --- engine internal: touch routing ---------------------------------
    bool hitTest(Vec2 world) const;
    void touchBegan(Vec2 world);
    void touchMoved(Vec2 world);
    void touchEnded(Vec2 world);
    void touchCancelled();

protected:
    Button();
    void draw(Renderer& r, const Affine& world) override;

private:
    void fire(TouchEvent e);
    void setHighlighted(bool on);
    void drawFallback(Renderer& r, const Affine& world);
    Ref<Texture> m_normal, m_pressed, m_disabled;
    std::string m_normalFile, m_pressedFile;  // names the two images came from
    bool m_enabled = true, m_touchEnabled = true, m_highlighted = false, m_scale9 = false;
    bool m_tracking = false;
    bool m_fallback = false;  // a normal image was named but could not be loaded
    Callback m_callback;
};

}  // namespace engine
