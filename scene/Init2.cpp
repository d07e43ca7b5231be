// Init2.cpp - scene construction: builds the whole play scene on the second
// frame (the browser one of its six parts a frame), in thirteen steps (initial values, settings
// and start sound, pulse table, timing values, photo share, touch listener, provisional layout,
// equation and button panel, every permanent node, first exercise, pixel
// textures and key listener, standing state with the layout, done).
//
// Node positions set here are provisional: the layout at the end places
// everything. A sprite whose image is missing stays null (a button draws a
// plain fallback and still works); only the equation
// node, the button panel and the font step can make construction fail.
#include "game/HelloWorld.h"

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Settings.h"
#include "scene/SceneNodes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

int g_banner_box_y = 0;
int g_adBanner_restarted = 0;

namespace {

using scene::makeButton;
using scene::makeSprite;

// A texture of w x h pixels, all of one colour.
TextureRef solidTexture(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = a;
    }
    return engine::Texture::fromPixels(w, h, px.data());
}

// 2 x 512 texture whose alpha is the row number, capped at 255.
TextureRef gradientTexture()
{
    const int w = 2, h = 512;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = 208;
            p[1] = 207;
            p[2] = 153;
            p[3] = static_cast<uint8_t>(std::min(y, 255));
        }
    return engine::Texture::fromPixels(w, h, px.data());
}

}  // namespace

bool HelloWorld::init2()
{
    for (int part = 0; part < kInit2Parts; ++part)
        if (!init2_part(part)) return false;
    return true;
}

bool HelloWorld::init2_part(int part)
{
    switch (part) {
        case 0:
            return f_init2_state_and_listeners();
        case 1:
            return f_init2_equation_and_panel();
        case 2:
            return f_init2_permanent_nodes();
        case 3:
            return f_init2_progress_and_balls();
        case 4:
            return f_init2_first_exercise();
        default:
            return f_init2_standing_state();
    }
}

// Steps 1 to 7.
bool HelloWorld::f_init2_state_and_listeners()
{
    const int64_t now = engine::Clock::nowMs();

    // 1. Initial values.
    m_bl_exit_shown = 0;
    m_bl_banner_on = 1;
    m_gifts_to_show = 0;
    m_gift_serial = 1;
    m_stats_state = 0;
    m_options_state = 0;
    m_p_statistics = nullptr;
    m_stats_build_stage = 0;
    m_bl_arrow_for_equals = 1;
    m_preload_step = 0;
    m_boxes_to_load = 57;
    m_mode = m_shown_mode = 0;
    m_exercise_kind = m_shown_exercise_kind = 0;
    m_bl_kind_changed = 0;
    m_answer_count = 0;
    m_answer_points = 0;
    m_touch_bonus_count = 1;
    m_move_bonus_count = 0;
    m_sound_on = 1;
    m_step_start_ms = m_step_end_ms = 0;
    m_gifts_to_open = 0;
    m_boxes_to_throw = 0;
    g_adBanner_restarted = 0;
    m_bl_fall_active = 1;
    m_bl_bonuses_unlimited = 0;
    m_bl_banner_hidden_always = 0;

    // 2. Settings and the start sound (straight through the audio engine: it
    // belongs to no sound group).
    engine::Settings& settings = engine::Settings::instance();
    m_sound_on = settings.getBool("sound", true) ? 1 : 0;
    g__Ad_shown_times = settings.getInt("asts", 0);
    if (m_sound_on == 1) engine::Audio::play("mp3/__snd__the_game_very_start.mp3", 1.0f);

    // 3. Pulse table: one sine period over 512 entries, 0..255.
    for (int k = 0; k < 512; ++k)
        m_pulse_table[k] = static_cast<int>((std::sin(k * 6.28 / 512) + 1) * 255 * 0.5);

    // 4. Clock and timing values.
    m_bonus_fx_end_ms = now;
    m_move_drag_ms = 0;
    m_hurry = 0;
    m_bl_touch_bonus_spends = 1;
    m_step_duration_ms = 2000;
    m_speed_factor = 1.0f;
    m_ms_per_point = 10.0f;
    m_idle_wave_slot_ms = 700;
    m_idle_wave_delay_ms = 3000;
    m_idle_wave_start_ms = now;
    m_box_alpha = 255;
    m_frame_alpha = 255;
    m_bl_font_each_game = 1;
    m_font_index = -1;
    std::fill(std::begin(m_sound_group_ids), std::end(m_sound_group_ids), 0);

    // 5. Photo share controller, listening to the social plug-in.
    scene::createPhotoShare(*this);

    // 6. Touches no button took go to the four touch handlers.
    setTouchListener({
        [this](const std::vector<engine::Touch>& t) { onTouchesBegan(t); },
        [this](const std::vector<engine::Touch>& t) { onTouchesMoved(t); },
        [this](const std::vector<engine::Touch>& t) { onTouchesEnded(t); },
        [this](const std::vector<engine::Touch>& t) { onTouchesCancelled(t); },
    });

    // 7. Measure and lay out provisionally.
    const engine::Size vis = gp_director ? gp_director->visibleSize() : contentSize();
    const float W = vis.width, H = vis.height;
    const float b = H > 720 ? 90.0f : (H > 400 ? 50.0f : 32.0f);
    const float u0 = std::min(W / 13, H / 18.2f);
    m_ad_default_h = static_cast<int>(std::max(b, 2 * u0));
    scene::createAdListener(*this);
    m_ad_h = 0;
    m_field_bottom_y = 0;
    g_banner_box_y = static_cast<int>(H - m_ad_default_h);
    scene::applyLayoutValues(*this, W, H, 0, std::min(W / 13, (H - m_ad_default_h) / 18.2f));

    return true;
}

