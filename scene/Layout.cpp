// Layout.cpp - screen layout and ad space: the layout operation that places
// and scales every permanent node from the visible size and the reserved
// banner height, the three ad labels in the device language, the
// window-size handler and the per-frame ad-height check.
#include "game/HelloWorld.h"

#include "scene/SceneNodes.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace scene {

const char* adLabelText(const std::string& lang)
{
    static const struct {
        const char* code;
        const char* text;
    } kTexts[] = {
        // clang-format off
        {"zh", "查看广告"},
        {"fr", "VOIR LA PUBLICITÉ"},
        {"it", "GUARDA LA PUBBLICITÀ"},
        {"de", "SIEHE  WERBUNG"},
        {"es", "VER  PUBLICIDAD"},
        {"nl", "ZIE  RECLAME"},
        {"ru", "СМОТРЕТЬ  РЕКЛАМУ"},
        {"ko", "광고보기"},
        {"ja", "広告を見る"},
        {"hu", "LÁSD  HIRDETÉSET"},
        {"pt", "VER  PUBLICIDADE"},
        {"ar", "رؤية  الإعلان"},
        {"nb", "SE  REKLAME"},
        {"pl", "ZOBACZ  REKLAMĘ"},
        {"tr", "REKLAMI  GÖR"},
        {"uk", "ВИДИМО  РЕКЛАМУ"},
        {"ro", "VEZI  PUBLICITATE"},
        {"bg", "ВИЖТЕ  РЕКЛАМА"},
        {"be", "ГЛЯДЗЕ  РЭКЛАМА"},
        // clang-format on
    };
    for (const auto& t : kTexts)
        if (lang == t.code) return t.text;
    return "VIEW ADS VIDEO, \nFOR GIFT BOXES TO FALL DOWN";
}

}  // namespace scene

namespace {

// min(limit_w / w, limit_h / h), skipping a side that is empty.
float fitScale(float limit_w, float w, float limit_h, float h, float cap)
{
    float s = cap;
    if (w > 0) s = std::min(s, limit_w / w);
    if (h > 0) s = std::min(s, limit_h / h);
    return s;
}

void scaleNode(engine::Node* n, float s)
{
    if (n) n->setScale(s);
}

}  // namespace

namespace scene {

ButtonRef makeButton(HelloWorld& game, const char* normal, const char* pressed,
                     engine::Node* parent, int z, float scale)
{
    ButtonRef b = engine::Button::create(normal, pressed, "");
    if (!b) return b;
    // Without its picture a button keeps the place and touch area it would
    // have had: every button picture is 512 x 512.
    if (b->isFallback()) b->setContentSize({512, 512});
    b->setScale(scale);
    b->setTouchEnabled(true);
    b->setCallback([&game](engine::Button* sender, engine::TouchEvent e) {
        game.menuButtonCallback(sender, static_cast<int>(e));
    });
    if (parent) parent->addChild(b, z);
    return b;
}

SpriteRef makeSprite(const char* image, engine::Node* parent, int z, float scale)
{
    SpriteRef s = engine::Sprite::create(image);
    if (!s) return s;
    s->setScale(scale);
    if (parent) parent->addChild(s, z);
    return s;
}

SpriteRef makeIcon(const char* image, engine::Node* parent, int z, float scale,
                   const engine::Node* button)
{
    SpriteRef s = makeSprite(image, parent, z, scale);
    moveOnto(s.get(), button);
    return s;
}

void moveOnto(engine::Node* node, const engine::Node* target)
{
    if (node && target) node->setPosition(target->position());
}

void applyLayoutValues(HelloWorld& g, float W, float H, int R, float u)
{
    g.m_unit = u;
    g.m_tap_radius_sq = u * u;
    g.m_field_bottom_y = R;
    g.m_ball_scale = u / 512;
    g.m_ui_scale = 2 * g.m_ball_scale;
    g.m_squash_x = 1.0f;
    g.m_line_width = static_cast<int>(u * 0.0625f);
    // Spare height of tall screens (up to three units) goes between the
    // equation and the mode buttons; half of what is left goes below.
    const float H2 = H - R - 2 * u;
    const float extra = H2 - 18.2f * u > 0 ? u * std::min((H2 - 18.2f * u) / u, 3.0f) : 0.0f;
    const float x0 = (W - 13 * u) / 2;
    const float y0 = R + 1.5f * u + (H2 - 20.2f * u - extra) / 2;
    g.m_field_origin = {x0, y0};
    g.m_field_top = {x0, y0 + 11 * u};
    g.m_equation_origin = {x0 + u / 2, g.m_field_top.y + 3 * u};
    g.m_top_bar = {x0, g.m_equation_origin.y + 3 * u + extra};
}

}  // namespace scene

