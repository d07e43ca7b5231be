// Frame.cpp - the per-frame function: the orderly exit, the staged start-up
// behind the loading screen and progress indicator, the busy indicator, and
// the regular frame work in its fixed order.
//
// Start-up work is cut into one unit per frame (the scene, one sound file,
// one gift-box sprite) so the loading screen keeps drawing.
#include "ads/Plugins.h"
#include "app/App.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/Font.h"
#include "engine/Label.h"
#include "game/HelloWorld.h"
#include "scene/SceneNodes.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kStartupBoxes = 57;
#ifdef __EMSCRIPTEN__
// The page shows the start-up on a loading screen of its own, and the gift
// boxes load behind the play screen: the ring stays out of the field.
constexpr bool kPageShowsStartUp = true;
#else
constexpr bool kPageShowsStartUp = false;
#endif
// The browser's start-up frames run back to back (not one per display
// frame), each a piece this long: on a phone four times slower it is still
// a short task, and the page stays responsive between pieces.
constexpr std::chrono::milliseconds kPreloadPiece{8};
constexpr const char* kFirstFont = "ttf/0.ttf";  // the font step starts with font 0
constexpr int64_t kBusyFillMs = 15000;           // the busy indicator fills over this time
constexpr int64_t kBusyHoverMs = 1500;           // then it hovers, moving its deadline this far
constexpr float kBusyMaxRatio = 0.98f;

engine::Size visibleSize();

// The browser makes a picture's copy for the screen when the picture is
// first drawn, a label's text when it is made and a sound when it is first
// played: the whole play screen at once is a stall of seconds on a phone.
// Before the scene is built, the sound device and the start sound, the
// texts the build makes first and each picture of res/ there is (the first
// data package) are readied in pieces of a frame; the build then finds them
// made.
class StartUpWarmUp {
public:
    // One frame's share; false once everything is ready.
    bool step()
    {
        if (!m_listed) {
            list();  // walks the picture folders: a frame's share itself
            return true;
        }
        if (m_next >= m_jobs.size()) return false;
        const auto start = std::chrono::steady_clock::now();
        do m_jobs[m_next++].run();
        while (m_next < m_jobs.size() && !m_jobs[m_next].alone &&
               std::chrono::steady_clock::now() - start < kPreloadPiece);
        return true;
    }

private:
    struct Job {
        std::function<void()> run;
        bool alone = false;  // a piece's worth on its own: no other job beside it
    };

    void list()
    {
        m_listed = true;
        auto alone = [this](std::function<void()> run) {
            m_jobs.push_back({std::move(run), true});
        };
        alone([] { engine::Audio::init(); });
        alone([] { engine::Audio::preload("mp3/__snd__the_game_very_start.mp3"); });

        // The first font's digits and signs at the sizes of the font step
        // and of the first exercise, and the ad labels of the layout. A
        // font's first use opens it, its first glyph readies the size, and
        // the first text shaped at all readies the shaper: each a piece of
        // its own before the texts.
        auto text = [this](std::string t, const char* font, float size, engine::HAlign align) {
            m_jobs.push_back({[t = std::move(t), font, size, align] {
                (void)engine::Label::createWithSystemFont(t, font, size, {}, align);
            }});
        };
        alone([] { (void)engine::Font::isUsable(kFirstFont); });
        alone([] { (void)engine::Font::prepare(kFirstFont, 16, U'='); });
        alone([] { (void)engine::Font::renderText(kFirstFont, 16, "="); });
        constexpr auto left = engine::HAlign::Left;
        for (const char* t : {"=", "1", "2", "3", "4", "5", "6", "7", "8", "9"})
            text(t, kFirstFont, 99, left);
        for (const char* t : {"=", "+", "?", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"})
            text(t, kFirstFont, 100, left);
        for (const char* t : {"+", "?"}) text(t, kFirstFont, 150, left);
        const std::string lang = gp_director ? gp_director->deviceLanguage() : std::string("en");
        alone([] { (void)engine::Font::isUsable("Arial"); });
        alone([lang] {
            (void)engine::Label::createWithSystemFont(scene::adLabelText(lang), "Arial", 100, {},
                                                      engine::HAlign::Center);
        });

        const std::string root = engine::Files::fullDirPath("res");
        std::vector<std::string> pictures;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->path().extension() == ".png")
                pictures.push_back(it->path().lexically_relative(root).string());
        std::sort(pictures.begin(), pictures.end());
        for (std::string& p : pictures)
            m_jobs.push_back({[p = std::move(p)] {
                if (TextureRef t = engine::Texture::fromFile(p)) t->prepare();
            }});
    }

    bool m_listed = false;
    std::vector<Job> m_jobs;
    size_t m_next = 0;
};

engine::Size visibleSize()
{
    engine::Director* d = gp_director ? gp_director : engine::Director::getInstance();
    return d ? d->visibleSize() : engine::Size{};
}

void setShown(const NodeRef& n, bool shown)
{
    if (n) n->setVisible(shown);
}

// What kept the scene from being built, for the plain message on stderr:
// the equation font is the only resource it cannot do without.
std::string startFailureReason()
{
    const std::string& root = engine::Files::resourceRoot();
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::absolute(root.empty() ? "." : root, ec);
    if (std::filesystem::is_directory(dir / "res", ec)) dir /= "res";
    if (!engine::Label::createWithTTF("=", app::kOurResource, 99))
        return std::string("cannot start: the font ") + app::kOurResource +
               " is missing or unreadable under " + dir.lexically_normal().string();
    return "cannot start: the play scene could not be built from " +
           dir.lexically_normal().string();
}

}  // namespace

