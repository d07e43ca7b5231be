// HelloWorld.h - the one game layer: all game state and every game method.
//
// The game keeps all of its state in this object and a few globals; the
// methods are spread over the subsystem folders (scene/, input/, anim/,
// sound/, stats/, options/, gifts/, ads/, share/, app/), each file saying
// at its top which behaviour lives there. Fields start zero-filled (see
// createScene); the constructor sets only the containers and tables below.
//
// Sections (search for "// ====="): frame, exercise, timeline, screens,
// touch, colours, sound, layout, statistics, standing settings, debug,
// records, nodes, then one section per subsystem for fields only it uses.
#pragma once

#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class Statistics;
class IMListener_AdMob;
class Cmake_fb_photo;

using NodeRef = engine::Ref<engine::Node>;
using SpriteRef = engine::Ref<engine::Sprite>;
using LabelRef = engine::Ref<engine::Label>;
using ButtonRef = engine::Ref<engine::Button>;
using DrawNodeRef = engine::Ref<engine::DrawNode>;
using ScrollViewRef = engine::Ref<engine::ScrollView>;
using TextureRef = engine::Ref<engine::Texture>;
using engine::Color3B;
using engine::Vec2;

// One ball slot or animation object.
struct ball_rec {
    Vec2 start, end;                     // start and end point
    int kind = 0;                        // sprite row / object kind
    float angle_start = 0, angle_end = 0; // degrees
    bool exists = false;
    engine::Size size{1, 1};
};

class HelloWorld : public engine::Layer {
public:
    // One gift picture of the gift catalogue.
    struct Gift_Obj {
        int serial{};     // creation order; 0: not created, or already shown as new
        int weight{70};   // percent of the draws that hit it which accept it
        int group{};
        SpriteRef picture{};
    };

    // Creates the scene with the one layer; null when that fails.
    static engine::Ref<engine::Scene> createScene();
    ~HelloWorld() override;
    bool init() override;
    virtual void onKeyReleased(int key);

    // ===== frame (app/) ======================================================
    void f_animation(float dt);
    void f_refresh_progress_bar();
    void f_progress_bar__count_Ratio_from_Step__Start();
    void f_progress_bar__count_Ratio_from_Step();
    void f_progress_bar__count_Ratio_from_Step__End();
    void menuCloseCallback();

    int m_stage{};
    int m_preload_step{};
    int m_boxes_to_load{};
    uint8_t m_bl_boxes_loaded{};
    float m_progress_ratio{};
    int64_t m_progress_deadline_ms{};
    DrawNodeRef m_background_node{};
    NodeRef m_progress_node{};
    SpriteRef m_progress_center{};
    SpriteRef m_progress_segments[10]{};

    // ===== scene construction and layout (scene/) ===========================
    bool init2();
    // init2 in its parts, in order (false: construction stopped there); the
    // browser builds one part a frame, the desktop all in one.
    static constexpr int kInit2Parts = 6;
    bool init2_part(int part);
    bool f_init2_state_and_listeners();  // steps 1 to 7
    bool f_init2_equation_and_panel();   // step 8
    bool f_init2_permanent_nodes();      // step 9
    bool f_init2_progress_and_balls();   // step 9, the rest
    bool f_init2_first_exercise();       // steps 10 and 11
    bool f_init2_standing_state();       // steps 12 and 13
    void f_change_screen_elements_position_after_Ad_height_changed();
    void onWindowSizeChanged(int w, int h);  // the window-size handler
    void f_check_ad_height();                // the per-frame ad-height check

    // ===== exercise (game/) ==================================================
    void f_new_game(bool keep_numbers, bool make_sum);

