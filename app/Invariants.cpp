// Invariants.cpp - the per-frame checks of Invariants.h, reading the same
// fields and nodes the state dump shows.
#include "app/Invariants.h"

#include "engine/Director.h"
#include "game/HelloWorld.h"

#include <cmath>

namespace app {

namespace {

// The first node (depth first) whose position is not finite.
const engine::Node* badPosition(const engine::Node* n)
{
    // A node is tested before its children, so when a parent and its child are both bad the parent
    // is the one reported.
    const engine::Vec2 p = n->position();
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return n;
    for (const auto& c : n->children())
        if (const engine::Node* bad = badPosition(c.get())) return bad;
    return nullptr;
}

}  // namespace

void Invariants::input(int64_t nowMs) { m_quietSince = nowMs; }

std::string Invariants::check(int64_t nowMs)
{
    engine::Director* d = engine::Director::getInstance();
    if (!d || d->hasEnded()) {
        // A director that is gone or has ended passes only if g_exiting was set by then.
        if (g_exiting == 0) return "the game ended without going through its exit";
        return {};
    }
    if (!d->isAnimating()) {
        m_quietSince = nowMs;  // the background stops the game's frames
        return {};
    }
    // Counted after the animating test, so time in the background does not use up the start-up
    // allowance.
    ++m_frames;
    HelloWorld* g = gp_this;
    if (!g) return "the game layer is gone while the director runs";
    if (g_exiting != 0) return {};

    // Latched: once m_bl_boxes_loaded has been seen non-zero this test is not made again. The
    // limit is exclusive, so counted frame 600 still passes and frame 601 fails.
    if (!m_started) {
        m_started = g->m_bl_boxes_loaded != 0;
        if (!m_started && m_frames > kStartUpFrames)
            return "the start-up did not finish in " + std::to_string(kStartUpFrames) +
                   " frames (m_stage " + std::to_string(g->m_stage) + ", m_preload_step " +
                   std::to_string(g->m_preload_step) + ", m_boxes_to_load " +
                   std::to_string(g->m_boxes_to_load) + ")";
    }

    if (g->m_stage >= 3)
        for (int k = 1; k <= 9; ++k)
            if (!g->m_btn_digit[k]) return "m_btn_digit[" + std::to_string(k) + "] does not exist";

    // The quiet time restarts on each frame without a sequence, so the limit runs from the last
    // such frame or the last input, whichever is later. With m_quietSince at 1000, a sequence
    // still running at 61000 passes and at 61001 fails.
    if (g->m_anim_step == 0 || m_quietSince < 0) m_quietSince = nowMs;
    if (g->m_anim_step != 0 && nowMs - m_quietSince > kSequenceMs)
        return "m_anim_step stayed " + std::to_string(g->m_anim_step) + " for over " +
               std::to_string(kSequenceMs / 1000) + " s without input";

    if (const engine::Node* bad = d->runningScene() ? badPosition(d->runningScene()) : nullptr)
        return "a node has a position that is not finite (" + std::to_string(bad->position().x) +
               ", " + std::to_string(bad->position().y) + ")";
    return {};
}

}  // namespace app
