// AnswerScreens.cpp - how an answer is judged and shown.
//
// Modes 3 and 4 judge on the frame the digit is chosen: a large mark
// shrinks into the "=" for a second while the next exercise is already up.
// Modes 0 to 2 end their sequence on a 20 s answer screen: a pulsing small
// mark and the dog, wearing its gifts, sliding in from the right (right) or
// rising from below (wrong). Its closing frame brings a new exercise after a
// right answer and lays the same one out again after a wrong one.
#include "game/HelloWorld.h"

#include "engine/Clock.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int64_t kScreenMs = 20000;  // an answer screen, without the speed factor
constexpr int64_t kVerdictMs = 1000;  // the mark of modes 3 and 4
constexpr Color3B kAnswerBrown{111, 59, 7};

void setShown(engine::Node* n, bool shown)
{
    if (n) n->setVisible(shown);
}

// Pulse of the small marks: 0 -> 500 -> 0 over each second.
int pulseOf(int64_t e)
{
    const int p = static_cast<int>(e % 1000);
    return p <= 500 ? p : 1000 - p;
}

float visibleWidth(const HelloWorld& g)
{
    return gp_director ? gp_director->visibleSize().width : g.contentSize().width;
}

void placeDog(const SpriteRef& dog, const SpriteRef& base, Vec2 p)
{
    for (const SpriteRef* s : {&dog, &base})
        if (*s) (*s)->setPosition(p);
}

// The dog enters off screen, unturned.
void bringDog(const SpriteRef& dog, const SpriteRef& base)
{
    for (const SpriteRef* s : {&dog, &base})
        if (*s) {
            (*s)->setRotation(0);
            (*s)->setPosition({-9000, -9000});
            (*s)->setVisible(true);
        }
}

}  // namespace

// ===== modes 3 and 4 =========================================================

void HelloWorld::f_verdict_frame(float)
{
    if (m_anim_step != -1) {
        m_anim_step = 0;  // nothing else runs in these modes
        return;
    }
    if (m_chosen_answer == m_right_answer) {
        f_Color_Change_bonus_plus(false);
        m_bl_last_answer_right = 1;
        f_playSound(9030);
        // The next exercise comes up on this frame and clears the answer:
        // the gift is judged now, once.
        f_gift_for_right_answer();
    } else {
        m_bl_last_answer_right = 0;
        f_playSound(9040);
    }
    f_voice_say_answer();  // before the next exercise replaces it
    m_verdict_duration_ms = kVerdictMs;
    m_verdict_start_ms = engine::Clock::nowMs();
    m_anim_step = 0;
    f_new_game(false, true);  // right or wrong, the next exercise
    if (m_mode == 4) f_mix_N_buttons(true);
}

void HelloWorld::f_verdict_mark_frame()
{
    const int64_t e = m_frame_ms - m_verdict_start_ms;
    const int64_t span = m_verdict_duration_ms > 0 ? m_verdict_duration_ms : kVerdictMs;
    if (std::llabs(e) < span) {
        setShown(m_right_mark.get(), false);
        setShown(m_wrong_mark.get(), false);
        const SpriteRef& big = m_bl_last_answer_right ? m_right_big : m_wrong_mark2;
        if (big) {
            const float t = std::clamp(static_cast<float>(e) / span, 0.0f, 1.0f);
            const Vec2 centre = m_field_origin + Vec2{6.5f * m_unit, 7.75f * m_unit};
            const Vec2 equals = m_lbl_equals ? m_lbl_equals->position() : centre;
            big->setScale((1 - t) * 0.7f + 0.3f);
            big->setPosition(centre * (1 - t) + equals * t);
            big->setOpacity(static_cast<uint8_t>(((1 - t) / 3 + 0.2f) * 255));
            big->setVisible(true);
            setShown(big->parent(), true);
        }
        m_bl_verdict_hidden = 0;
    } else if (m_bl_verdict_hidden == 0) {
        m_bl_verdict_hidden = 1;
        f_hide_all_answers_animation();
    }
}

// ===== the answer screens of modes 0 to 2 ====================================

void HelloWorld::f_place_answer_marks()
{
    if (!m_lbl_equals) return;
    for (SpriteRef* mark : {&m_wrong_mark, &m_right_mark, &m_wrong_mark2, &m_right_big})
        if (*mark) (*mark)->setPosition(m_lbl_equals->position());
}

void HelloWorld::f_open_answer_screen(bool right)
{
    if (right)
        f_show_right_answer_scr_first();
    else
        f_show_wrong_answer_scr_first();
    f_voice_say_answer();
    m_step_duration_ms = kScreenMs;
    m_step_start_ms = engine::Clock::nowMs();
    f_recount_anim_ratio();
    if (right) f_Color_Change_bonus_plus(false);
    m_anim_step = 10098;
}

void HelloWorld::f_show_right_answer_scr_first()
{
    f_playSound(9010);
    setShown(m_right_mark.get(), true);
    bringDog(m_gift_dog_right, m_gift_base_right);
    f_dress_the_dog(1);
}

void HelloWorld::f_show_wrong_answer_scr_first()
{
    f_playSound(9020);
    setShown(m_wrong_mark.get(), true);
    bringDog(m_gift_dog_wrong, m_gift_base_wrong);
    f_dress_the_dog(0);
}

