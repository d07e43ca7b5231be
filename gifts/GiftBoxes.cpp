// GiftBoxes.cpp - the gift boxes: sixteen boxes fall wobbling down the screen
// after a reward, then one box per earned gift is thrown up and away to the
// right; their pictures, flights and per-frame animation.
//
// The boxes are decoration: the gifts themselves are m_gifts_to_open.
#include "engine/Clock.h"
#include "engine/Director.h"
#include "game/HelloWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// Goes up when a fall starts and comes down only in f_stop_gifts_box_animation, so it can stay
// true after the last box has landed.
bool g_bl_gifts_are_falling = false;
int64_t g_last_time_gift_for_Ad_given = 0;

namespace {

// Boxes are numbered from 1, so the record, sprite and scale arrays need kBoxes + 1 entries.
constexpr int kBoxes = 57;
constexpr int kFallingBoxes = 16;
constexpr int kMaxDraws = 999;      // tries to find a box not yet used
constexpr int kFallMs = 10000;      // three screen heights in ten seconds
constexpr int kFallDelayMs = 1000;  // the boxes start above the top edge
constexpr int kThrowMs = 2500;
// A box thrown at 0 puts the next due time at 500 to 1199 ms, so the stop comes after 3000 ms at
// the earliest, when that 2500 ms flight is over.
constexpr int64_t kStopAfterMs = 2500;  // after the next throw would be due

engine::Size visibleSize()
{
    engine::Director* d = gp_director ? gp_director : engine::Director::getInstance();
    return d ? d->visibleSize() : engine::Size{};
}

// rand() mod n, for an n that a tiny window can make 0.
int randBelow(int n) { return n > 0 ? std::rand() % n : 0; }

void reseed() { std::srand(static_cast<unsigned>(engine::Clock::nowMs())); }

}  // namespace

// Loads a picture on first use and keeps it hidden for later shows; false means the caller must
// skip this box.
bool HelloWorld::f_make_gift_box_sprite(int n)
{
    if (n < 1 || n > kBoxes) return false;
    if (m_gift_box_sprites[n]) return true;
    char name[999];
    std::snprintf(name, sizeof name, "b/%02d.png", n);
    SpriteRef box = engine::Sprite::create(name);
    if (!box) return false;
    m_gift_box_sprites[n] = box;
    addChild(box, 9000);
    const engine::Size cs = box->contentSize();
    // The larger of the width and 0.8 of the height is fitted to a quarter of the screen width: a
    // 200 x 300 picture counts as 240, so on a screen 800 wide its scale is 200 / 240, about 0.83.
    const int s = static_cast<int>(std::max(cs.width, cs.height * 0.8f));
    if (s != 0) m_gift_box_scales[n] = visibleSize().width * 0.25f / s;
    box->setScale(m_gift_box_scales[n]);
    box->setVisible(false);
    return true;
}

void HelloWorld::f_gift_box_wobble(Gift_Box& box)
{
    box.wobble_period_ms = std::rand() % 2500 + 1500;
    box.wobble_phase_ms = std::rand() % 5000;
    box.wobble_deg = static_cast<float>(std::rand() % 35 + 10);
    box.in_flight = 1;
}

void HelloWorld::f_start_falling_gifts_box_animation()
{
    const int64_t now = engine::Clock::nowMs();
    g_last_time_gift_for_Ad_given = now;
    m_bl_fall_active = 1;

    // In higher modes no box falls; just the time stamp, the active flag and the sound remain.
    if (m_mode <= 2 && m_shown_mode <= 2) {
        g_bl_gifts_are_falling = true;
        if (m_ad_area) m_ad_area->setVisible(false);
        if (m_ad_background) m_ad_background->setVisible(false);
        m_fall_start_ms = now;
        m_thrown_boxes.clear();
        m_bl_boxes_flying = 1;
        reseed();

        const engine::Size vs = visibleSize();
        const float W = vs.width, H = vs.height;
        bool picked[kBoxes + 1] = {};
        for (int i = 0; i < kFallingBoxes; ++i) {
            int n = 1;
            for (int draw = 0; draw < kMaxDraws; ++draw) {
                n = std::rand() % kBoxes + 1;
                if (!picked[n]) break;
            }
            // Marked before loading, so a number whose picture is missing is not drawn again.
            picked[n] = true;
            if (!f_make_gift_box_sprite(n)) continue;  // a missing picture: one box fewer

            Gift_Box& b = m_gift_box_recs[n];
            // During the delay t is negative in the frame method, which places the box still
            // higher than b.from.
            b.start_ms = m_fall_start_ms + kFallDelayMs;
            b.duration_ms = kFallMs;
            // Four rows of four, W / 3 apart, with a jitter of about W / 16 either way. With W =
            // 800, i = 6 is row 1, column 2: x is near 500 and y0 near H + 267.
            const float y0 = H + W * (i / 4) / 3 + randBelow(static_cast<int>(W / 8)) - W / 16;
            const float x = ((i % 4) + 0.5f) * W / 4 + randBelow(static_cast<int>(W / 8)) - W / 16;
            b.from = {x, y0};
            b.to = {x, y0 - 3 * H};
            // Stretching both ends by d in the same ten seconds makes boxes with a larger d fall
            // faster.
            const float d = static_cast<float>(randBelow(static_cast<int>(W) / 2));
            b.from.y += d;
            b.to.y -= d;
            f_gift_box_wobble(b);
            const SpriteRef& s = m_gift_box_sprites[n];
            s->setAnchorPoint({0.5f, 0.7f});
            s->setPosition(b.from);
        }
    }
    f_playSound(9910);
}