// Step 8.
bool HelloWorld::f_init2_equation_and_panel()
{
    const engine::Size vis = gp_director ? gp_director->visibleSize() : contentSize();
    const float W = vis.width, H = vis.height;

    // 8. Equation node, font and button panel.
    m_equation_node = engine::Node::create();
    if (!m_equation_node) return false;
    addChild(m_equation_node, 5000);
    m_drag_threshold = std::min(W, H) * 0.0625f;
    if (f_refresh_font(false) != 0) return false;
    m_button_panel = engine::Node::create();
    if (!m_button_panel) return false;
    addChild(m_button_panel, 190);
    m_ball_scale = m_unit / 512;
    m_squash_x = 1.0f;
    m_ui_scale = 2 * m_ball_scale;

    return true;
}

// Step 9.
bool HelloWorld::f_init2_permanent_nodes()
{
    // 9. The permanent nodes.
    const float ui = m_ui_scale, ball = m_ball_scale;
    engine::Node* panel = m_button_panel.get();
    for (auto& btn : m_btn_mode) btn = makeButton(*this, "b_u.png", "b_s.png", panel, 0, ui);
    m_btn_options = makeButton(*this, "b_u.png", "b_s.png", this, 7000, ui);
    m_btn_exit = makeButton(*this, "b_u.png", "b_s.png", this, 7000, ui);
    m_btn_tip = makeButton(*this, "512.png", "b_s.png", panel, 0, ui);
    m_btn_kind_digit = makeButton(*this, "b_u.png", "b_s.png", panel, 0, ui);
    m_btn_kind_sum = makeButton(*this, "b_u.png", "b_s.png", panel, 0, ui);
    m_btn_slower = makeButton(*this, "b_u.png", "b_s.png", panel, 0, ui);
    m_btn_faster = makeButton(*this, "b_u.png", "b_s.png", panel, 0, ui);
    m_btn_sound = makeButton(*this, "b_u.png", "b_s.png", panel, 0, ui);
    m_btn_share = makeButton(*this, "b_fbp2_u.png", "b_fbp2_s.png", this, 8002, ui);
    m_btn_stats_clear = makeButton(*this, "b_u.png", "b_s_red.png", this, 7000, ui);
    if (m_btn_stats_clear) m_btn_stats_clear->setVisible(false);

    for (auto& wheel : m_press_wheels) {
        wheel = makeSprite("flower.png", this, 4000, ball);
        if (wheel) wheel->setVisible(false);
    }
    bool first_segment = true;
    for (int t = 0; t < 2; ++t) {
        m_press_arms[t] = engine::Node::create();
        addChild(m_press_arms[t], 100);
        for (int k = 0; k < 5; ++k) {
            SpriteRef& seg = m_press_arm_segments[t][k];
            seg = makeSprite(k == 0 ? "tree_head.png" : "tree.png", m_press_arms[t].get(), 0, ball);
            if (!seg) continue;
            // The head of arm 0 gives the length; a later one only stands in
            // for a missing or empty head.
            if (first_segment || m_press_arm_len < 1) m_press_arm_len = seg->contentSize().height;
            first_segment = false;
        }
    }

    const engine::Vec2 equals_pos = m_lbl_equals ? m_lbl_equals->position() : engine::Vec2{};
    m_arrow = makeSprite("arrow.png", this, 4000, ball);
    if (m_arrow) m_arrow->setPosition(equals_pos);
    if (m_lbl_equals) m_lbl_equals->setVisible(m_bl_arrow_for_equals != 1);
    m_pads[0] = makeSprite("pad1.png", this, 30, ball);
    m_pads[1] = makeSprite("pad2.png", this, 31, ball);
    for (auto& pad : m_pads)
        if (pad) pad->setVisible(false);
    struct Mark {
        SpriteRef* field;
        const char* image;
        int z;
    };
    for (const Mark& m :
         {Mark{&m_wrong_mark, "wrong.png", 5000}, Mark{&m_right_mark, "right.png", 5000},
          Mark{&m_wrong_mark2, "wrong.png", 5050}, Mark{&m_right_big, "right_big.png", 5050}}) {
        *m.field = makeSprite(m.image, this, m.z, ui);
        if (!*m.field) continue;
        (*m.field)->setVisible(false);
        (*m.field)->setPosition(equals_pos);
    }
    if (m_wrong_mark) m_wrong_mark->setOpacity(100);

    for (int k = 0; k < 5; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "mode%d.png", k);
        m_mode_icons[k] = scene::makeIcon(name, this, 1010, ui, m_btn_mode[k].get());
    }
    m_exit_icon = scene::makeIcon("exit_.png", this, 7000, ui, m_btn_exit.get());
    m_icon_spare = makeSprite("empty.png", this, 1010, 1.0f);
    m_kind_digit_icon = scene::makeIcon("m_n.png", this, 1010, ui, m_btn_kind_digit.get());
    m_kind_sum_icon = scene::makeIcon("m_p.png", this, 1010, ui, m_btn_kind_sum.get());
    m_slower_icon = scene::makeIcon("speed_slower.png", this, 190, ui, m_btn_slower.get());
    m_faster_icon = scene::makeIcon("speed_faster.png", this, 190, ui, m_btn_faster.get());
    m_share_icon = scene::makeIcon("empty.png", this, 7000, ui, m_btn_share.get());
    m_stats_clear_icon = scene::makeIcon("clear_stat.png", this, 7000, ui, m_btn_stats_clear.get());
    if (m_stats_clear_icon) m_stats_clear_icon->setVisible(false);
    m_exit_w2_icon = scene::makeIcon("exit_w2.png", this, 7000, ui, m_btn_options.get());
    if (m_exit_w2_icon) {
        m_exit_w2_icon->setVisible(false);
        m_exit_w2_icon->setOpacity(120);
    }
    m_hand_move_flyer = makeSprite("hand_move.png", this, 8000, ui);
    m_hand_touch_flyer = makeSprite("hand_touch.png", this, 8000, ui);
    for (auto* flyer : {&m_hand_move_flyer, &m_hand_touch_flyer})
        if (*flyer) (*flyer)->setVisible(false);
    m_hand_touch_icon = makeSprite("hand_touch.png", this, 7000, ui);
    m_hand_move_icon = makeSprite("hand_move.png", this, 7000, ui);
    for (auto* hand : {&m_hand_touch_icon, &m_hand_move_icon})
        if (*hand) (*hand)->setOpacity(0);
    // Joins the ad area once the box-triangle drawing makes it.
    m_no_gifts = makeSprite("no_gifts.png", nullptr, 0, ui);
    m_promo_banner = makeSprite("Tallyvox_ad_banner_800x227.png", this, 10010, ui * 512 / 227);
    if (m_promo_banner) m_promo_banner->setVisible(false);
    return true;
}

