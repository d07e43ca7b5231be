// Gate.cpp - the hold-for-three-seconds icon that opens the parents' report.
#include "progress/Gate.h"

#include "engine/Clock.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace progress {

namespace {

constexpr engine::Color4F kTrack{0.35f, 0.24f, 0.08f, 0.25f};
constexpr engine::Color4F kFill{0.16f, 0.62f, 0.31f, 1.0f};
constexpr int kRingSegments = 64;

// Points of an arc from the top, clockwise over share of the circle.
std::vector<engine::Vec2> arc(engine::Vec2 c, float r, float share)
{
    std::vector<engine::Vec2> pts;
    // A full circle gets 64 segments and a part gets its share of them, rounded up: share 0.5
    // gives 32 segments and 33 points. The minimum of one keeps the division by n below from
    // dividing by zero.
    const int n = std::max(1, static_cast<int>(std::ceil(kRingSegments * share)));
    for (int i = 0; i <= n; ++i) {
        const float a = 3.14159265f * 2 * share * static_cast<float>(i) / static_cast<float>(n);
        pts.push_back({c.x + r * std::sin(a), c.y + r * std::cos(a)});
    }
    return pts;
}

}  // namespace

std::unique_ptr<Gate> Gate::create(engine::Node* parent, int z, std::function<void()> onOpen)
{
    if (!parent) return nullptr;
    std::unique_ptr<Gate> g(new Gate());
    g->m_icon = engine::Button::create("stats.png");
    g->m_ring = engine::DrawNode::create(1);
    // Checked before either node joins the parent, so a failure leaves the scene as it was.
    if (!g->m_icon || !g->m_ring) return nullptr;
    g->m_onOpen = std::move(onOpen);
    Gate* self = g.get();
    // The callback only notes when a hold starts or stops; update does the opening. It holds a
    // plain pointer to the gate, so it must not run once the gate is gone.
    g->m_icon->setCallback([self](engine::Button*, engine::TouchEvent e) {
        if (e == engine::TouchEvent::Began) self->m_heldSince = engine::Clock::nowMs();
        if (e == engine::TouchEvent::Ended || e == engine::TouchEvent::Canceled)
            self->m_heldSince = 0;
    });
    parent->addChild(g->m_icon, z);
    parent->addChild(g->m_ring, z + 1);
    return g;
}

Gate::~Gate()
{
    if (m_icon) m_icon->removeFromParent();
    if (m_ring) m_ring->removeFromParent();
}

void Gate::place(engine::Vec2 centre, float side)
{
    m_side = side;
    const engine::Size cs = m_icon->contentSize();
    m_icon->setScale(cs.width > 0 ? side / cs.width : 1.0f);
    m_icon->setPosition(centre);
    m_ring->setPosition(centre);
}

float Gate::heldShare() const
{
    if (m_heldSince == 0 || !m_icon->isHighlighted()) return 0;
    // 1500 ms held gives 0.5. The clamp keeps the share at 0 if the clock steps back and at 1 if a
    // frame comes late.
    const int64_t held = engine::Clock::nowMs() - m_heldSince;
    return std::clamp(static_cast<float>(held) / kHoldMs, 0.0f, 1.0f);
}

// A hold that leaves the icon is dropped for good: sliding back does not resume it, a new touch
// has to begin.
void Gate::update()
{
    // A finger that slid off the icon lets go of the gate.
    if (m_heldSince != 0 && !m_icon->isHighlighted()) m_heldSince = 0;
    const float share = heldShare();
    m_ring->clear();
    if (share > 0) {
        const float r = m_side * 0.56f, w = std::max(2.0f, m_side * 0.09f);
        m_ring->setLineWidth(w);
        m_ring->drawPoly(arc({0, 0}, r, 1.0f), true, kTrack);
        m_ring->drawPoly(arc({0, 0}, r, share), false, kFill);
    }
    if (share >= 1.0f) {
        // Cleared before the callback runs, so later frames see no hold while the finger stays
        // down.
        m_heldSince = 0;  // once per hold
        m_ring->clear();
        if (m_onOpen) m_onOpen();
    }
}

}  // namespace progress
