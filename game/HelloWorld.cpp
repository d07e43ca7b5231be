// HelloWorld.cpp - the one game layer coming into being and going away, and
// the globals every subsystem shares.
//
// Every field carries a `{}` initialiser in the header, so the object starts
// zero-filled without a memset (which the compiler may drop before the
// constructor runs); the constructor then sets only the tables below.
#include "game/HelloWorld.h"

#include "ads/Plugins.h"
#include "stats/Statistics.h"  // an open statistics screen is deleted with the game

#include <cstring>
#include <new>

// ===== globals ===============================================================
HelloWorld* gp_this = nullptr;
engine::Director* gp_director = nullptr;
int g_exiting = 0;
bool g_f_animation__is_free = true;
bool g_bl_bonus_from_equal = true;
float g_ratio_w = -1.0f, g_ratio_h = -1.0f;
int m_ad_default_h = 10;
const char* g_p_ad_inter_sz[14] = {"ad_inter_1", "ad_inter_2", "ad_inter_3", "ad_inter_4",
                                   "ad_inter_5", "ad_inter_6", "ad_inter_7", "ad_inter_8",
                                   "ad_inter_9", "ad_inter_a", "ad_inter_b", "ad_inter_c",
                                   "ad_inter_d", "ad_inter_e"};
int g__Ad_shown_times = 0;

// ===== life ==================================================================
HelloWorld::HelloWorld()
{
    // Gift groups not yet opened, per category (the catalogue itself starts empty).
    m_gift_remaining = {{1}, {1}, {1}, {6, 6, 6}, {6, 6, 6}, {0}, {0}};
    for (auto& c : m_digit_colors) c = Color3B::black();
    for (auto& row : m_balls)
        for (auto& b : row) b = ball_rec{};
    for (auto& r : m_slot_recs) r = ball_rec{};
    static constexpr char kDebugCode[] = "5926385717";
    static_assert(sizeof kDebugCode == sizeof m_debug_code);
    std::memcpy(m_debug_code, kDebugCode, sizeof kDebugCode);
}

HelloWorld::~HelloWorld()
{
    m_gifts.clear();
    m_gift_remaining.clear();
    m_gift_opened.clear();
    m_thrown_boxes.clear();
    // The photo-share controller lives as long as the game; no callback may reach it after.
    if (m_fb_photo) {
        if (plugin::SocialPlugin::instance().listener() == m_fb_photo)
            plugin::SocialPlugin::instance().setListener(nullptr);
        delete m_fb_photo;
        m_fb_photo = nullptr;
    }
    // A statistics screen still open goes with the game.
    delete m_p_statistics;
    m_p_statistics = nullptr;
    // The global must not outlive the object it names.
    if (gp_this == this) gp_this = nullptr;
}

engine::Ref<engine::Scene> HelloWorld::createScene()
{
    engine::Ref<engine::Scene> scene = engine::Scene::create();
    if (!scene) return nullptr;
    HelloWorld* raw = new (std::nothrow) HelloWorld();
    if (!raw) return nullptr;
    engine::Ref<HelloWorld> layer(raw);  // from here on the handle owns it
    if (!layer->init()) {
        if (gp_this == raw) gp_this = nullptr;
        return nullptr;  // the handle destroys the object
    }
    scene->addChild(layer);
    return scene;
}

bool HelloWorld::init()
{
    m_stage = 0;
    gp_this = this;
    if (!engine::Layer::init()) return false;
    scheduleUpdate([this](float dt) { f_animation(dt); });
    return true;
}