// Step 9, the rest: state icons, progress indicator, balls, digit buttons.
bool HelloWorld::f_init2_progress_and_balls()
{
    const engine::Size vis = gp_director ? gp_director->visibleSize() : contentSize();
    const float W = vis.width, H = vis.height;
    const float ball = m_ball_scale;
    engine::Node* panel = m_button_panel.get();

    f_fix_sound_icon();
    f_fix_AdStarStat_icon();
    // The options button stands at 7000: its star must be drawn above it, not
    // hidden under it at the icon row's 190.
    if (m_options_icon && m_btn_options) m_options_icon->setLocalZOrder(7000);

    m_progress_node = engine::Node::create();
    addChild(m_progress_node, 9500);
    const float side = std::min(W, H);
    const engine::Vec2 centre{W / 2, H / 2};
    auto fitted = [&](const char* image, float rotation) {
        SpriteRef s = makeSprite(image, m_progress_node.get(), 20, 1.0f);
        if (!s) return s;
        if (side != 0 && s->contentSize().width != 0) s->setScale(side / s->contentSize().width);
        s->setPosition(centre);
        s->setRotation(rotation);
        return s;
    };
    m_progress_center = fitted("center.png", 0);
    for (int j = 0; j < 10; ++j) m_progress_segments[j] = fitted("pental.png", j * 36.0f);

    m_ball_node = engine::Node::create();
    addChild(m_ball_node, 7010);
    m_outline_node = engine::Node::create();
    addChild(m_outline_node, 200);
    m_outline_node->setOpacity(10);
    static const char* const kBallImages[5] = {"dots_contur.png", "dots_contur.png",
                                               "ball_gray_middle.png", "ball_gray_dark.png",
                                               "ball_gray_light.png"};
    for (int r = 0; r < 5; ++r)
        for (int k = 1; k <= 11; ++k)
            m_ball_sprites[r][k] = r < 2
                                       ? makeSprite(kBallImages[r], m_outline_node.get(), 0, ball)
                                       : makeSprite(kBallImages[r], m_ball_node.get(), 6 - r, ball);

    for (int d = 1; d <= 9; ++d)
        m_btn_digit[d] = makeButton(*this, "512.png", "sm_u.png", panel, 0, ball);

    return true;
}