// The gifts of image set `which` (1 right, 0 wrong), a new one first when
// one is waiting; a revealed tip shows the bare dog.
void HelloWorld::f_dress_the_dog(int which)
{
    m_dog_angle = 0;
    m_bl_show_gift = 1;
    if (m_gifts_to_show > 0) --m_gifts_to_show;
    if (m_tip_shown) return;
    if (m_gifts_to_open != 0) f_gift_open();
    f_gifts_choose(which);
    f_playSound(which == 1 ? 9050 : 9060);
}

void HelloWorld::f_show_right_answer_scr()
{
    const int64_t e = m_frame_ms - m_step_start_ms;
    const int p = pulseOf(e);
    if (m_right_mark) m_right_mark->setScale((1 + 2 * p / 1000.0f) * m_ui_scale);
    if (m_tip_shown || !m_bl_show_gift) return;

    // In from the right over the first second, out again from 16.5 s. The
    // dog rests at f = 1 in between (placed every frame so the last frame
    // of the slide cannot leave it short of its place).
    const float W = visibleWidth(*this);
    const float f = std::clamp(e < 16505 ? e / 1000.0f : 1 - (e - 16504) / 1000.0f, -1.0f, 1.0f);
    const Vec2 offset = m_gift_offset_right;
    placeDog(
        m_gift_dog_right, m_gift_base_right,
        {f * offset.x + (1 - f) * 1.3f * W + f * 0.5f * W, offset.y + m_field_bottom_y - 8.0f});

    // The wag, from 1.5 s; after 15.5 s it only dies down.
    if (e <= 1504) return;
    const int k = (static_cast<int>(e - 1504 + 634.5) % 846) * 512 / 846;
    const float a = m_pulse_table[k] * -20.0f / 255;
    if (e < 15504 || std::abs(a) < std::abs(m_dog_angle)) {
        m_dog_angle = a;
        for (SpriteRef* s : {&m_gift_dog_right, &m_gift_base_right})
            if (*s) (*s)->setRotation(a);
    }
}

void HelloWorld::f_show_wrong_answer_scr()
{
    const int64_t e = m_frame_ms - m_step_start_ms;
    const float d = 2 * pulseOf(e) / 1000.0f + 0.5f;
    if (m_wrong_mark) {
        m_wrong_mark->setScale(d * m_ui_scale);
        m_wrong_mark->setOpacity(static_cast<uint8_t>(std::clamp(d * 255 * 0.5f, 0.0f, 255.0f)));
    }
    if (!m_bl_show_gift) return;

    // Up from below over two seconds, down again from 6.5 s.
    const float W = visibleWidth(*this);
    const float f = std::clamp(e <= 6500 ? e / 2000.0f : 1 - (e - 6500) / 2000.0f, -1.0f, 1.0f);
    const Vec2 offset = m_gift_offset_wrong;
    placeDog(m_gift_dog_wrong, m_gift_base_wrong,
             {0.5f * W + offset.x, f * offset.y - (1 - f) * W + m_field_bottom_y - 8.0f});

    // It rocks while it stands.
    if (e > 2500 && e < 6500) {
        const int k = static_cast<int>((e - 2500) % 800 / 800.0f * 512) % 512;
        const float a = m_pulse_table[k] * -10.0f / 255 + 5;
        for (SpriteRef* s : {&m_gift_dog_wrong, &m_gift_base_wrong})
            if (*s) (*s)->setRotation(a);
    }
}

// Steps 10098 (the screen) and 10099 (its closing frame).
void HelloWorld::f_answer_screen_frame(float)
{
    for (engine::Node* n : {static_cast<engine::Node*>(m_slower_icon.get()),
                            static_cast<engine::Node*>(m_faster_icon.get()),
                            static_cast<engine::Node*>(m_btn_slower.get()),
                            static_cast<engine::Node*>(m_btn_faster.get())})
        setShown(n, false);
    const bool right = m_chosen_answer == m_right_answer;

    if (m_anim_step == 10098) {
        if (right)
            f_show_right_answer_scr();
        else
            f_show_wrong_answer_scr();
        if (m_frame_ms >= m_step_end_ms) {
            // Over, or tapped away: the closing frame follows.
            m_anim_step = 10099;
            m_ball_redraw_frames = 10;
        }
        return;
    }

    f_hide_all_answers_animation();
    if (m_shown_mode == 1 || m_shown_mode == 2) {
        f_change_mode__update_buttons_anim_pos(false);
        f_refresh_balls_positions();
        f_anim_objs_anim_ended();
    }
    m_ball_redraw_frames = 10;
    m_anim_step = 0;
    if (right) {
        f_new_game(false, true);
        return;
    }
    // The same exercise once more.
    f_refresh_screen_after_animation();
    if (m_lbl_answer) {
        m_lbl_answer->setString("?");
        m_lbl_answer->setColor(kAnswerBrown);
    }
}

void HelloWorld::f_hide_all_answers_animation()
{
    f_gift_for_right_answer();
    for (SpriteRef* mark : {&m_wrong_mark, &m_right_mark, &m_wrong_mark2, &m_right_big})
        setShown(mark->get(), false);
    for (SpriteRef* s :
         {&m_gift_dog_right, &m_gift_base_right, &m_gift_dog_wrong, &m_gift_base_wrong})
        if (*s) {
            (*s)->setRotation(0);
            (*s)->setVisible(false);
        }
    f_gifts_hide_all();
}
