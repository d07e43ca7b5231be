// Timeline.cpp - the one animation step that runs at a time.
//
// A step is a start time and a duration; every frame turns them into a
// ratio 0..1 (and its inverse) from which all drawing interpolates, so
// nothing here moves a node. Also here: ending a step at once (the twelve
// animation objects come to rest), playing it backwards, and the per-frame
// update with its finish-now rule after a tap.
#include "game/HelloWorld.h"

#include "engine/Audio.h"
#include "engine/Clock.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kSceneSoundGroups = 25;  // groups 0..24: the sounds of the machine

// Ratio and inverse ratio of a step at time now; duration 0 is complete.
void ratiosAt(HelloWorld& g, int64_t now)
{
    const float raw = g.m_step_duration_ms == 0 ? 1.0f
                                                : static_cast<float>(now - g.m_step_start_ms) /
                                                      static_cast<float>(g.m_step_duration_ms);
    g.m_step_ratio = std::clamp(raw, 0.0f, 1.0f);
    g.m_step_ratio_inv = std::clamp(1 - raw, 0.0f, 1.0f);
}

}  // namespace

void HelloWorld::f_new_anim_time(int duration_ms, int allow_speed)
{
    m_step_duration_ms = duration_ms;
    // Transitions between screens, modes and kinds keep their own pace.
    if (m_stats_state == 0 && m_options_state == 0 && m_mode == m_shown_mode && allow_speed != 0 &&
        m_exercise_kind == m_shown_exercise_kind)
        m_step_duration_ms = static_cast<int64_t>(m_speed_factor * duration_ms);
    m_step_start_ms = engine::Clock::nowMs();
    m_step_end_ms = m_step_start_ms + m_step_duration_ms;
    f_recount_anim_ratio();
}

void HelloWorld::f_recount_anim_ratio()
{
    m_step_end_ms = m_step_start_ms + m_step_duration_ms;
    ratiosAt(*this, engine::Clock::nowMs());
}

bool HelloWorld::f_anim_objs_anim_ended(int)
{
    const int64_t now = engine::Clock::nowMs();
    if (m_bonus_fx_end_ms != 0 && m_bonus_fx_end_ms > now) m_bonus_fx_end_ms = now;
    f_new_anim_time(0, 1);
    ball_rec* objs = m_anim_objs();
    for (int k = 0; k < 12; ++k) objs[k].start = objs[k].end;
    // Only the machine of mode 0 goes quiet with its step.
    if (m_mode <= 0) {
        if (m_touch_began)
            engine::Audio::stopAll();
        else
            f_stop_scene_sounds();
    }
    return true;
}

void HelloWorld::f_anim_objs_anim_Make_reverse()
{
    // The time gone becomes the time left: the ratio turns into 1 - ratio
    // on the swapped path, so nothing jumps.
    const int64_t now = engine::Clock::nowMs();
    m_step_start_ms = 2 * now - m_step_start_ms - m_step_duration_ms;
    f_recount_anim_ratio();
    ball_rec* objs = m_anim_objs();
    for (int k = 0; k < 12; ++k) std::swap(objs[k].start, objs[k].end);
}

void HelloWorld::f_stop_scene_sounds()
{
    for (int g = 0; g < kSceneSoundGroups; ++g) {
        if (m_sound_group_ids[g] == 0) continue;
        engine::Audio::stop(m_sound_group_ids[g]);
        m_sound_group_ids[g] = 0;
    }
}

void HelloWorld::f_timeline_frame()
{
    // A tap finishes the running step: it ends on this frame's drawing or
    // the next frame's at the latest, and its sounds stop.
    if (m_touch_began) m_step_start_ms = m_frame_ms - m_step_duration_ms + 1;
    m_step_end_ms = m_step_start_ms + m_step_duration_ms;
    ratiosAt(*this, engine::Clock::nowMs());
    if (m_touch_began) {
        m_step_start_ms = engine::Clock::nowMs() - m_step_duration_ms + 9;
        engine::Audio::stopAll();
        f_stop_gifts_box_animation();
        m_touch_began = 0;
    }
}