    int m_mode{};
    int m_shown_mode{};
    int m_exercise_kind{};
    int m_shown_exercise_kind{};
    int m_bl_kind_changed{};
    int m_a{}, m_b{};
    int m_right_answer{};
    int m_max_sum{};
    int m_chosen_answer{};
    int m_pressed_digit{};
    int m_pressed_digit_shown{};
    uint8_t m_tip_shown{};
    float m_ball_offset_x[16]{}, m_ball_offset_y[16]{};
    uint8_t m_bl_font_each_game{};
    int m_font_index{};
    int64_t m_stats_time_mark{};

    // ===== timeline (anim/) =================================================
    int64_t m_step_start_ms{}, m_step_end_ms{}, m_step_duration_ms{};
    float m_step_ratio{}, m_step_ratio_inv{};
    int m_anim_step{}, m_anim_substep{};
    int m_hurry{};
    float m_speed_factor{};

    // ===== screens ===========================================================
    int m_stats_state{};
    int m_options_state{};
    uint8_t m_bl_exit_shown{};

    // ===== touch and hint bonuses ===========================================
    uint8_t m_touch_began{};
    int m_bl_drag_recolor{};
    int m_bl_tap_allowed{};
    float m_drag_distance{};
    float m_drag_threshold{};
    float m_tap_radius_sq{};
    int64_t m_move_drag_ms{};
    int m_touch_bonus_count{}, m_move_bonus_count{};
    int m_bl_touch_bonus_spends{};
    int64_t m_bonus_fx_end_ms{};
    int m_bonus_fx_kind{};
    int m_bonus_fx_active{};
    uint8_t m_bl_arrow_for_equals{};

    // ===== colours ===========================================================
    Color3B m_digit_colors[10]{};
    int m_hue{}, m_saturation{};
    int m_hue_at_touch{}, m_saturation_at_touch{};

    // ===== sound (sound/) ===================================================
    int m_sound_on{};
    int m_sound_group_ids[50]{};

    // ===== layout ============================================================
    float m_unit{};
    Vec2 m_field_origin{}, m_field_top{};
    Vec2 m_equation_origin{}, m_top_bar{};
    int m_field_bottom_y{};
    int m_line_width{};
    float m_ball_scale{}, m_ui_scale{}, m_squash_x{};
    int m_ad_h{};

    // ===== statistics (stats/) ==============================================
    int m_stats_recorded{};
    int m_answer_count{};
    int m_answer_points{};

    // ===== standing settings ================================================
    uint8_t m_bl_bonuses_unlimited{};
    uint8_t m_bl_banner_hidden_always{};
    int m_bl_banner_on{};

    // ===== debug code entry =================================================
    char m_debug_code[11]{};
    char m_code_entered[11]{};
    int m_code_len{};
    uint8_t m_bl_debug_overlay{};

    // ===== record arrays and tables =========================================
    ball_rec m_balls[4][12]{};   // row 3 is m_anim_objs
    ball_rec m_slot_recs[72]{};  // 1..9 digit slots, 10 digit flight, 12..68 gift boxes
    ball_rec* m_anim_objs() { return m_balls[3]; }
    ball_rec* m_digit_slots() { return m_slot_recs; }  // index 1..9
    ball_rec& m_digit_flight() { return m_slot_recs[10]; }
    ball_rec* m_gift_boxes() { return m_slot_recs + 11; }  // index 1..57
    int m_pulse_table[512]{};
    TextureRef m_tex_options_back{}, m_tex_gradient{}, m_tex_stats_back{}, m_tex_creators_back{};

    // ===== shared node handles ==============================================
    ButtonRef m_btn_mode[5]{};
    SpriteRef m_mode_icons[5]{};
    ButtonRef m_btn_options{};
    SpriteRef m_options_icon{};
    ButtonRef m_btn_exit{};
    SpriteRef m_exit_icon{};
    ButtonRef m_btn_tip{};
    ButtonRef m_btn_kind_digit{}, m_btn_kind_sum{};
    SpriteRef m_kind_digit_icon{}, m_kind_sum_icon{};
    ButtonRef m_btn_slower{}, m_btn_faster{};
    SpriteRef m_slower_icon{}, m_faster_icon{};
    ButtonRef m_btn_sound{};
    SpriteRef m_speaker_icon{};
    ButtonRef m_btn_share{};
    ButtonRef m_btn_stats_clear{};
    ButtonRef m_btn_digit[10]{};  // 1..9
    LabelRef m_lbl_digits[10]{};  // 1..9
    LabelRef m_lbl_a{}, m_lbl_plus{}, m_lbl_b{}, m_lbl_equals{}, m_lbl_answer{}, m_lbl_answer_ghost{};
    SpriteRef m_arrow{};
    NodeRef m_button_panel{};
    Cmake_fb_photo* m_fb_photo{};

