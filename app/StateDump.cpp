// StateDump.cpp - the table of every field, global and named node handle the
// state dump shows and `set` / `expect` reach.
//
// Adding a field: one line in your folder's block of describeState() below,
// FIELD(m_x) for a field (arrays and records expand by themselves), NODE(m_x)
// for a node handle (arrays too), GLOBAL(g_x) for a global.
#include "app/StateDump.h"

#include "ads/DesktopAds.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Label.h"
#include "share/DesktopSocial.h"
#include "share/WebSocial.h"
#include "stats/Statistics.h"  // the lines of the open statistics screen

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <type_traits>
#include <vector>

namespace app {

namespace {

using nlohmann::json;

// ===== parsing ===============================================================
bool parseInt(const std::string& s, long long& out)
{
    // from_chars takes neither leading blanks nor a '+', and reports overflow, so the value is
    // accepted only when the entire text is a number in range.
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e;
}

bool parseDouble(const std::string& s, double& out)
{
    // Needed because strtod consumes nothing of an empty string, so end would equal the end of the
    // text and the empty value would pass as 0.
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The finite test refuses "inf" and "nan", which strtod accepts, and "1e999", which overflows
    // to infinity.
    return end == s.c_str() + s.size() && std::isfinite(out);
}

bool parseBool(const std::string& s, bool& out)
{
    if (s == "1" || s == "true") return out = true, true;
    if (s == "0" || s == "false") return out = false, true;
    return false;
}

// Takes off one enclosing pair of quotes. A lone quote is kept because of the size test, and ""
// gives the empty string, the way a script can write an empty text.
std::string unquote(const std::string& s)
{
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

// ===== the table =============================================================
struct Entry {
    // The full path is the key: set and expect must spell it exactly like this, indexes included.
    std::string name;  // "m_balls[3][1].start.x"
    bool global = false;
    bool isFloat = false;
    std::function<json()> get;
    // A null function marks the entry as read-only; setState tests for that before calling it.
    std::function<bool(const std::string&)> set;  // false: bad value
};

struct NodeEntry {
    std::string name;  // "m_btn_digit[3]"
    // Not owned. It holds the handle's target at the time the table was built, and may be null.
    engine::Node* node;
};

// The getters and setters hold references into the HelloWorld being described, so a table must not
// outlive it. Each public function builds its own table, uses it and drops it.
class StateTable {
public:
    bool globals = false;  // entries added now are globals
    std::vector<Entry> entries;
    std::vector<NodeEntry> nodes;

    template <class T>
    void field(const std::string& name, T& v)
    {
        // Records are taken apart at compile time by calling field again for each member, until a
        // plain value reaches add. A record's own name therefore gets no entry, only its leaves
        // do.
        if constexpr (std::is_same_v<T, engine::Vec2>) {
            field(name + ".x", v.x);
            field(name + ".y", v.y);
        } else if constexpr (std::is_same_v<T, engine::Size>) {
            field(name + ".width", v.width);
            field(name + ".height", v.height);
        } else if constexpr (std::is_same_v<T, engine::Color3B>) {
            field(name + ".r", v.r);
            field(name + ".g", v.g);
            field(name + ".b", v.b);
        } else if constexpr (std::is_same_v<T, ball_rec>) {
            // A member added to this record shows in the dump only if it gets a line here; nothing
            // finds it by itself.
            field(name + ".start", v.start);
            field(name + ".end", v.end);
            field(name + ".kind", v.kind);
            field(name + ".angle_start", v.angle_start);
            field(name + ".angle_end", v.angle_end);
            field(name + ".exists", v.exists);
            field(name + ".size", v.size);
        } else if constexpr (std::is_same_v<T, HelloWorld::Gift_Box>) {
            field(name + ".from", v.from);
            field(name + ".to", v.to);
            field(name + ".in_flight", v.in_flight);
            field(name + ".start_ms", v.start_ms);
            field(name + ".duration_ms", v.duration_ms);
            field(name + ".wobble_period_ms", v.wobble_period_ms);
            field(name + ".wobble_phase_ms", v.wobble_phase_ms);
            field(name + ".wobble_deg", v.wobble_deg);
        } else if constexpr (std::is_same_v<T, const char*>) {
            // Text behind a pointer has no setter, so it is read-only. A null pointer reads as an
            // empty string.
            add(
                name, false, [&v] { return json(v ? v : ""); }, nullptr);
        } else if constexpr (std::is_same_v<T, bool>) {
            // Must stand before the integral case: bool is an integral type too, and would
            // otherwise be dumped as a number and refuse "true" and "false".
            add(
                name, false, [&v] { return json(v); },
                [&v](const std::string& s) { return parseBool(s, v); });
        } else if constexpr (std::is_floating_point_v<T>) {
            // The true passed here marks the entry as a float, which makes stateMatches compare
            // with a tolerance.
            add(
                name, true, [&v] { return json(v); },
                [&v](const std::string& s) {
                    double d;
                    if (!parseDouble(s, d)) return false;
                    v = static_cast<T>(d);
                    return true;
                });
        } else if constexpr (std::is_integral_v<T>) {
            // Widened to long long so that a character-sized integer is dumped as a number.
            add(
                name, false, [&v] { return json(static_cast<long long>(v)); },
                [&v](const std::string& s) {
                    long long n;
                    if (!parseInt(s, n)) return false;
                    // Without the range test the cast would change the value silently: for an
                    // unsigned 8-bit field, 300 would be stored as 44. A refused value leaves the
                    // field as it was.
                    if (n < static_cast<long long>(std::numeric_limits<T>::min()) ||
                        n > static_cast<long long>(std::numeric_limits<T>::max()))
                        return false;
                    v = static_cast<T>(n);
                    return true;
                });
        } else {
            // The condition depends on T, so it fails only when this branch is really
            // instantiated, that is, for a type with no case above.
            static_assert(sizeof(T) == 0, "add a case for this field type");
        }
    }

    template <class T, size_t N>
    void field(const std::string& name, T (&v)[N])
    {
        // A char array is one text and not N numbers. strnlen stops at N, so an array without a
        // terminator is still read within its bounds.
        if constexpr (std::is_same_v<T, char>) {
            add(
                name, false, [&v] { return json(std::string(v, strnlen(v, N))); },
                [&v](const std::string& s) {
                    std::string t = unquote(s);
                    // Leaves room for the terminator: an array of 8 takes at most 7 bytes. A
                    // longer text is refused whole and not cut.
                    if (t.size() >= N) return false;
                    // Clearing first ends the new text and also removes the tail of a longer old
                    // one.
                    std::memset(v, 0, N);
                    std::memcpy(v, t.data(), t.size());
                    return true;
                });
        } else {
            // Each element goes back through field, so an array of arrays gets names such as
            // x[3][1], and an array of records goes on to the members.
            for (size_t i = 0; i < N; ++i) field(name + "[" + std::to_string(i) + "]", v[i]);
        }
    }

    template <class T>
    void node(const std::string& name, engine::Ref<T>& r)
    {
        // A null handle is listed as well. That is how a known name without a node is told from a
        // wrong name.
        nodes.push_back({name, r.get()});
    }

    template <class T, size_t N>
    void node(const std::string& name, T (&v)[N])
    {
        for (size_t i = 0; i < N; ++i) node(name + "[" + std::to_string(i) + "]", v[i]);
    }

    // A read-only value worked out when read (plug-in state, say).
    void computed(const std::string& name, std::function<json()> get)
    {
        // The function runs on each read, and the null setter makes the value read-only.
        add(name, false, std::move(get), nullptr);
    }
    void node(const std::string& name, engine::Node* n) { nodes.push_back({name, n}); }

private:
    void add(const std::string& name, bool isFloat, std::function<json()> get,
             std::function<bool(const std::string&)> set)
    {
        // The current globals flag is stamped on the entry, so the section depends on where in
        // describeState the call stands.
        entries.push_back({name, globals, isFloat, std::move(get), std::move(set)});
    }
};

// The macro argument becomes both the name and the access, so renaming a member also renames it
// for scripts. The macros expect locals called h and t.
#define FIELD(x) t.field(#x, h.x)
#define NODE(x) t.node(#x, h.x)
// Takes the variable directly and not through h. It does not set the globals flag; the lines
// around it must.
#define GLOBAL(x) t.field(#x, x)

// One line per field, in blocks by the folder that owns the field.
void describeState(HelloWorld& h, StateTable& t)
{
    // ----- game/: the shared fields --------------------------------------
    FIELD(m_stage);
    FIELD(m_preload_step);
    FIELD(m_boxes_to_load);
    FIELD(m_bl_boxes_loaded);
    FIELD(m_progress_ratio);
    FIELD(m_progress_deadline_ms);
    FIELD(m_mode);
    FIELD(m_shown_mode);
    FIELD(m_exercise_kind);
    FIELD(m_shown_exercise_kind);
    FIELD(m_bl_kind_changed);
    FIELD(m_a);
    FIELD(m_b);
    FIELD(m_right_answer);
    FIELD(m_max_sum);
    FIELD(m_chosen_answer);
    FIELD(m_pressed_digit);
    FIELD(m_pressed_digit_shown);
    FIELD(m_tip_shown);
    FIELD(m_ball_offset_x);
    FIELD(m_ball_offset_y);
    FIELD(m_bl_font_each_game);
    FIELD(m_font_index);
    FIELD(m_stats_time_mark);
    FIELD(m_step_start_ms);
    FIELD(m_step_end_ms);
    FIELD(m_step_duration_ms);
    FIELD(m_step_ratio);
    FIELD(m_step_ratio_inv);
    FIELD(m_anim_step);
    FIELD(m_anim_substep);
    FIELD(m_hurry);
    FIELD(m_speed_factor);
    FIELD(m_stats_state);
    FIELD(m_options_state);
    FIELD(m_bl_exit_shown);
    FIELD(m_touch_began);
    FIELD(m_bl_drag_recolor);
    FIELD(m_bl_tap_allowed);
    FIELD(m_drag_distance);
    FIELD(m_drag_threshold);
    FIELD(m_tap_radius_sq);
    FIELD(m_move_drag_ms);
    FIELD(m_touch_bonus_count);
    FIELD(m_move_bonus_count);
    FIELD(m_bl_touch_bonus_spends);
    FIELD(m_bonus_fx_end_ms);
    FIELD(m_bonus_fx_kind);
    FIELD(m_bonus_fx_active);
    FIELD(m_bl_arrow_for_equals);
    FIELD(m_digit_colors);
    FIELD(m_hue);
    FIELD(m_saturation);
    FIELD(m_hue_at_touch);
    FIELD(m_saturation_at_touch);
    FIELD(m_sound_on);
    FIELD(m_sound_group_ids);
    FIELD(m_unit);
    FIELD(m_field_origin);
    FIELD(m_field_top);
    FIELD(m_equation_origin);
    FIELD(m_top_bar);
    FIELD(m_field_bottom_y);
    FIELD(m_line_width);
    FIELD(m_ball_scale);
    FIELD(m_ui_scale);
    FIELD(m_squash_x);
    FIELD(m_ad_h);
    FIELD(m_stats_recorded);
    FIELD(m_answer_count);
    FIELD(m_answer_points);
    FIELD(m_bl_bonuses_unlimited);
    FIELD(m_bl_banner_hidden_always);
    FIELD(m_bl_banner_on);
    FIELD(m_debug_code);
    FIELD(m_code_entered);
    FIELD(m_code_len);
    FIELD(m_bl_debug_overlay);
    // A single line like this can yield many entries, since the array indexes and the record
    // members are all spelled out.
    FIELD(m_balls);
    FIELD(m_slot_recs);
    FIELD(m_pulse_table);
    NODE(m_background_node);
    NODE(m_progress_node);
    NODE(m_progress_center);
    NODE(m_progress_segments);
    NODE(m_btn_mode);
    NODE(m_mode_icons);
    NODE(m_btn_options);
    NODE(m_options_icon);
    NODE(m_btn_exit);
    NODE(m_exit_icon);
    NODE(m_btn_tip);
    NODE(m_btn_kind_digit);
    NODE(m_btn_kind_sum);
    NODE(m_kind_digit_icon);
    NODE(m_kind_sum_icon);
    NODE(m_btn_slower);
    NODE(m_btn_faster);
    NODE(m_slower_icon);
    NODE(m_faster_icon);
    NODE(m_btn_sound);
    NODE(m_speaker_icon);
    NODE(m_btn_share);
    NODE(m_btn_stats_clear);
    NODE(m_btn_digit);
    NODE(m_lbl_digits);
    NODE(m_lbl_a);
    NODE(m_lbl_plus);
    NODE(m_lbl_b);
    NODE(m_lbl_equals);
    NODE(m_lbl_answer);
    NODE(m_lbl_answer_ghost);
    NODE(m_arrow);
    NODE(m_button_panel);

    // ----- app/ -------------------------------------------------------------
    FIELD(m_frame_ms);

    // ----- scene/ -----------------------------------------------------------
    FIELD(m_press_arm_len);
    FIELD(m_digit_scale);
    FIELD(m_ad_h__need_to_update_app_screen);
    NODE(m_equation_node);
    NODE(m_press_wheels);
    NODE(m_press_arms);
    NODE(m_press_arm_segments);
    NODE(m_pads);
    NODE(m_wrong_mark);
    NODE(m_right_mark);
    NODE(m_wrong_mark2);
    NODE(m_right_big);
    NODE(m_icon_spare);
    NODE(m_share_icon);
    NODE(m_stats_clear_icon);
    NODE(m_exit_w2_icon);
    NODE(m_hand_move_flyer);
    NODE(m_hand_touch_flyer);
    NODE(m_hand_touch_icon);
    NODE(m_hand_move_icon);
    NODE(m_no_gifts);
    NODE(m_promo_banner);
    NODE(m_ball_node);
    NODE(m_outline_node);
    NODE(m_ball_sprites);
    NODE(m_ad_area);
    NODE(m_ad_button_node);
    NODE(m_ad_background);
    NODE(m_btn_ad_strip);
    NODE(m_ad_strip_icons);
    NODE(m_ad_labels);
    NODE(m_options_node);
    NODE(m_btn_interstitial);
    NODE(m_btn_video);
    FIELD(m_equation_scale);
    FIELD(m_gifts_to_show);
    FIELD(m_gift_serial);
    FIELD(m_gifts_to_open);
    FIELD(m_boxes_to_throw);
    FIELD(m_bl_fall_active);
    FIELD(m_stats_build_stage);
    FIELD(m_ms_per_point);
    FIELD(m_digit_on_pad);
    // Switched on only around the globals. If it stayed on, the fields after this block would land
    // in the globals section of the dump.
    t.globals = true;
    GLOBAL(g_banner_box_y);
    GLOBAL(g_adBanner_restarted);
    t.globals = false;

    // ----- input/ -----------------------------------------------------------
    NODE(m_btn_opt_close);
    NODE(m_btn_opt_stats);
    NODE(m_btn_banner_off);
    NODE(m_credits_node);
    FIELD(m_credits_start_ms);
    FIELD(m_verdict_start_ms);
    FIELD(m_verdict_duration_ms);
    // ----- anim/ ------------------------------------------------------------
    FIELD(m_box_alpha);
    FIELD(m_frame_alpha);
    FIELD(m_level_from);
    FIELD(m_level);
    FIELD(m_press_wheel_angle);
    FIELD(m_ball_cursor);
    NODE(m_box_nodes);
    NODE(m_frame_node);
    FIELD(m_box_redraws);
    FIELD(m_bl_buttons_at_rest);
    FIELD(m_idle_wave_start_ms);
    FIELD(m_idle_wave_slot_ms);
    FIELD(m_idle_wave_delay_ms);
    FIELD(m_bl_controls_shown);
    FIELD(m_bl_push_event);
    FIELD(m_ball_redraw_frames);
    FIELD(m_bl_show_gift);
    FIELD(m_bl_last_answer_right);
    FIELD(m_bl_verdict_hidden);
    FIELD(m_dog_angle);
    FIELD(m_descent_count);
    FIELD(m_line_landed);
    FIELD(m_press_sound_stage);
    FIELD(m_fall_start_ratio);
    FIELD(m_bl_hit_sound_played);
    FIELD(m_hit_sound_stage);
    FIELD(m_loop_moves);
    // ----- sound/ -----------------------------------------------------------
    FIELD(m_digit_color_sound_turn);
    // ----- stats/ -----------------------------------------------------------
    FIELD(m_stats_table);
    FIELD(m_stats_total_time);
    FIELD(m_stats_total_count);
    FIELD(m_stats_total_right);
    NODE(m_stats_root);
    NODE(m_stats_scroll);
    NODE(m_stats_group_nodes);
    NODE(m_stats_group_backs);
    NODE(m_stats_group_covers);
    NODE(m_stats_group_pods);
    NODE(m_stats_group_buttons);
    // ----- options/ ---------------------------------------------------------
    NODE(m_options_back);
    NODE(m_opt_close_icon);
    NODE(m_opt_stats_icon);
    NODE(m_banner_off_films);
    NODE(m_banner_off_arrow);
    NODE(m_banner_off_banner);
    NODE(m_credits_back);
    FIELD(m_credits_h);
    // ----- gifts/ -----------------------------------------------------------
    FIELD(m_gift_set);
    FIELD(m_gift_offset_right);
    FIELD(m_gift_offset_wrong);
    NODE(m_gift_base_right);
    NODE(m_gift_dog_right);
    NODE(m_gift_base_wrong);
    NODE(m_gift_dog_wrong);
    FIELD(m_gift_box_scales);
    NODE(m_gift_box_sprites);
    FIELD(m_gift_box_recs);
    FIELD(m_next_throw_ms);
    FIELD(m_bl_throw_pending);
    FIELD(m_bl_boxes_flying);
    FIELD(m_fall_start_ms);
    // Dumped as one value under one name, so its parts have no names of their own for set or
    // expect.
    t.computed("m_thrown_boxes", [&h] { return json(h.m_thrown_boxes); });
    t.globals = true;
    GLOBAL(g_bl_gifts_are_falling);
    GLOBAL(g_last_time_gift_for_Ad_given);
    t.globals = false;
    // ----- ads/ -------------------------------------------------------------
    t.globals = true;
    GLOBAL(g_Options__AdVideos_watched_Q);
    GLOBAL(g_Options__AdVideos_watched_response);
    GLOBAL(g_ad_desired_w);
    GLOBAL(g_ad_desired_h);
    GLOBAL(g_banner_init_times);
    // The desktop ad plug-in, when it is the installed one: per unit cached
    // (loading or loaded), available and showing, and its last callbacks.
    for (const std::string& unit : plugin::DesktopAds::units()) {
        // The dots become levels in the dump, giving ad_units, then the unit, then cached,
        // available and showing.
        const std::string at = "ad_units." + unit + ".";
        // The unit name is captured by copy, because the getter runs after the loop variable is
        // gone.
        t.computed(at + "cached", [unit] {
            // Looked up at each read and not kept, so a missing desktop plug-in reads as false.
            auto* a = plugin::DesktopAds::installed();
            return json(a && a->isCached(unit));
        });
        // Asks the general plug-in instance, unlike its neighbours, so it does not depend on the
        // desktop plug-in being installed.
        t.computed(at + "available",
                   [unit] { return json(plugin::AdPlugin::instance().isAvailable(unit)); });
        t.computed(at + "showing", [unit] {
            auto* a = plugin::DesktopAds::installed();
            return json(a && a->isShowing(unit));
        });
    }
    t.computed("ad_last_callbacks", [] {
        auto* a = plugin::DesktopAds::installed();
        return a ? json(a->lastCallbacks()) : json::array();
    });
    // The newest callback on its own, as plain text, because expect cannot match the array above.
    // It is empty before the first callback.
    t.computed("ad_last_callback", [] {
        auto* a = plugin::DesktopAds::installed();
        return json(a && !a->lastCallbacks().empty() ? a->lastCallbacks().back() : "");
    });
    t.globals = false;
    {
        auto* a = plugin::DesktopAds::installed();
        // Registered even without the plug-in, with a null node, so scripts naming it are told
        // that it does not exist and not that the name is unknown.
        t.node("ad_clip_close", a ? a->closeButton() : nullptr);
    }
    // ----- share/ -----------------------------------------------------------
    FIELD(m_share_sign_kind);
    FIELD(m_share_sign_start_ms);
    FIELD(m_share_shake_offset);
    NODE(m_share_sign_picture);
    t.globals = true;
    // Filed under globals although it is read through h. Without m_fb_photo it reads as 0, and the
    // photo path below as an empty string.
    t.computed("share.busy", [&h] { return json(h.m_fb_photo ? h.m_fb_photo->m_bl_busy : 0); });
    t.computed("share.photo_path",
               [&h] { return json(h.m_fb_photo ? h.m_fb_photo->m_photo_path : ""); });
    t.computed("share.last_saved_path", [] {
        auto* s = plugin::DesktopSocial::installed();
        return json(s ? s->lastSavedPath() : "");
    });
    t.computed("share.logged_in",
               [] { return json(plugin::SocialPlugin::instance().isLoggedIn()); });
    t.computed("social_last_callbacks", [] {
        // The desktop plug-in is asked first and the web one only if that is not installed; with
        // neither, the value is an empty array.
        if (auto* s = plugin::DesktopSocial::installed()) return json(s->lastCallbacks());
        if (auto* s = plugin::WebSocial::installed()) return json(s->lastCallbacks());
        return json::array();
    });
    t.globals = false;

    // ----- globals ----------------------------------------------------------
    t.globals = true;
    // Invariants::check reads this too, and leaves out its later checks while it is not 0.
    GLOBAL(g_exiting);
    GLOBAL(g_f_animation__is_free);
    GLOBAL(g_bl_bonus_from_equal);
    GLOBAL(g_ratio_w);
    GLOBAL(g_ratio_h);
    // A global in spite of its m_ prefix, so it needs GLOBAL; FIELD would look for it inside h.
    GLOBAL(m_ad_default_h);
    GLOBAL(g_p_ad_inter_sz);
    GLOBAL(g__Ad_shown_times);
}

#undef FIELD
#undef NODE
#undef GLOBAL

// "m_balls[3][1].start.x" -> "/m_balls/3/1/start/x"
json::json_pointer pointerOf(const std::string& name)
{
    std::string p = "/";
    for (char c : name) {
        // Both separators open a new level and the closing bracket is dropped, so "]." yields one
        // slash and no empty level.
        if (c == '[' || c == '.')
            p += '/';
        else if (c != ']')
            p += c;
    }
    return json::json_pointer(p);
}

// Window points from the top-left, as touches and screenshots count them.
engine::Vec2 toWindow(engine::Vec2 world)
{
    const engine::Director* d = engine::Director::getInstance();
    // Without a director the point is returned unconverted.
    return d ? d->toWindowPoint(world) : world;
}

// The box of n's content on the window, in window points from the top-left.
json boxOf(const engine::Node* n)
{
    const engine::Rect r = screenBox(n);
    // Edges and not sizes: a box at 10, 20 of 30 by 40 gives right 40 and bottom 60.
    return {{"left", r.origin.x},
            {"top", r.origin.y},
            {"right", r.origin.x + r.size.width},
            {"bottom", r.origin.y + r.size.height}};
}

json describeNode(engine::Node* n)
{
    json j;
    j["exists"] = n != nullptr;
    // A missing node has the single property exists; stateValue supplies null for the others.
    if (!n) return j;
    const engine::Vec2 p = toWindow(n->worldPosition());
    j["visible"] = isShownOnScreen(n);
    j["x"] = p.x;
    j["y"] = p.y;
    j["scale"] = n->scaleX();
    j["scale_y"] = n->scaleY();
    j["rotation"] = n->rotation();
    j["opacity"] = n->opacity();
    const engine::Rect box = screenBox(n);
    // The box comes from the transformed corners, so it can differ from x and y, which give the
    // node's own position.
    j["left"] = box.origin.x;
    j["top"] = box.origin.y;
    j["width"] = box.size.width;
    j["height"] = box.size.height;
    // Only labels have a text, so the key is absent on other nodes.
    if (auto* label = dynamic_cast<engine::Label*>(n)) j["text"] = label->string();
    return j;
}

// Exact match, first hit. The result points into the table, so it is valid only while that table
// lives and gets no new nodes.
const NodeEntry* findNode(const StateTable& t, const std::string& name)
{
    for (const auto& n : t.nodes)
        if (n.name == name) return &n;
    return nullptr;
}

const Entry* findEntry(const StateTable& t, const std::string& name)
{
    for (const auto& e : t.entries)
        if (e.name == name) return &e;
    return nullptr;
}

}  // namespace

// ===== public ================================================================
bool isShownOnScreen(const engine::Node* n)
{
    // Shown means that the node and all its ancestors are visible and that the topmost one is the
    // running scene. A detached subtree fails the last test. Neither opacity nor the window's
    // edges are considered, so a node outside the window can count as shown.
    if (!n) return false;
    const engine::Director* d = engine::Director::getInstance();
    const engine::Node* root = n;
    for (const engine::Node* p = n; p; p = p->parent()) {
        if (!p->isVisible()) return false;
        root = p;
    }
    return d && root == d->runningScene();
}

// The smallest upright box around the four transformed corners. All four are needed because
// rotation can make any of them the outermost: a square of 100 window points turned by 45 degrees
// gives a box of about 141 by 141. The node must not be null.
engine::Rect screenBox(const engine::Node* n)
{
    const engine::Size cs = n->contentSize();
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool first = true;
    for (engine::Vec2 corner :
         {engine::Vec2{0, 0}, {cs.width, 0}, {0, cs.height}, {cs.width, cs.height}}) {
        const engine::Vec2 p = toWindow(n->convertToWorldSpace(corner));
        // The first corner sets all four limits. Starting from 0 instead would stretch the box to
        // the window's origin.
        x0 = first ? p.x : std::min(x0, p.x);
        y0 = first ? p.y : std::min(y0, p.y);
        x1 = first ? p.x : std::max(x1, p.x);
        y1 = first ? p.y : std::max(y1, p.y);
        first = false;
    }
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

engine::Vec2 screenCentre(const engine::Node* n)
{
    const engine::Size cs = n->contentSize();
    // The middle is taken in the node's own space and then transformed, so it stays on the content
    // whatever the node's anchor, scale or rotation. Named touches land here.
    return toWindow(n->convertToWorldSpace({cs.width / 2, cs.height / 2}));
}

nlohmann::json stateDump(HelloWorld& h)
{
    StateTable t;
    describeState(h, t);
    // The three sections are created up front, so each is an object even when nothing is put in
    // it.
    json j = {{"fields", json::object()}, {"globals", json::object()}, {"nodes", json::object()}};
    // The JSON pointer creates missing levels as it goes: an all-digit step makes an array and
    // other steps make objects. Entries come in index order, so the arrays fill from 0.
    for (const auto& e : t.entries) j[e.global ? "globals" : "fields"][pointerOf(e.name)] = e.get();
    // Nodes stay flat: "m_btn_digit[3]" is one key here, not an array element.
    for (const auto& n : t.nodes) j["nodes"][n.name] = describeNode(n.node);
    if (const engine::Director* d = engine::Director::getInstance()) {
        // In pixels, whereas the node positions and boxes are in window points, so the two may
        // differ in scale.
        const engine::Size px = d->windowSizeInPixels();
        j["window"] = {
            {"width", px.width}, {"height", px.height}, {"fullscreen", d->isFullscreen()}};
    }
    j["resource_root"] = engine::Files::resourceRoot();
    j["voice"] = json::array();  // every clip the game asked to say, in order
    for (const HelloWorld::Voice_Clip& c : h.m_voice_said)
        j["voice"].push_back({{"clip", c.clip}, {"ms", c.ms}});
    // The statistics key is present only while h.m_p_statistics is set, so a reader must allow for
    // its absence.
    if (const Statistics* st = h.m_p_statistics) {
        json lines = json::array();
        json boxes = json::array();
        for (int i = 0; i < st->line_count; ++i) {
            lines.push_back(st->lineTexts(i));
            json cells = json::array();
            // A missing label is written as null and not skipped, so a cell's place in boxes stays
            // the same as in lineLabels.
            for (const engine::Label* l : st->lineLabels(i)) cells.push_back(l ? boxOf(l) : json());
            boxes.push_back(cells);
        }
        j["statistics"] = {
            {"lines", lines},
            {"boxes", boxes},
            {"group_count", st->group_count},
            {"group_open", std::vector<int>(st->group_open, st->group_open + st->group_count)},
            {"animating_group", st->animating_group}};
    }
    return j;
}

StateValue stateValue(HelloWorld& h, const std::string& name)
{
    StateTable t;
    describeState(h, t);
    // Fields and computed values win over node properties, so a dotted name like "share.busy" is
    // found here before any split is tried.
    if (const Entry* e = findEntry(t, name)) return {true, e->isFloat, e->get()};
    // Split at the last dot: "m_btn_digit[3].x" becomes node "m_btn_digit[3]" and property "x". A
    // node's bare name has no value of its own.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    const NodeEntry* n = findNode(t, name.substr(0, dot));
    if (!n) return {};
    const std::string prop = name.substr(dot + 1);
    const json node = describeNode(n->node);
    // The exists property is answered here even for a null node, which is why the list below does
    // not hold it.
    if (node.contains(prop)) return {true, node[prop].is_number_float(), node[prop]};
    // Properties of a node that does not exist (or a label's text on a sprite) read as null.
    static const char* const kProps[] = {"visible", "x",    "y",   "scale", "scale_y", "rotation",
                                         "opacity", "left", "top", "width", "height",  "text"};
    // Found with a null value, so a script can write "expect m_btn_tip.x null", while a misspelt
    // property still falls through to not found.
    for (const char* p : kProps)
        if (prop == p) return {true, false, nullptr};
    return {};
}

bool stateMatches(const StateValue& v, const std::string& text)
{
    if (!v.found) return false;
    const json& j = v.value;
    // The type held decides how the text is read, so a true value matches both "1" and "true".
    if (j.is_boolean()) {
        bool b;
        return parseBool(text, b) && b == j.get<bool>();
    }
    if (v.isFloat || j.is_number_float()) {
        double d;
        // The tolerance absorbs float rounding: a field holding 0.5 matches 0.50005 but not
        // 0.5002. A NaN matches nothing, since comparisons with it are false.
        return j.is_number() && parseDouble(text, d) && std::fabs(d - j.get<double>()) <= 1e-4;
    }
    // Integers must match exactly, and the text must be an integer itself: 3 does not match "3.0".
    if (j.is_number_integer()) {
        long long n;
        return parseInt(text, n) && n == j.get<long long>();
    }
    // Quotes around the expected text are optional, as they are when setting a char array.
    if (j.is_string()) return unquote(text) == j.get<std::string>();
    if (j.is_null()) return text == "null";
    // Arrays and objects match no text; they can be dumped but not expected.
    return false;
}

SetResult setState(HelloWorld& h, const std::string& name, const std::string& text)
{
    StateTable t;
    describeState(h, t);
    if (const Entry* e = findEntry(t, name)) {
        // Tested before the text is parsed, so a read-only field is reported as such whatever the
        // value.
        if (!e->set) return SetResult::ReadOnly;
        return e->set(text) ? SetResult::Ok : SetResult::BadValue;
    }
    // The name is no entry, but it may still be a node property. Those can be read and not set, so
    // they count as read-only and not as unknown.
    return stateValue(h, name).found ? SetResult::ReadOnly : SetResult::UnknownField;
}

engine::Node* namedNode(HelloWorld& h, const std::string& name, bool* known)
{
    StateTable t;
    describeState(h, t);
    const NodeEntry* n = findNode(t, name);
    // Separates the two meanings of a null result: known is true for a listed handle without a
    // node and false for a name not in the table. The caller may pass null if it does not care.
    if (known) *known = n != nullptr;
    // The pointer is the node itself and not part of the table, so it stays usable after t is
    // destroyed, for as long as the node lives.
    return n ? n->node : nullptr;
}

}  // namespace app