void HelloWorld::f_start_throwing_gifts_box_animation()
{
    reseed();
    int n = 1;
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        n = std::rand() % kBoxes + 1;
        if (m_gift_box_recs[n].in_flight == 0) break;
    }
    if (!f_make_gift_box_sprite(n)) return;

    // The set holds n + 1, and the frame method looks it up the same way; change both together.
    m_thrown_boxes.insert(n + 1);
    Gift_Box& b = m_gift_box_recs[n];
    b.start_ms = engine::Clock::nowMs();
    b.duration_ms = kThrowMs;
    const engine::Size vs = visibleSize();
    const float W = vs.width, H = vs.height;
    // With W = 800 the start is x 151 to 200, 100 below the bottom edge; the end at x = 1000 is
    // past the right edge.
    b.from = {static_cast<float>(static_cast<int>(W / 4) - randBelow(static_cast<int>(W)) / 16),
              -W / 8};
    b.to = {1.25f * W, 0.7f * H + randBelow(static_cast<int>(0.16f * H))};
    f_gift_box_wobble(b);
    const SpriteRef& s = m_gift_box_sprites[n];
    s->setAnchorPoint({0.5f, 0.5f});
    s->setPosition(b.from);
    if (m_boxes_to_throw == 0) f_playSound(8612);  // the last box
}

void HelloWorld::f_stop_gifts_box_animation()
{
    // With this cleared, the next due throw in the frame method drops the rest of the queue.
    m_bl_throw_pending = 0;
    g_bl_gifts_are_falling = false;
    for (int n = 1; n <= kBoxes; ++n) {
        m_gift_box_recs[n].in_flight = 0;
        if (m_gift_box_sprites[n]) m_gift_box_sprites[n]->setVisible(false);
    }
}

void HelloWorld::f_gift_boxes_frame(float)
{
    const int64_t now = engine::Clock::nowMs();

    // 2.5 s after a next throw would have been due, the show is over.
    if (m_next_throw_ms != 0 && m_next_throw_ms + kStopAfterMs < now && m_fall_start_ms != 0 &&
        m_bl_fall_active) {
        f_stop_gifts_box_animation();
        m_bl_fall_active = 0;
    }

    if (m_bl_boxes_flying) {
        // Each box still in flight raises the flag again below, so it stays 0 once none is left.
        m_bl_boxes_flying = 0;
        for (int n = 1; n <= kBoxes; ++n) {
            Gift_Box& b = m_gift_box_recs[n];
            const SpriteRef& s = m_gift_box_sprites[n];
            if (b.in_flight == 0 || !s) continue;
            const float t =
                b.duration_ms == 0 ? 1.1f : static_cast<float>(now - b.start_ms) / b.duration_ms;
            // Past half of its flight, a box starts the throws. With none queued, a single box is
            // thrown, and its entry in m_thrown_boxes prevents a second.
            if (t > 0.5f) {
                if (m_boxes_to_throw >= 1) {
                    m_bl_throw_pending = 1;
                    if (m_next_throw_ms == 0) m_next_throw_ms = now;
                } else if (m_thrown_boxes.empty()) {
                    f_start_throwing_gifts_box_animation();
                }
            }
            if (t >= 1) {
                b.in_flight = 0;
                s->setVisible(false);
                continue;
            }
            m_bl_boxes_flying = 1;
            const int period = std::max(1, b.wobble_period_ms);
            // The cap of 0.99 keeps the table index at 506 or less. A table value of 128 means
            // upright, and the distance from it scales the tilt up to wobble_deg.
            const float p = std::clamp(
                static_cast<float>((now - b.wobble_phase_ms) % period) / period, 0.0f, 0.99f);
            s->setRotation(b.wobble_deg * (m_pulse_table[static_cast<int>(p * 512)] - 128) / 128);
            // A thrown box flies up first and sweeps right late.
            const bool thrown = m_thrown_boxes.count(n + 1) != 0;
            // At t = 0.5 a thrown box has covered about 6% of its way across but 71% of its way
            // up.
            const float fx = thrown ? t * t * t * t : t;
            const float fy = thrown ? std::sqrt(std::max(t, 0.0f)) : t;
            s->setPosition({b.from.x * (1 - fx) + b.to.x * fx, b.from.y * (1 - fy) + b.to.y * fy});
            s->setVisible(true);
        }
    }

    if (!m_bl_boxes_flying) m_thrown_boxes.clear();

    if (m_boxes_to_throw >= 1 && m_next_throw_ms != 0 && m_next_throw_ms < now) {
        // Counted down before the throw, because the throw tests for 0 to play the last box's
        // sound.
        --m_boxes_to_throw;
        if (m_bl_throw_pending) {
            m_next_throw_ms = now + 500 + std::rand() % 700;
            f_start_throwing_gifts_box_animation();
        } else {
            m_boxes_to_throw = 0;
        }
    }
}