    // ===== input (input/) ===================================================
    void menuButtonCallback(engine::Button* sender, int event);
    void onTouchesBegan(const std::vector<engine::Touch>& touches);
    void onTouchesMoved(const std::vector<engine::Touch>& touches);
    void onTouchesEnded(const std::vector<engine::Touch>& touches);
    void onTouchesCancelled(const std::vector<engine::Touch>& touches);
    void f_fix_Mode_buttons();
    void f_change_mode__update_buttons_anim_pos(bool force);
    void f_btn_Hint_selected();
    void f_finger_moved();

    // ===== animation and drawing (anim/) ====================================
    void f_new_anim_time(int duration_ms, int allow_speed = 0);
    bool f_anim_objs_anim_ended(int row = 3);
    void f_anim_objs_anim_Make_reverse();
    void f_recount_anim_ratio();
    void f_redraw_boxes_Triangle(float dt, bool redraw_background, bool redraw_boxes,
                                 bool place_digits);
    void f_redraw_balls();
    void f_redraw_Pad();
    void f_refresh_balls_positions();
    void f_refresh_balls_positions_for_anim_obj_3();
    void f_change_blocks_colors(bool at_random, float d_hue = 0, float d_sat = 0);
    int f_refresh_font(bool force);
    void f_refresh_equation_positions();
    void f_refresh_screen_after_animation();
    void f_mix_N_buttons(bool refresh);
    void f_hide_all_answers_animation();
    void f_show_right_answer_scr();
    void f_show_right_answer_scr_first();
    void f_show_wrong_answer_scr();
    void f_show_wrong_answer_scr_first();
    void f_Color_Change_bonus_plus(bool generous);
    void f_change_sprite_icon_hand___opacity();

    // ===== sound (sound/) ===================================================
    void f_playSound(int id);
    void f_stop_Sound_group(int group);
    void f_playModeChangeSound();
    void f_preloadSounds();
    void f_fix_sound_icon();

    // ===== statistics (stats/) ==============================================
    void f_update_Statistics(bool abandoned);
    void f_clean_Statistics();
    void f_btn_Stats_selected();
    int f_prepare_Statistics();                     // 0, or -1 with nothing to show
    int f_create_Statistics_permanent_elements();  // 0, or -1 / -2 when a node failed
    void f_redraw_Statistic_Node(float dt);

    // ===== options (options/) ===============================================
    void f_btn_Stats_Options_selected();
    int f_create_Options_permanent_elements();  // 0, -1 root or background, -2 a button
    void f_prepare_Options_elements();
    void f_redraw_Options_Node(float dt);
    void f_fix_speed_buttons();
    void f_refresh__on_banner_button__visibility();
    void f_prepare_creator_font_sz();
    void f_prepare_creators_info();

    // ===== gifts (gifts/) ===================================================
    void f_gifts_array_init();
    void f_gifts_choose(int which);
    void f_gift_open();
    void f_gifts_hide_all();
    void f_start_falling_gifts_box_animation();
    void f_start_throwing_gifts_box_animation();
    void f_stop_gifts_box_animation();

    // ===== advertising (ads/) ===============================================
    void f_fix_AdStarStat_icon();