// ===== the per-frame function ================================================
void HelloWorld::f_animation(float dt)
{
    if (g_exiting != 0) {
        if (!g_f_animation__is_free) return;
        if (g_exiting == 1) {
            g_exiting = 2;
            return;
        }
        // Frames that still arrive while the director winds down change nothing.
        engine::Director* d = gp_director ? gp_director : engine::Director::getInstance();
        if (d && d->hasEnded()) return;
        menuCloseCallback();
        return;
    }

    if (!g_f_animation__is_free) return;
    g_f_animation__is_free = false;
    m_frame_ms = engine::Clock::nowMs();

    if (m_stage == 0) {
        // First frame: only the loading screen. The page covers the game
        // with its own until the start-up is done: nothing is drawn under it.
        m_stage = 1;
        if (kPageShowsStartUp) {
            setVisible(false);
            if (gp_director) gp_director->setFramesBackToBack(true);
        }
        if (m_background_node) {
            m_background_node->removeFromParent();
            m_background_node.reset();
        }
        m_background_node = engine::DrawNode::create(static_cast<float>(m_line_width));
        if (m_background_node) {
            addChild(m_background_node, 3);
            const engine::Size vs = visibleSize();
            m_background_node->drawSolidRect({0, 0}, {vs.width, vs.height},
                                             {205 / 255.f, 255 / 255.f, 236 / 255.f, 1.f});
        }
        g_f_animation__is_free = true;
        return;
    }

    if (m_stage == 1) {
        // The browser first draws the pictures and then builds the scene one
        // part a frame, under its loading screen; the stage moves on with
        // the last part.
        static StartUpWarmUp warm_up;
        static int part = 0;
        if (kPageShowsStartUp && warm_up.step()) {
            g_f_animation__is_free = true;
            return;
        }
        bool built = true;
        if (kPageShowsStartUp && part < kInit2Parts - 1) {
            if (init2_part(part++)) {
                g_f_animation__is_free = true;
                return;
            }
            built = false;
        }
        // Second frame: the whole scene.
        m_stage = 2;
        if (!built || !(kPageShowsStartUp ? init2_part(part) : init2())) {
            g_exiting = 1;
            app::setStartFailure(startFailureReason());
        }
        plugin::AdPlugin& ads = plugin::AdPlugin::instance();
        if (!ads.isAvailable("ad_video_1")) ads.cache("ad_video_1");
        setShown(m_btn_options, false);
        setShown(m_options_icon, false);
        g_f_animation__is_free = true;
        return;
    }

    if (m_stage == 3) {
        // The built play screen is drawn under the page's loading screen
        // while the sounds preload: the first drawing of each kind readies
        // the browser's graphics beside that work, not in the frame the
        // page shows it. That drawing is its frame's piece.
        const bool first_drawing = kPageShowsStartUp && !isVisible();
        if (first_drawing) setVisible(true);
        if (m_preload_step <= 98 && !first_drawing) {
            setShown(m_btn_options, false);
            setShown(m_options_icon, false);
            m_progress_ratio = m_preload_step / 68.0f * 0.5f;
            f_refresh_progress_bar();
            if (kPageShowsStartUp) setShown(m_progress_node, false);
            // The browser preloads as many sounds as fit in a short piece of
            // the frame (most are small), the desktop one a frame.
            const auto piece_start = std::chrono::steady_clock::now();
            do {
                f_preloadSounds();
                ++m_preload_step;
            } while (kPageShowsStartUp && m_preload_step <= 98 &&
                     std::chrono::steady_clock::now() - piece_start < kPreloadPiece);
        }

        // The page lifts its loading screen a frame later.
        if (kPageShowsStartUp && m_preload_step > 98 && gp_director)
            gp_director->setFramesBackToBack(false);

        // The boxes wait for the browser's later resources.
        if (m_preload_step > 98 && app::laterResourcesHere()) {
            // The counter indexes the box records: keep it on them.
            m_boxes_to_load = std::min(m_boxes_to_load, kStartupBoxes);
            if (m_boxes_to_load >= 1) {
                // One box a frame; one that cannot be loaded counts as done
                // (the fall skips boxes without a sprite), so a missing
                // picture neither stalls the start-up nor is looked up again.
                f_make_gift_box_sprite(m_boxes_to_load);
                --m_boxes_to_load;
                m_progress_ratio =
                    m_boxes_to_load >= 1
                        ? (1.0f - static_cast<float>(m_boxes_to_load) / kStartupBoxes) * 0.5f + 0.5f
                        : 0.0f;
                f_refresh_progress_bar();
                if (kPageShowsStartUp) setShown(m_progress_node, false);
            } else if (m_bl_boxes_loaded == 0) {
                m_bl_boxes_loaded = 1;
                // A sequence (the tip pressed during the loading) hid the
                // controls; its end shows them again, the options button too.
                // Opened now, the options screen would take over its timeline.
                if (m_anim_step == 0) {
                    setShown(m_btn_options, true);
                    setShown(m_options_icon, true);
                }
            }
        }

        // The regular frame work, in its order.
        f_debug_overlay_frame();
        if (!f_ad_reward_frame() && m_progress_deadline_ms != 0)
            f_progress_bar__count_Ratio_from_Step();
        f_timeline_frame();
        if (m_stats_state == 0 && m_options_state == 0) f_bonus_fx_frame();

        if (m_stats_state != 0) {
            f_redraw_Statistic_Node(dt);
        } else if (m_options_state != 0) {
            f_redraw_Options_Node(dt);
        } else {
            const bool sequence_runs = m_anim_step != 0;
            if (sequence_runs) f_sequence_frame(dt);
            f_verdict_mark_frame();  // the mark of modes 3 and 4 outlives its step
            f_gift_boxes_frame(dt);
            f_share_exit_rule();
            if (!sequence_runs) f_idle_frame(dt);
            f_check_ad_height();
        }

        // Until the start-up is over the options button stays hidden, whatever
        // the frame work above showed.
        if (m_bl_boxes_loaded == 0) {
            setShown(m_btn_options, false);
            setShown(m_options_icon, false);
        }
    }

    g_f_animation__is_free = true;
}

