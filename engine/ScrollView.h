// ScrollView.h - a vertical scroll view.
//
// Default anchor (0, 0). Its content size is the visible rectangle; the
// inner container (a plain node, at least as large as the view) holds the
// content and is clipped to the view. Drags scroll with inertia and bounce
// at the ends. A tap reaches buttons inside; a drag beyond a few points
// scrolls and cancels the pressed button's touch (it gets Canceled).
//
// Protocol with the Director (all points are world points, origin
// bottom-left):
// - touch down: on a button inside the view, or on the view itself
//   (contains()), the Director calls dragBegan(p); a touch stops inertia.
// - each move: dragMoved(p). It returns false while the finger stays within
//   the tap slop (kTapSlop points vertically from where it went down); from
//   the first move beyond it, it returns true and the view scrolls: the
//   Director then cancels the button's touch (event 3) and sends the
//   remaining moves to the view alone.
// - touch up or cancel: dragEnded(); a drag that scrolled keeps its speed
//   (inertia).
// - every frame: tick(dt) runs inertia and the bounce back into range.
// Content goes in innerContainer(); addChild() on a ScrollView handle does
// that too (a child added through a plain Node pointer would not scroll).
#pragma once

#include "engine/Node.h"

#include <deque>

namespace engine {

class ScrollView : public Node {
public:
    static Ref<ScrollView> create();

    // Vertical travel (points) a finger must exceed before the view scrolls.
    static constexpr float kTapSlop = 8;

    // The visible rectangle; the inner container grows to at least this size.
    void setContentSize(Size s) override;
    Node* innerContainer() const { return m_inner.get(); }
    // Content goes into the inner container (as the game expects of a scroll view).
    void addChild(const Ref<Node>& child, int z = 0) { m_inner->addChild(child, z); }
    void removeAllChildren() { m_inner->removeAllChildren(); }
    // The scrolled size; never smaller than the view. Keeps the content's
    // top where it was (a new view starts scrolled to the top).
    void setInnerContainerSize(Size s);
    Size innerContainerSize() const;
    // Off: the content stops hard at the ends.
    void setBounceEnabled(bool on) { m_bounce = on; }
    bool isBounceEnabled() const { return m_bounce; }
    // 0 = top of the content at the top of the view, 1 = bottom end. Stops inertia.
    void scrollToPercent(float p);
    float scrolledPercent() const;
    // True while a drag scrolls or inertia / a bounce is still moving.
    bool isScrolling() const;

    // --- engine internal: the Director's calls (see above) -------------------
    bool contains(Vec2 world) const;
    void dragBegan(Vec2 world);
    // Returns true once the drag went beyond the tap slop (it scrolls then).
    bool dragMoved(Vec2 world);
    void dragEnded();
    void tick(float dt);  // inertia and bounce, once per frame

protected:
    ScrollView();
    void visit(Renderer& r, const Affine& parentWorld) override;  // clips the inner container

private:
    float minY() const;  // inner y with the content's top at the view's top
    float localY(Vec2 world) const;
    void setInnerY(float y);
    void clampOrBounce(float dt);

    Ref<Node> m_inner;
    Size m_innerWanted;  // as asked; the real size is at least the view's
    bool m_bounce = true, m_dragging = false, m_scrolling = false;
    float m_dragStartY = 0, m_dragLastY = 0;  // local y of the finger
    float m_velocity = 0;                     // points per second, + moves content up
    struct Sample {
        int64_t ms;
        float y;
    };
    std::deque<Sample> m_samples;  // recent finger positions, for the release speed
};

// Why: the statistics list is taller than the screen; children touch it
// only through innerContainer(), and the Director feeds it touches.
//
//   auto sv = ScrollView::create();
//   sv->setContentSize({W, H});
//   sv->setInnerContainerSize({W, lines * lineHeight});
//   sv->addChild(line, 100);  // goes into the inner container

}  // namespace engine