    // ===== per-frame pieces the frame loop calls, in its order ==============
    void f_debug_overlay_frame();       // ads/: debug lines into the digit labels
    bool f_ad_reward_frame();           // ads/: applies a pending rewarded-video result; true if one was
    void f_timeline_frame();            // anim/: finish-now rule, then the step ratios
    void f_bonus_fx_frame();            // anim/: the hint-bonus effect
    void f_sequence_frame(float dt);    // anim/: the step sequence of the shown mode
    void f_gift_boxes_frame(float dt);  // gifts/: falling and thrown gift boxes
    void f_share_exit_rule();           // input/: share button or exit button
    void f_idle_frame(float dt);        // anim/: preview, idle wave, transitions

    // Subsystem-private fields follow, one block per folder; add yours in
    // your own block.

    // ----- app/ -----
    int64_t m_frame_ms{};  // the clock read once at the start of each frame (ms)
    // ----- scene/ -----
    NodeRef m_equation_node{};                // parent of the equation and digit labels
    SpriteRef m_press_wheels[2]{};            // "flower.png"
    NodeRef m_press_arms[2]{};                // arm containers
    SpriteRef m_press_arm_segments[2][5]{};   // 0 "tree_head.png", 1..4 "tree.png"
    float m_press_arm_len{};                  // image height of one arm segment
    SpriteRef m_pads[2]{};                    // "pad1.png", "pad2.png"
    SpriteRef m_wrong_mark{}, m_right_mark{}; // answer marks on the "="
    SpriteRef m_wrong_mark2{}, m_right_big{};
    SpriteRef m_icon_spare{};                 // slot 7 of the icon row
    SpriteRef m_share_icon{};
    SpriteRef m_stats_clear_icon{};
    SpriteRef m_exit_w2_icon{};
    SpriteRef m_hand_move_flyer{}, m_hand_touch_flyer{};
    SpriteRef m_hand_touch_icon{}, m_hand_move_icon{};
    SpriteRef m_no_gifts{};
    SpriteRef m_promo_banner{};
    NodeRef m_ball_node{};                    // parent of the ball sprites (rows 2..4)
    NodeRef m_outline_node{};                 // parent of the outline sprites (rows 0, 1)
    SpriteRef m_ball_sprites[5][12]{};        // [row][1..11]
    float m_digit_scale{};                    // "=" of the digit font is 3 units at this scale
    float m_equation_scale{};                 // "=" of the equation font is 2 units at this scale
    int m_ad_h__need_to_update_app_screen{};  // measured banner height (debug overlay)
    // Ad strip (drawn by the box-triangle drawing, sized by the layout).
    NodeRef m_ad_area{};
    NodeRef m_ad_button_node{};
    DrawNodeRef m_ad_background{};
    ButtonRef m_btn_ad_strip{};
    SpriteRef m_ad_strip_icons[3]{};          // left, centre, right on the ad-strip button
    LabelRef m_ad_labels[3]{};                // 0 ad strip, 1 interstitial, 2 video
    // The icon row 0..13 (mode icons, options, exit, spare, kinds, speeds,
    // speaker, share); a null handle for indexes outside it.
    SpriteRef& m_icon_row(int index)
    {
        static SpriteRef none;
        switch (index) {
        case 0: case 1: case 2: case 3: case 4: return m_mode_icons[index];
        case 5: return m_options_icon;
        case 6: return m_exit_icon;
        case 7: return m_icon_spare;
        case 8: return m_kind_digit_icon;
        case 9: return m_kind_sum_icon;
        case 10: return m_slower_icon;
        case 11: return m_faster_icon;
        case 12: return m_speaker_icon;
        case 13: return m_share_icon;
        default: none.reset(); return none;
        }
    }
    // ----- input/ -----
    // Pieces of the button dispatch.
    void f_choose_digit(int digit);
    void f_dispatch_button(engine::Button* sender);
    void f_btn_tip();
    void f_btn_banner_off();
    void f_stop_credits();
    void f_change_speed(bool slower);  // keeps a running step's progress
    void f_shuffle_digit_slots();      // mode 4: swaps the end positions
    ButtonRef f_button_for_key(int key);  // the digit button a number key holds; null for others
    // ----- anim/ -----
    // Play-field drawing.
    uint8_t m_box_alpha{};              // boxes: 255 in modes 0..2, 0 in 3 and 4
    uint8_t m_frame_alpha{};            // frame polygons: 255 in modes 0 and 1, else 0
    int m_level_from{}, m_level{};      // pad level (units 1..9) at step start and end
    float m_press_wheel_angle[2]{};     // degrees
    int m_ball_cursor{};                // ball a sequence works on
    DrawNodeRef m_box_nodes[9]{};       // one per triangle row (z 11..19)
    DrawNodeRef m_frame_node{};         // shaft walls (z 5)
    int m_box_redraws{};                // times the box nodes were redrawn
    // What the box nodes show, apart from their opacity.
    struct BoxLook {
        Color3B colors[10]{};
        int pressed{};
        float collapse{};               // 1 staircase, 0 one row (mode 2)
        float unit{};
        Vec2 origin{};
        int line_width{};
        bool operator==(const BoxLook&) const = default;
    };
    BoxLook m_box_look{};
    bool m_bl_box_look_valid{};
    void f_place_presses(float dt, float level);  // wheels and arms for the mode
    void f_stop_scene_sounds();                   // the sounds of groups 0..24
    // Idle frames and transitions.
    uint8_t m_bl_buttons_at_rest{};     // 1: idle frames put the buttons back to rest
    int64_t m_idle_wave_start_ms{};     // start of this idle-wave period
    int m_idle_wave_slot_ms{};          // one button's swell (700)
    int m_idle_wave_delay_ms{};         // quiet time before the wave (3000)
    int m_bl_controls_shown{};          // 0 once a transition hid the controls
    void f_idle_wave(int64_t now);                 // the buttons swell one after another
    void f_transition_frame(float dt, int64_t now);  // one frame of a mode or kind change
    // Answer sequences and the verdict of modes 3 and 4.
    float m_ms_per_point{};
    int m_digit_on_pad{};
    int64_t m_verdict_start_ms{}, m_verdict_duration_ms{};
    // The sequence of the shown mode, one frame each (anim/Sequence.cpp
    // dispatches): a mode's frame sees m_anim_step -1 for its own start,
    // then runs its step table until it hands over to the answer screen.
    void f_sequence_start();            // the start frame shared by every mode
    void f_mode0_frame(float dt);       // anim/Mode0.cpp
    void f_mode1_frame(float dt);       // anim/Mode1.cpp
    void f_mode2_frame(float dt);       // anim/Mode2.cpp
    void f_verdict_frame(float dt);     // modes 3 and 4: the verdict mark
    void f_answer_screen_frame(float dt);  // steps 10098 and 10099
    void f_fly_up_objects();            // one move of the fly-up loop (modes 0 and 1)

