// OptionsScreen.cpp - the options screen: its permanent elements on a 6 x 8
// grid (close, statistics, interstitial, video and banner-off buttons, and
// the ad-strip button of the play screen), their state-dependent look, the
// opening out of the options icon and the closing back into it, and the
// credits panel that rolls once over the first screen shown.
//
// Every element is made once and only placed again after a size change;
// the screen changes visibility, enabled state and opacity, never the tree.
#include "game/HelloWorld.h"

#include "ads/Plugins.h"
#include "engine/Clock.h"
#include "scene/SceneNodes.h"

#include <algorithm>
#include <utility>

namespace {

constexpr float kButtonSide = 3 * 171;  // content side of a one-cell button
constexpr int64_t kCreditsRollMs = 8000;
// The part of a button a label may cover: clear of the rounded border.
constexpr float kLabelWidthShare = 0.92f, kLabelHeightShare = 0.8f;

engine::Size visibleSize(const HelloWorld& g)
{
    return gp_director ? gp_director->visibleSize() : g.contentSize();
}

void setShown(const NodeRef& n, bool shown)
{
    if (n) n->setVisible(shown);
}

// min(u / width, u / height) of the node's content; 0 for an empty one.
float fitTo(const engine::Node& n, float u)
{
    const engine::Size cs = n.contentSize();
    if (cs.width <= 0 || cs.height <= 0) return 0;
    return std::min(u / cs.width, u / cs.height);
}

// Made once with its image under parent at z; null (and nothing added)
// when the image is missing.
SpriteRef& sprite(SpriteRef& s, const char* image, engine::Node* parent, int z)
{
    if (!s) s = scene::makeSprite(image, parent, z, 1.0f);
    return s;
}

// Fits s to u times factor and centres it at p.
void place(const SpriteRef& s, float u, float factor, Vec2 p)
{
    if (!s) return;
    s->setScale(factor * fitTo(*s, u));
    s->setPosition(p);
}

// A nine-slice button of w x h cells of u, made once under parent at z.
bool button(HelloWorld& g, ButtonRef& b, engine::Node* parent, int z, float w_cells, float u,
            Vec2 p)
{
    if (!b) {
        b = scene::makeButton(g, "b_u.png", "b_s.png", parent, z, 1.0f);
        if (!b) return false;
        b->setScale9Enabled(true);
    }
    b->setContentSize({w_cells * kButtonSide, kButtonSide});
    b->setScale(u / kButtonSide);
    b->setPosition(p);
    return true;
}

}  // namespace

int HelloWorld::f_create_Options_permanent_elements()
{
    const engine::Size vis = visibleSize(*this);
    const float W = vis.width, H = vis.height;
    const float cw = W / 6, ch = H / 8, u = std::min(cw, ch);

    // 1. Root and background.
    if (!m_options_node) {
        m_options_node = engine::Node::create();
        if (!m_options_node) return -1;
        m_options_node->setVisible(false);
        addChild(m_options_node, 5500);
        m_credits_start_ms = 1;  // the credits roll over the first screen shown
        f_prepare_creators_info();
    }
    if (!m_options_back && m_tex_options_back) {
        m_options_back = engine::Sprite::createWithTexture(m_tex_options_back);
        if (!m_options_back) return -1;
        m_options_node->addChild(m_options_back, 1);
    }
    if (m_options_back) {
        const engine::Size cs = m_options_back->contentSize();
        if (cs.width > 0 && cs.height > 0)
            m_options_back->setScale(4 * W / cs.width, 4 * H / cs.height);
        m_options_back->setPosition(W / 2, H / 2);
    }

    // 2. The screen's buttons.
    engine::Node* root = m_options_node.get();
    const struct {
        ButtonRef* b;
        float cells;
        Vec2 p;
    } buttons[] = {
        {&m_btn_opt_close, 1, {W / 2 + 2 * u, 7 * ch}},
        {&m_btn_opt_stats, 1, {W / 2 - 2 * u, 7 * ch}},
        {&m_btn_interstitial, 5, {3 * cw, 5.75f * ch}},
        {&m_btn_video, 5, {3 * cw, 4.5f * ch}},
        {&m_btn_banner_off, 5, {3 * cw, 3.25f * ch}},
    };
    for (const auto& b : buttons)
        if (!button(*this, *b.b, root, 10, b.cells, u, b.p)) return -2;

    // 3. The ad-strip button; the layout moves and shows it.
    if (m_ad_button_node && !button(*this, m_btn_ad_strip, m_ad_button_node.get(), 501, 5, u,
                                    {m_field_origin.x + 6.5f * m_unit, m_unit}))
        return -2;

    // 4. Icons.
    const Vec2 close = m_btn_opt_close->position(), stats = m_btn_opt_stats->position();
    const Vec2 off = m_btn_banner_off->position();
    place(sprite(m_opt_close_icon, "exit_w2.png", root, 20), u, 1, close);
    if (m_opt_close_icon) m_opt_close_icon->setOpacity(120);
    place(sprite(m_opt_stats_icon, "stats.png", root, 20), u, 1, stats);
    for (int k = 0; k < 3; ++k) {
        const Vec2 p{off.x - 1.4f * u + (k - 1) * 0.6f * u, off.y};
        place(sprite(m_banner_off_films[k][0], "film_grey.png", root, 20), u, 0.6f, p);
        place(sprite(m_banner_off_films[k][1], "film.png", root, 20), u, 0.6f, p);
    }
    place(sprite(m_banner_off_arrow, "arrow.png", root, 20), u, 1, off);
    if (m_banner_off_arrow) m_banner_off_arrow->setOpacity(150);
    place(sprite(m_banner_off_banner, "banner_yx_2.png", root, 20), u, 1.8f,
          {off.x + 1.4f * u, off.y});
    if (m_btn_ad_strip) {
        engine::Node* strip = m_ad_button_node.get();
        const Vec2 at = m_btn_ad_strip->position();
        place(sprite(m_ad_strip_icons[0], "interstitial.png", strip, 502), u, 1,
              {at.x - 1.3f * u, at.y});
        place(sprite(m_ad_strip_icons[1], "arrow.png", strip, 502), u, 1, at);
        if (m_ad_strip_icons[1]) m_ad_strip_icons[1]->setOpacity(150);
        place(sprite(m_ad_strip_icons[2], "b/07.png", strip, 502), u, 0.9f,
              {at.x + 1.3f * u, at.y});
    }

    // After a size change: the ad labels follow their buttons, and the
    // layout's refresh must not bring the play controls back over an open screen.
    f_fit_Options_labels();
    if (m_options_state != 0 && m_stats_state == 0) f_hide_play_controls();
    return 0;
}