void HelloWorld::f_change_screen_elements_position_after_Ad_height_changed()
{
    using scene::moveOnto;

    // 1. Visible size and ad strip.
    const engine::Size vis = gp_director ? gp_director->visibleSize() : contentSize();
    const float W = vis.width, H = vis.height;
    if (m_stats_state == 1) m_ad_h = 0;
    const int R = static_cast<int>(static_cast<float>(m_ad_h) * 1.6f);

    // 2. Layout values.
    const float u0 = std::min(W / 13, (H - R) / 20.2f);
    scene::applyLayoutValues(*this, W, H, R, u0);
    const float u = m_unit, ui = m_ui_scale, ball = m_ball_scale;
    const float x0 = m_field_origin.x, y0 = m_field_origin.y;

    // 3. Main buttons.
    engine::Node* main_buttons[] = {
        m_btn_mode[0].get(),    m_btn_mode[1].get(),  m_btn_mode[2].get(),    m_btn_mode[3].get(),
        m_btn_mode[4].get(),    m_btn_options.get(),  m_btn_exit.get(),       m_btn_tip.get(),
        m_btn_kind_digit.get(), m_btn_kind_sum.get(), m_btn_slower.get(),     m_btn_faster.get(),
        m_btn_sound.get(),      m_btn_share.get(),    m_btn_stats_clear.get()};
    for (engine::Node* n : main_buttons) scaleNode(n, ui);

    // 4. Five 2-unit mode buttons with six equal gaps across the width; the
    // bottom row holds statistics reset, options, and share or exit.
    const float gap = (W - 10 * u) / 6;
    for (int k = 0; k < 5; ++k)
        if (m_btn_mode[k])
            m_btn_mode[k]->setPosition((k + 1) * gap + (2 * k + 1) * u, m_top_bar.y + u);
    if (m_btn_stats_clear) m_btn_stats_clear->setPosition(x0 + 1.5f * u, y0 + u);
    if (m_btn_options) m_btn_options->setPosition(x0 + 6.5f * u, y0 + u);
    if (m_btn_exit) m_btn_exit->setPosition(x0 + 11.5f * u, y0 + u);
    if (m_btn_share) m_btn_share->setPosition(x0 + 11.5f * u, y0 + u);

    // 5. Presses: arm segments overlap by about 6 %.
    const float L = m_press_arm_len;
    for (int t = 0; t < 2; ++t) {
        scaleNode(m_press_wheels[t].get(), ball);
        for (int k = 0; k < 5; ++k) {
            engine::Node* seg = m_press_arm_segments[t][k].get();
            if (!seg) continue;
            seg->setScale(ball);
            seg->setPosition(0, -0.5f * L * ball - k * L * ball * 0.9377f);
        }
    }

    // 6. Arrow, pads and answer marks.
    scaleNode(m_arrow.get(), ball);
    moveOnto(m_arrow.get(), m_lbl_equals.get());
    scaleNode(m_pads[0].get(), ball);
    scaleNode(m_pads[1].get(), ball);
    for (engine::Node* mark :
         {m_wrong_mark.get(), m_right_mark.get(), m_wrong_mark2.get(), m_right_big.get()}) {
        scaleNode(mark, ui);
        moveOnto(mark, m_lbl_equals.get());
    }

    // 7. Icons on their buttons, the speaker and share icons included: made
    // once at the first unit, they would keep that size after a resize.
    const struct {
        engine::Node* icon;
        const engine::Node* button;
    } icons[] = {
        {m_mode_icons[0].get(), m_btn_mode[0].get()},
        {m_mode_icons[1].get(), m_btn_mode[1].get()},
        {m_mode_icons[2].get(), m_btn_mode[2].get()},
        {m_mode_icons[3].get(), m_btn_mode[3].get()},
        {m_mode_icons[4].get(), m_btn_mode[4].get()},
        {m_options_icon.get(), m_btn_options.get()},
        {m_exit_w2_icon.get(), m_btn_options.get()},
        {m_exit_icon.get(), m_btn_exit.get()},
        {m_kind_digit_icon.get(), m_btn_kind_digit.get()},
        {m_kind_sum_icon.get(), m_btn_kind_sum.get()},
        {m_slower_icon.get(), m_btn_slower.get()},
        {m_faster_icon.get(), m_btn_faster.get()},
        {m_stats_clear_icon.get(), m_btn_stats_clear.get()},
        {m_speaker_icon.get(), m_btn_sound.get()},
        {m_share_icon.get(), m_btn_share.get()},
    };
    for (const auto& ic : icons) {
        scaleNode(ic.icon, ui);
        moveOnto(ic.icon, ic.button);
    }

    // 8. Hint hands, and the promotional banner of shared photos, which
    // must fit the screen it is captured on.
    for (engine::Node* hand : {m_hand_move_flyer.get(), m_hand_touch_flyer.get(),
                               m_hand_touch_icon.get(), m_hand_move_icon.get()})
        scaleNode(hand, ui);
    for (engine::Node* hand : {m_hand_touch_icon.get(), m_hand_move_icon.get()})
        if (hand) hand->setPosition(x0 + 11.5f * u, y0 + 6 * u);
    scaleNode(m_promo_banner.get(), ui * 512 / 227);

    // 9. The ad-strip button and its icons; all zero-sized while m_ad_h is 0.
    const float s = std::min(W / 6, static_cast<float>(m_ad_h));
    const engine::Vec2 strip_pos{W / 2, m_ad_h / 2.0f};
    if (m_btn_ad_strip) {
        m_btn_ad_strip->setContentSize({15 * 171, 3 * 171});
        m_btn_ad_strip->setScale(s / (3 * 171));
        m_btn_ad_strip->setPosition(strip_pos);
    }
    for (int i = 0; i < 3; ++i) {
        engine::Node* icon = m_ad_strip_icons[i].get();
        if (!icon) continue;
        const engine::Size cs = icon->contentSize();
        const float side = std::max(cs.width, cs.height);
        icon->setScale(side > 0 ? s / side : 0.0f);
        icon->setPosition(strip_pos.x + (i - 1) * 1.3f * s, strip_pos.y);
        icon->setVisible(false);
    }

    // 10. Icons that depend on state.
    f_fix_sound_icon();
    f_fix_AdStarStat_icon();

    // 11. Balls and digit buttons.
    for (int r = 0; r < 5; ++r)
        for (int k = 1; k <= 11; ++k) scaleNode(m_ball_sprites[r][k].get(), ball);
    for (int d = 1; d <= 9; ++d) scaleNode(m_btn_digit[d].get(), ball);

    // 12. Labels at the new unit, then the current exercise again; an answer
    // under way keeps its answer.
    const SequenceHold sequence = f_hold_sequence();
    f_refresh_font(true);
    if (m_mode == 4) {
        f_change_mode__update_buttons_anim_pos(true);
        f_mix_N_buttons(true);
    }
    f_new_game(true, false);
    f_resume_sequence(sequence);

    // 13. The three ad labels in the device language.
    if (!m_ad_button_node) return;
    const std::string lang = gp_director ? gp_director->deviceLanguage() : std::string("en");
    const char* text = scene::adLabelText(lang);
    for (int i = 0; i < 3; ++i) {
        if (m_ad_labels[i]) m_ad_labels[i]->removeFromParent();
        // Centred from the start: the text is rendered once, not once more
        // when its alignment changes.
        LabelRef lbl =
            engine::Label::createWithSystemFont(text, "Arial", 100, {}, engine::HAlign::Center);
        m_ad_labels[i] = lbl;
        if (!lbl) continue;
        lbl->setColor({0, 0, 0});
        const engine::Size cs = lbl->contentSize();
        if (i == 0) {
            m_ad_button_node->addChild(lbl, 509);
            lbl->setScale(fitScale(0.75f * W, cs.width, 0.65f * m_ad_h, cs.height, 999.0f));
            lbl->setPosition(strip_pos);
        } else {
            if (m_options_node) m_options_node->addChild(lbl, 30);
            lbl->setScale(fitScale(0.75f * W, cs.width, 0, 0, 999.0f));
            moveOnto(lbl.get(), i == 1 ? m_btn_interstitial.get() : m_btn_video.get());
        }
    }
    f_fit_Options_labels();
}