    // -- mode 0 and the answer screens (Mode0.cpp, AnswerScreens.cpp) --
    uint8_t m_bl_push_event{};          // the running push made the digit fall or turned back
    int m_ball_redraw_frames{};         // frames the balls are still redrawn after a screen
    int m_bl_show_gift{};               // the open answer screen shows the dog
    uint8_t m_bl_last_answer_right{};   // modes 3 and 4: the verdict on screen
    uint8_t m_bl_verdict_hidden{1};     // modes 3 and 4: 1 once the verdict mark is cleared
    float m_dog_angle{};                // last wag angle set (the wag only dies down after 15.5 s)
    void f_open_answer_screen(bool right);  // from a sequence's last step: the 20 s screen
    void f_dress_the_dog(int which);    // the gifts on the dog of an opening screen
    void f_verdict_mark_frame();        // every play-field frame: the mark of modes 3 and 4
    void f_place_answer_marks();        // the small and large marks onto the "="
    void f_hide_controls();             // while the scene moves: every button down but exit
    // A new layout while an answer is under way (a turn of the phone, a
    // window drag) keeps that answer: the sequence starts again from its
    // first step at the new size; an open answer screen stays open.
    struct SequenceHold {
        int step = 0;  // m_anim_step when the layout began; 0: nothing ran
        int answer = 0, pressed = 0, hurry = 0;
        int64_t start_ms = 0, duration_ms = 0;
    };
    int m_answer_given{}, m_pressed_given{};  // the answer as given, at its start frame
    SequenceHold f_hold_sequence() const;
    void f_resume_sequence(const SequenceHold& hold);
    // Mode 0's steps.
    void f_mode0_start();               // the frame the answer was chosen on
    void f_mode0_step();                // the case of the step that has ended
    void f_mode0_ball_loop();           // step 3: drop, fall, push, next ball
    void f_mode0_running();             // while a push runs: the digit falls or it turns back
    void f_mode0_fly_up();              // step 5
    void f_mode0_grey_turn();           // step 6
    void f_mode0_draw(float dt);        // every frame of a running step
    int f_mode0_ms(int normal, int hurried) const;
    void f_send_ball_home(int k);       // coloured sprite of ball k onto its outline
    void f_color_digit(int d);          // digit label d in its own colour
    void f_show_answer_digit();         // the "?" shows the digit that flew in
    Vec2 f_digit_label_pos(int n);