void HelloWorld::f_fit_Options_labels()
{
    // Three quarters of the screen's width, as wide as the text may go,
    // unless the button is smaller: then the text comes down until it fits,
    // with its words and lines as they are.
    const float W = visibleSize(*this).width;
    const std::pair<LabelRef*, engine::Node*> pairs[] = {
        {&m_ad_labels[1], m_btn_interstitial.get()}, {&m_ad_labels[2], m_btn_video.get()}};
    for (auto [label, button] : pairs) {
        engine::Label* l = label->get();
        if (!l || !button) continue;
        const engine::Size text = l->contentSize(), box = button->contentSize();
        if (text.width <= 0 || text.height <= 0) continue;
        const float fit = std::min(kLabelWidthShare * box.width * button->scaleX() / text.width,
                                   kLabelHeightShare * box.height * button->scaleY() / text.height);
        l->setScale(std::min({0.75f * W / text.width, 999.0f, fit}));
        scene::moveOnto(l, button);
    }
}

void HelloWorld::f_prepare_Options_elements()
{
    const bool recorded = m_stats_recorded != 0;
    if (m_btn_opt_stats) {
        m_btn_opt_stats->setEnabled(recorded);
        m_btn_opt_stats->setOpacity(recorded ? 255 : 100);
    }
    if (m_opt_stats_icon) m_opt_stats_icon->setOpacity(recorded ? 255 : 50);

    const int watched = g_Options__AdVideos_watched_Q;
    if (m_btn_banner_off) m_btn_banner_off->setEnabled(watched > 2);
    for (int k = 0; k < 3; ++k) {
        setShown(m_banner_off_films[k][0], watched <= k);
        setShown(m_banner_off_films[k][1], watched > k);
    }

    if (m_credits_start_ms == 1) f_prepare_creator_font_sz();
}

void HelloWorld::f_hide_play_controls()
{
    for (int k = 0; k < 5; ++k) {
        setShown(m_btn_mode[k], false);
        setShown(m_mode_icons[k], false);
    }
    for (NodeRef n : std::initializer_list<NodeRef>{
             m_btn_tip,          m_btn_kind_digit,  m_kind_digit_icon,  m_btn_kind_sum,
             m_kind_sum_icon,    m_btn_slower,      m_slower_icon,      m_btn_faster,
             m_faster_icon,      m_btn_sound,       m_speaker_icon,     m_btn_share,
             m_share_icon,       m_btn_exit,        m_exit_icon,        m_btn_options,
             m_options_icon,     m_btn_stats_clear, m_stats_clear_icon, m_exit_w2_icon,
             m_ball_node,        m_button_panel,    m_hand_touch_icon,  m_hand_move_icon,
             m_hand_touch_flyer, m_hand_move_flyer})
        setShown(n, false);
}

