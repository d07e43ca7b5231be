// Gate.h - the grown-up gate: an icon a parent presses and holds for three
// seconds, a ring filling around it meanwhile; letting go earlier, or
// sliding off it, does nothing.
//
//   auto gate = progress::Gate::create(root, 50, [] { openTheReport(); });
//   gate->place({270, 80}, 60);  // where and how large, every frame
//   gate->update();              // every frame: the ring, and the opening
#pragma once

#include "engine/Button.h"
#include "engine/DrawNode.h"
#include "engine/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace progress {

class Gate {
public:
    static constexpr int64_t kHoldMs = 3000;

    // The icon "stats.png" and its ring, children of parent at z; null when
    // the icon cannot be made. onOpen runs once per full hold.
    static std::unique_ptr<Gate> create(engine::Node* parent, int z, std::function<void()> onOpen);
    // Takes both nodes out of the scene.
    ~Gate();
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    // Centre and side in the parent's points.
    void place(engine::Vec2 centre, float side);
    // Reads the clock: draws the ring of a hold, opens after kHoldMs.
    void update();
    // 0 while not held, then up to 1 at the opening.
    float heldShare() const;

    engine::Button* icon() const { return m_icon.get(); }
    engine::DrawNode* ring() const { return m_ring.get(); }

private:
    Gate() = default;
    engine::Ref<engine::Button> m_icon;
    engine::Ref<engine::DrawNode> m_ring;
    std::function<void()> m_onOpen;
    int64_t m_heldSince = 0;  // 0: not held, or already opened by this hold
    float m_side = 0;
};

}  // namespace progress