    // -- modes 1 and 2 (Mode1.cpp, Mode2.cpp) --
    int m_descent_count{};          // one-unit descents towards the top line; -1 at the start
    int m_line_landed[3]{};         // 1 while the landing sound of line 0, 1, 2 is due
    int m_press_sound_stage{};      // mode 1: 1 squeeze sound played, 2 falling digit's too
    float m_fall_start_ratio{};     // mode 1: ratio of step 10 at which the digit began to fall
    uint8_t m_bl_hit_sound_played{};  // mode 1: the balls' hit (1053) of this fall sounded
    int m_hit_sound_stage{};        // mode 2: 5 once the last ball's landing sounded
    int m_loop_moves{};             // moves of the running loop, so that none runs forever
    // The carrier in mode 2, the pad in mode 1: animation object 0.
    ball_rec& f_carrier() { return m_anim_objs()[0]; }
    int f_step_ms(int normal, int hurried) const { return m_hurry == 1 ? hurried : normal; }
    Vec2 f_top_line_point(int k);        // ball k of the row on the top line
    void f_swap_first_addend_pairs();    // start: slots laid out, first addend's pairs swapped
    void f_balls_onto_slots();           // start: balls at rest on the slots, lines to land
    bool f_descend_to_top_line();        // one descent of every ball; false when all landed
    void f_line_landing_sound();         // a line lands on the top line: sound 2020 once

    // -- hint bonuses (Bonus.cpp) --
    engine::Vec2 f_bonus_point_of(const LabelRef& label) const;  // a label's place in the layer

    // ----- sound/ -----
    int m_digit_color_sound_turn{};  // 0, 1, 2: which of t0, t1, t2 id 2065 plays next
    // The sound button: toggles m_sound_on, cuts everything when it goes
    // off, stores the "sound" setting and swaps the speaker icon.
    void f_btn_Sound_selected();
    // ----- stats/ -----
    // Outcomes by row kind + 2 * mode; columns 0..4 time sums (ms) of all,
    // right, wrong, tip, abandoned, columns 5..9 their counts.
    int32_t m_stats_table[10][10]{};
    int32_t m_stats_total_time{};   // sum of column 0
    int32_t m_stats_total_count{};  // sum of column 5
    int32_t m_stats_total_right{};  // sum of column 6
    // The statistics screen.
    Statistics* m_p_statistics{};
    int m_stats_build_stage{};  // 99 once its permanent elements are complete
    // -- the statistics screen (StatsScreen.cpp) --
    // Permanent elements, built a stage per quiet idle frame. Group node 0
    // sits in the scroll view, node k in node k - 1, so moving one group
    // moves every later one; backs and covers belong to nodes 1..11 (index
    // k - 1), pods and buttons to nodes 0..11.
    NodeRef m_stats_root{};
    ScrollViewRef m_stats_scroll{};
    NodeRef m_stats_group_nodes[12]{};
    SpriteRef m_stats_group_backs[11]{};
    SpriteRef m_stats_group_covers[11]{};
    SpriteRef m_stats_group_pods[12]{};
    ButtonRef m_stats_group_buttons[12]{};
    void f_Statistics_group_toggled(int g);  // a tap on group button g opens or shuts group g
    void f_Statistics_layout();              // places the lines of m_p_statistics
    void f_Statistics_slide();               // groups, covers, buttons and stems for this frame
    void f_fit_Statistics_to_screen();       // background and open lines after a size change