void HelloWorld::onWindowSizeChanged(int w, int h)
{
    if (w <= 0 || h <= 0) return;
    if (!gp_director || !gp_director->runningScene() || m_stage < 3) return;
    const engine::Size size{static_cast<float>(w), static_cast<float>(h)};
    if (gp_director->frameSize() == size) return;
    gp_director->setFrameSize(size);
    gp_director->setDesignResolution(size, engine::ResolutionPolicy::FixedHeight);
    m_ad_h = 1;
    f_change_screen_elements_position_after_Ad_height_changed();
    f_create_Options_permanent_elements();
    if (m_stats_build_stage >= 99) f_create_Statistics_permanent_elements();
}

void HelloWorld::f_check_ad_height()
{
    const bool quiet = m_anim_step == 0 && m_shown_mode == m_mode &&
                       m_shown_exercise_kind == m_exercise_kind && m_pressed_digit == 0 &&
                       m_pressed_digit_shown == 0;
    if (!quiet) return;
    // The banner is never shown here, so its strip has no height.
    const int target = m_bl_banner_on ? m_ad_default_h : 0;
    if (m_ad_h != target) {
        scene::hideBanner();
        m_ad_h = target;
        f_change_screen_elements_position_after_Ad_height_changed();
    }
    m_ad_h__need_to_update_app_screen = 0;
}
