// ScrollView.h - a vertical scroll view.
//
// Default anchor (0, 0). Its content size is the visible rectangle; the
// inner container (a plain node) holds the content and is clipped to it.
// Drags scroll with inertia and bounce at the ends. A tap reaches buttons
// inside; a drag beyond a few points scrolls and cancels the pressed
// button's touch (it gets Canceled).
#pragma once

#include "engine/Node.h"

namespace engine {

class ScrollView : public Node {
public:
    static Ref<ScrollView> create();

    Node* innerContainer() const { return m_inner.get(); }
    void setInnerContainerSize(Size s);
    Size innerContainerSize() const;
    void setBounceEnabled(bool on) { m_bounce = on; }
    // 0 = top of the content at the top of the view, 1 = bottom end.
    void scrollToPercent(float p);
    float scrolledPercent() const;

    // --- engine internal --------------------------------------------------
    bool contains(Vec2 world) const;
    void dragBegan(Vec2 world);
    // Returns true once the drag went beyond the tap slop (it scrolls then).
    bool dragMoved(Vec2 world);
    void dragEnded();
    void tick(float dt);  // inertia and bounce, once per frame

protected:
    ScrollView();
    void setContentSize(Size s) override;
    void visit(Renderer& r, const Affine& parentWorld) override;  // clips the inner container

private:
    void clampOrBounce(float dt);
    Ref<Node> m_inner;
    bool m_bounce = true, m_dragging = false, m_scrolling = false;
    Vec2 m_dragStart, m_dragLast;
    float m_velocity = 0;
    float m_lastDragTime = 0;
};

} // namespace engine