    // ----- options/ -----
    NodeRef m_options_node{};  // parent of the options screen
    ButtonRef m_btn_interstitial{}, m_btn_video{};
    ButtonRef m_btn_opt_close{}, m_btn_opt_stats{}, m_btn_banner_off{};
    NodeRef m_credits_node{};
    int64_t m_credits_start_ms{};  // 0 off, 1 armed, else rolling since
    SpriteRef m_options_back{};        // the screen's background
    SpriteRef m_opt_close_icon{};      // "exit_w2.png" on the close button
    SpriteRef m_opt_stats_icon{};      // "stats.png" on the statistics button
    SpriteRef m_banner_off_films[3][2]{};  // per watched video: grey, coloured
    SpriteRef m_banner_off_arrow{}, m_banner_off_banner{};
    SpriteRef m_credits_back{};        // background of the credits panel
    float m_credits_h{};               // height of the credits panel
    // Hides what the play screen shows under a full-screen panel.
    void f_hide_play_controls();
    // One frame of the credits roll while a screen is shown.
    void f_roll_credits();
    // The ad labels of the interstitial and video buttons, on their buttons
    // and small enough to stay inside them.
    void f_fit_Options_labels();
    // ----- gifts/ -----
    // -- the gift catalogue (GiftCatalogue.cpp) --
    int m_gift_set{};  // image set last dressed: 0 the wrong-answer dog, 1 the right-answer dog
    bool f_gift_is_opened(int category, int group, int item) const;  // either set has its picture
    // Creates the missing pictures of one gift in both sets; true when any
    // was created (the gift then counts as opened).
    bool f_gift_create_pictures(int category, int group, int item);
    // Category 0 (base) and 1 (dog) pictures of set 1 (right) and set 0 (wrong).
    SpriteRef m_gift_base_right{}, m_gift_dog_right{}, m_gift_base_wrong{}, m_gift_dog_wrong{};
    Vec2 m_gift_offset_right{}, m_gift_offset_wrong{};  // placement read by the answer screens

    // -- the gift boxes (GiftBoxes.cpp) --
    // One box's flight; the picture and its remembered scale are
    // m_gift_box_sprites[n] and m_gift_box_scales[n] (start-up makes them).
    struct Gift_Box {
        Vec2 from{}, to{};
        int in_flight{};
        int64_t start_ms{};
        int duration_ms{};
        int wobble_period_ms{};  // 1500..3999
        int wobble_phase_ms{};   // 0..4999
        float wobble_deg{};      // 10..44
    };
    Gift_Box m_gift_box_recs[58]{};  // box number 1..57
    int64_t m_next_throw_ms{};       // 0 = none
    uint8_t m_bl_throw_pending{};
    uint8_t m_bl_boxes_flying{};
    int64_t m_fall_start_ms{};
    // Creates box n's picture when it has none (hidden, at z 9000, scaled to a
    // quarter of the width); false when the picture cannot be loaded.
    bool f_make_gift_box_sprite(int n);
    void f_gift_box_wobble(Gift_Box& box);  // random wobble values