void HelloWorld::f_btn_Stats_Options_selected()
{
    f_hide_play_controls();
    if (m_options_state == 0) {
        f_prepare_Options_elements();
        setShown(m_options_node, true);
        f_playSound(7010);
        m_options_state = -2;
    } else {
        f_playSound(7020);
        m_options_state = -1;
        plugin::AdPlugin& ads = plugin::AdPlugin::instance();
        if (m_bl_banner_on != 0)
            ads.show("home");
        else
            ads.hide("home");
        setShown(m_ad_area, m_bl_banner_on != 0);
        setShown(m_ad_background, m_bl_banner_on != 0);
    }
    f_new_anim_time(700, 1);  // the screen's own pace: no speed factor while it moves
    f_recount_anim_ratio();
}

void HelloWorld::f_redraw_Options_Node(float)
{
    // The screen grows out of the options icon and shrinks back into it.
    const float p = m_step_ratio, q = m_step_ratio_inv;
    const Vec2 icon = m_options_icon ? m_options_icon->position() : Vec2{};
    if (m_options_node && m_options_state == -2) {
        m_options_node->setScale(p);
        m_options_node->setPosition(icon * q);
    } else if (m_options_node && m_options_state == -1) {
        m_options_node->setScale(q);
        m_options_node->setPosition(icon * p);
        setShown(m_credits_node, false);
    } else if (m_options_state == 1) {
        f_roll_credits();
    }

    if (m_step_ratio <= 0.99f) return;
    if (m_options_state == -2) {
        m_options_state = 1;
        if (m_options_node) {
            m_options_node->setScale(1);
            m_options_node->setPosition(0, 0);
        }
        plugin::AdPlugin::instance().hide("home");
        setShown(m_ad_area, false);
        setShown(m_ad_background, false);
        if (m_credits_start_ms == 1) m_credits_start_ms = engine::Clock::nowMs();
    } else if (m_options_state == -1) {
        setShown(m_ball_node, true);
        m_speed_factor = 1.0f;
        m_options_state = 0;
        setShown(m_options_node, false);
    }

    f_anim_objs_anim_ended(3);
    const bool play = m_options_state == 0;
    for (NodeRef n : {NodeRef(m_button_panel), NodeRef(m_btn_exit), NodeRef(m_exit_icon),
                      NodeRef(m_btn_options), NodeRef(m_options_icon)})
        setShown(n, play);
    setShown(m_hand_touch_icon, play && m_mode < 3);
    setShown(m_hand_move_icon, play && m_mode < 3);
    setShown(m_hand_touch_flyer, false);
    setShown(m_hand_move_flyer, false);
    if (play) f_refresh_screen_after_animation();
}

// ===== credits panel =========================================================
// The panel is kept for credit lines; this game has none, so it rolls empty.
// It exists from scene construction on, armed or not, so opening a screen
// never changes the number of nodes.

void HelloWorld::f_prepare_creators_info()
{
    if (m_credits_node) m_credits_node->removeFromParent();
    m_credits_back.reset();
    m_credits_node = engine::Node::create();
    if (!m_credits_node) return;
    m_credits_node->setVisible(false);
    addChild(m_credits_node, 10000);
    if (m_tex_creators_back) {
        m_credits_back = engine::Sprite::createWithTexture(m_tex_creators_back);
        if (m_credits_back) m_credits_node->addChild(m_credits_back, 1);
    }
    f_prepare_creator_font_sz();
}

void HelloWorld::f_prepare_creator_font_sz()
{
    if (!m_credits_node) return;
    // The background stretches over the screen's width behind the lines.
    const float W = visibleSize(*this).width;
    m_credits_h = 0;  // no credit lines
    if (!m_credits_back) return;
    const engine::Size cs = m_credits_back->contentSize();
    if (cs.width > 0 && cs.height > 0)
        m_credits_back->setScale(W / cs.width, m_credits_h / cs.height);
    m_credits_back->setPosition(W / 2, m_credits_h / 2);
}

void HelloWorld::f_roll_credits()
{
    if (m_credits_start_ms <= 1 || !m_credits_node) return;
    const int64_t t = engine::Clock::nowMs() - m_credits_start_ms;
    if (t >= kCreditsRollMs) {
        f_stop_credits();
        return;
    }
    // From below the bottom edge to above the top edge.
    const float H = visibleSize(*this).height;
    const float y = static_cast<float>(t) / kCreditsRollMs * (H + 2 * m_credits_h) - m_credits_h;
    m_credits_node->setPosition(0, y);
    m_credits_node->setVisible(true);
}