// Steps 10 and 11.
bool HelloWorld::f_init2_first_exercise()
{
    // 10. First exercise and statistics.
    m_max_sum = 9;
    f_change_blocks_colors(true, 0, 0);
    f_new_game(false, true);
    m_stats_recorded = 0;
    f_fix_AdStarStat_icon();
    m_stats_time_mark = engine::Clock::nowMs();
    f_clean_Statistics();
    m_answer_count = 0;
    m_answer_points = 0;
    f_redraw_boxes_Triangle(0, true, true, true);
    f_fix_Mode_buttons();

    // 11. Textures of the statistics and options screens, their permanent
    // elements, the gifts, and the back key.
    m_tex_options_back = solidTexture(2, 2, 208, 190, 149, 255);
    m_tex_gradient = gradientTexture();
    m_tex_stats_back = solidTexture(2, 2, 208, 207, 153, 255);
    m_tex_creators_back = solidTexture(2, 2, 255, 255, 255, 210);
    f_create_Options_permanent_elements();
    f_gifts_array_init();
    setKeyListener({nullptr, [this](int key) { onKeyReleased(key); }});

    return true;
}

// Steps 12 and 13.
bool HelloWorld::f_init2_standing_state()
{
    // 12. Standing state: unlimited hint bonuses, no banner; then the layout.
    m_bl_bonuses_unlimited = 1;
    m_touch_bonus_count = m_move_bonus_count = 9999999;
    m_bl_banner_hidden_always = 1;
    m_bl_banner_on = 0;
    m_ad_h = 1;
    m_ad_h__need_to_update_app_screen = 0;
    f_prepare_Options_elements();
    m_ad_h = 1;  // forces one more re-layout on the first quiet frame
    g_banner_box_y = 0;
    scene::hideBanner();
    f_change_screen_elements_position_after_Ad_height_changed();
    if (m_ad_area) m_ad_area->setVisible(false);
    if (m_ad_background) m_ad_background->setVisible(false);

    // 13. Built.
    m_stage = 3;
    return true;
}