    int m_gifts_to_show{}, m_gift_serial{}, m_gifts_to_open{};
    int m_boxes_to_throw{};
    uint8_t m_bl_fall_active{};
    // The gift catalogue: [image set 0..1][category 0..6][group][item].
    std::vector<std::vector<std::vector<std::vector<Gift_Obj>>>> m_gifts{};
    std::vector<std::vector<int>> m_gift_remaining{};  // [category][group] not yet opened
    std::vector<int> m_gift_opened{};                  // [category] opened (image set 0)
    std::set<int> m_thrown_boxes{};                    // box number + 1 of each thrown box
    SpriteRef m_gift_box_sprites[58]{};                // box number 1..57; null until created
    float m_gift_box_scales[58]{};                     // remembered scale of each box picture
    // ----- ads/ -----
    void f_gift_for_right_answer();  // the policy's gift step, first thing f_hide_all_answers_animation does

    // ----- share/ -----
    // (the share flow lives in Cmake_fb_photo, m_fb_photo)
    // -- the sign after a share (ShareSign.cpp) --
    NodeRef m_share_sign{};               // layer of the sign, ticking every frame
    SpriteRef m_share_sign_picture{};     // the saved picture shrinking into the camera button
    int m_share_sign_kind{};              // 0 none, 1 saved (the picture), 2 not saved (a shake)
    int64_t m_share_sign_start_ms{};
    Vec2 m_share_shake_offset{};          // moved off its place by the shake, this frame
    void f_show_share_sign(bool saved);   // after a share's outcome
    void f_end_share_sign();              // the sign's last frame, at once
    void f_share_sign_frame();

    // ----- sound/ (the voice) -----
    struct Voice_Clip {
        std::string clip;  // "<lang>/<word>"
        int64_t ms;        // frame time it was asked for
    };
    std::vector<Voice_Clip> m_voice_said{};  // every clip asked for since the start, in order
    int m_voice_hold_digit{};                // the digit said in the running hold (0: none yet)
    void f_voice_say_held_digit(int d);      // the preview of a held digit starts
    void f_voice_say_answer();               // the exercise with its right answer


protected:
    HelloWorld();
};

// ===== globals ===============================================================
extern HelloWorld* gp_this;
extern engine::Director* gp_director;
extern int g_exiting;
extern bool g_f_animation__is_free;
extern bool g_bl_bonus_from_equal;
extern float g_ratio_w, g_ratio_h;
extern int m_ad_default_h;
extern const char* g_p_ad_inter_sz[14];
extern int g__Ad_shown_times;
extern int g_banner_box_y;        // scene/: top of the banner box (0 while the banner is off)
extern int g_adBanner_restarted;  // scene/: banner restarts (the debug overlay shows it)
// ads/: rewarded videos watched and not yet spent (the banner-off button
// spends three), and the pending reward the next frame turns into gifts
// (0 none, 1.0 a dismissed full-screen ad or an earned gift).
extern int g_Options__AdVideos_watched_Q;
extern float g_Options__AdVideos_watched_response;
extern int g_ad_desired_w, g_ad_desired_h;  // ads/: banner size asked for (0: none; debug overlay)
extern int g_banner_init_times;             // ads/: banner starts (0; debug overlay)
// Asks the ad plug-in to cache every interstitial unit it has not ready.
void g_cache_all_interstitial_Ads();
// gifts/: a fall of gift boxes runs, and when the last fall was asked for
// (ms; also when no box could fall).
extern bool g_bl_gifts_are_falling;
extern int64_t g_last_time_gift_for_Ad_given;

// anim/: h in degrees, s and l in percent; r, g, b 0..255.
void HSLtoRGB(unsigned& r, unsigned& g, unsigned& b, const unsigned& h, const unsigned& s,
              const unsigned& l);
// anim/: blends two 0xRRGGBB colours, t clamped to 0..1.
unsigned RGBtoRGB_by_ratio(unsigned c1, unsigned c2, float t);