// ===== progress indicator ====================================================
void HelloWorld::f_refresh_progress_bar()
{
    const float r = std::clamp(m_progress_ratio, 0.0f, 1.0f);
    const int k = static_cast<int>(10 * r);
    const int p = static_cast<int>(180 * (1 - 10 * (r - k / 10.0f)));
    const engine::Size vs = visibleSize();
    const float side = std::min(vs.width, vs.height);
    const engine::Vec2 centre{vs.width / 2, vs.height / 2};

    auto fit = [&](const SpriteRef& s) {
        const float cw = s->contentSize().width;
        if (side != 0 && cw != 0) s->setScale(side / cw);
        s->setPosition(centre);
    };

    for (int i = 0; i < 10; ++i) {
        // Segment i is the one rotated by (9 - i) * 36 degrees.
        const SpriteRef& s = m_progress_segments[9 - i];
        if (!s) continue;
        fit(s);
        s->setOpacity(static_cast<uint8_t>(i == k ? std::clamp(p, 0, 255) : i < k ? 0 : 180));
    }
    if (m_progress_center) {
        fit(m_progress_center);
        if (r > 0.99f)
            setShown(m_progress_node, false);
        else
            m_progress_center->setOpacity(180);
    }
}

// ===== busy indicator ========================================================
void HelloWorld::f_progress_bar__count_Ratio_from_Step__Start()
{
    m_progress_deadline_ms = engine::Clock::nowMs() + kBusyFillMs;
    f_refresh_progress_bar();
    setShown(m_progress_node, true);
}

void HelloWorld::f_progress_bar__count_Ratio_from_Step()
{
    const int64_t now = engine::Clock::nowMs();
    if (now >= m_progress_deadline_ms) m_progress_deadline_ms = now + kBusyHoverMs;
    const float left = static_cast<float>(m_progress_deadline_ms - now) / kBusyFillMs;
    m_progress_ratio = std::min(1.0f - left, kBusyMaxRatio);
    f_refresh_progress_bar();
}

void HelloWorld::f_progress_bar__count_Ratio_from_Step__End()
{
    m_progress_deadline_ms = 0;
    m_progress_ratio = 1.1f;
    f_refresh_progress_bar();
}

// ===== exit ==================================================================
void HelloWorld::menuCloseCallback()
{
    engine::Audio::stopAll();
    engine::Audio::end();
    removeAllChildren();
    engine::Director* d = gp_director ? gp_director : engine::Director::getInstance();
    if (d) d->end();
}
