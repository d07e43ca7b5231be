// ScrollView.cpp - vertical scrolling: drag, inertia, rubber band, clip.
//
// The inner container's y is the scroll position: minY() (content top at
// the view's top) .. 0 (content bottom at the view's bottom). Beyond those,
// a drag moves the content at half speed and tick() springs it back.
#include "engine/ScrollView.h"

#include "engine/Clock.h"
#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kFriction = 2.5f;      // inertia decay per second (e^-k t)
constexpr float kOverscrollDamp = 25;  // faster decay while beyond an end
constexpr float kSpring = 12;          // pull back into range per second
constexpr float kMinSpeed = 10;        // points per second: below this, stop
constexpr float kMaxSpeed = 6000;
constexpr int64_t kSpeedWindowMs = 100;  // release speed from the last 100 ms

}  // namespace

ScrollView::ScrollView() : m_inner(Node::create()) { Node::addChild(m_inner); }

Ref<ScrollView> ScrollView::create() { return Ref<ScrollView>(new ScrollView()); }

// ------------------------------------------------------------- sizes ----

void ScrollView::setInnerContainerSize(Size s)
{
    m_innerWanted = s;
    Size view = contentSize();
    Size old = m_inner->contentSize();
    // How far the content's top stands above the view's top; kept.
    float fromTop = m_inner->position().y + old.height - view.height;
    Size real{std::max(s.width, view.width), std::max(s.height, view.height)};
    m_inner->setContentSize(real);
    setInnerY(view.height + fromTop - real.height);
    if (!m_dragging) clampOrBounce(0);  // dt 0: straight into range
}

Size ScrollView::innerContainerSize() const { return m_inner->contentSize(); }

void ScrollView::setContentSize(Size s)
{
    Node::setContentSize(s);
    setInnerContainerSize(m_innerWanted);
}

float ScrollView::minY() const { return contentSize().height - m_inner->contentSize().height; }

void ScrollView::setInnerY(float y) { m_inner->setPosition({0, y}); }

void ScrollView::scrollToPercent(float p)
{
    p = std::isfinite(p) ? std::clamp(p, 0.0f, 1.0f) : 0.0f;
    m_velocity = 0;
    setInnerY(minY() * (1 - p));
}

float ScrollView::scrolledPercent() const
{
    float lo = minY();
    if (lo >= 0) return 0;
    return std::clamp(1 - m_inner->position().y / lo, 0.0f, 1.0f);
}

bool ScrollView::isScrolling() const
{
    float y = m_inner->position().y;
    return m_scrolling || m_velocity != 0 || y < minY() || y > 0;
}

// ---------------------------------------------------------- dragging ----

bool ScrollView::contains(Vec2 world) const
{
    if (!isVisibleInTree()) return false;
    Size s = contentSize();
    return Rect{{0, 0}, s}.contains(convertToNodeSpace(world));
}

float ScrollView::localY(Vec2 world) const { return convertToNodeSpace(world).y; }

void ScrollView::dragBegan(Vec2 world)
{
    m_dragging = true;
    m_scrolling = false;
    m_velocity = 0;  // a finger on the list stops it
    m_dragStartY = m_dragLastY = localY(world);
    m_samples.clear();
    m_samples.push_back({Clock::nowMs(), m_dragLastY});
}

bool ScrollView::dragMoved(Vec2 world)
{
    if (!m_dragging) return false;
    float y = localY(world);
    float delta = y - m_dragLastY;
    m_dragLastY = y;
    if (!m_scrolling) {
        // The slop is measured on screen, whatever the view's scale.
        Vec2 startWorld = convertToWorldSpace({0, m_dragStartY}),
             nowWorld = convertToWorldSpace({0, y});
        if (std::abs(nowWorld.y - startWorld.y) <= kTapSlop) return false;
        m_scrolling = true;
    }
    float cur = m_inner->position().y, next = cur + delta;
    if (!m_bounce) {
        next = std::clamp(next, minY(), 0.0f);
    } else if (next < minY() || next > 0) {
        next = cur + delta * 0.5f;  // rubber band beyond the ends
    }
    setInnerY(next);

    int64_t now = Clock::nowMs();
    m_samples.push_back({now, y});
    while (m_samples.size() > 2 && now - m_samples.front().ms > kSpeedWindowMs)
        m_samples.pop_front();
    return true;
}

void ScrollView::dragEnded()
{
    if (!m_dragging) return;
    m_dragging = false;
    if (!m_scrolling) return;
    m_scrolling = false;
    m_velocity = 0;
    int64_t now = Clock::nowMs();
    // A finger that stopped before lifting throws nothing.
    if (m_samples.size() < 2 || now - m_samples.back().ms > kSpeedWindowMs) return;
    const Sample &a = m_samples.front(), &b = m_samples.back();
    if (b.ms <= a.ms) return;
    float v = (b.y - a.y) * 1000.0f / static_cast<float>(b.ms - a.ms);
    m_velocity = std::clamp(v, -kMaxSpeed, kMaxSpeed);
}

// ------------------------------------------------------------ motion ----

void ScrollView::tick(float dt)
{
    if (m_dragging) return;
    if (!(dt > 0)) return;
    dt = std::min(dt, 0.1f);  // a stalled frame must not fling the list
    float y = m_inner->position().y;
    if (m_velocity != 0) {
        y += m_velocity * dt;
        bool out = y < minY() || y > 0;
        m_velocity *= std::exp(-(out ? kOverscrollDamp : kFriction) * dt);
        if (std::abs(m_velocity) < kMinSpeed) m_velocity = 0;
        setInnerY(y);
    }
    clampOrBounce(dt);
}

void ScrollView::clampOrBounce(float dt)
{
    float y = m_inner->position().y, lo = minY();
    if (y >= lo && y <= 0) return;
    float bound = y < lo ? lo : 0.0f;
    if (!m_bounce || dt <= 0) {
        m_velocity = 0;
        setInnerY(bound);
        return;
    }
    // Never further out than half the view; then spring back.
    float limit = contentSize().height / 2;
    float off = std::clamp(y - bound, -limit, limit) * std::exp(-kSpring * dt);
    if (std::abs(off) < 0.5f) {
        off = 0;
        m_velocity = 0;
    }
    setInnerY(bound + off);
}

// ----------------------------------------------------------- drawing ----

void ScrollView::visit(Renderer& r, const Affine& parentWorld)
{
    if (!isVisible()) return;
    const Affine world = parentWorld * nodeToParentTransform();
    r.pushClip(world.applyToRect({{0, 0}, contentSize()}));
    Node::visit(r, parentWorld);
    r.popClip();
}

}  // namespace engine
