// DesktopAds.cpp - the desktop ad plug-in: unit loading on the game clock,
// the built-in clips drawn above the game, and callbacks delivered on a later
// frame in a real plug-in's order.
#include "ads/DesktopAds.h"

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Settings.h"
#include "engine/Touch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace plugin {

namespace {

constexpr int64_t kLoadMs = 1000;  // a cached unit is ready this much later
constexpr int kLayerZ = 1 << 30;   // above everything the game adds to the scene
constexpr const char* kVideo = "ad_video_1";
constexpr const char* kBanner = "home";

// Settings of the plug-in, read when a clip starts.
int settingInt(const char* key, int def, int lo, int hi)
{
    // A stored value outside the range is pulled to the nearer end: with 0 to 600000, a stored -5
    // gives 0.
    return std::clamp(engine::Settings::instance().getInt(key, def), lo, hi);
}

engine::Size visibleSize()
{
    engine::Director* d = engine::Director::getInstance();
    return d ? d->visibleSize() : engine::Size{};
}

// Scales a sprite so that its larger side is `side` points.
void fit(engine::Node* n, float side)
{
    const engine::Size cs = n->contentSize();
    const float m = std::max(cs.width, cs.height);
    // A sprite of 400 by 200 with side 100 gets scale 0.25. One with no size keeps its scale,
    // which avoids a division by zero.
    if (m > 0) n->setScale(side / m);
}

std::string formatAmount(double a)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", a);
    return buf;
}

}  // namespace

// ===== units =================================================================
const std::vector<std::string>& DesktopAds::units()
{
    static const std::vector<std::string> all = [] {
        std::vector<std::string> u = {kBanner, kVideo, "gameover"};
        for (const char* i : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "a", "b", "c", "d", "e"})
            u.push_back(std::string("ad_inter_") + i);
        return u;
    }();
    return all;
}

DesktopAds::DesktopAds()
{
    // The banner gets no entry in m_units, so cache(), isAvailable() and show() all turn it down
    // by their ordinary lookup.
    for (const std::string& u : units())
        if (u != kBanner) m_units[u] = Unit{};
}

DesktopAds::~DesktopAds()
{
    // The update closure holds a bare this, and the scene may keep the layer alive longer than the
    // plug-in, so its updates must stop here.
    if (m_layer) {
        m_layer->unscheduleUpdate();
        m_layer->removeFromParent();
    }
}

DesktopAds* DesktopAds::installed() { return dynamic_cast<DesktopAds*>(&AdPlugin::instance()); }

bool DesktopAds::isCached(const std::string& unit) const
{
    auto it = m_units.find(unit);
    return it != m_units.end() && it->second.cached;
}

bool DesktopAds::isShowing(const std::string& unit) const
{
    return !m_showing.empty() && m_showing == unit;
}

void DesktopAds::cache(const std::string& unit)
{
    // The layer comes first because its frame() announces the load. A failure to attach is
    // ignored: readiness depends on the clock alone.
    ensureLayer();
    auto it = m_units.find(unit);
    if (it == m_units.end() || it->second.cached) return;  // "home" never loads
    it->second = {true, false, engine::Clock::nowMs() + kLoadMs};
}

bool DesktopAds::isAvailable(const std::string& unit)
{
    auto it = m_units.find(unit);
    // Readiness is read from the clock and doesn't wait for frame(): a unit cached at 5000 is
    // available from 6000 on, even if adViewDidReceiveAd hasn't gone out.
    return it != m_units.end() && it->second.cached &&
           engine::Clock::nowMs() >= it->second.readyAtMs;
}

void DesktopAds::hide(const std::string&) {}  // no banner is ever shown

void DesktopAds::show(const std::string& unit)
{
    // One clip runs at a time, and a refused show() posts no callback. ensureLayer() is tested
    // last; its success also means m_layer is set for the code below.
    if (!m_showing.empty() || !isAvailable(unit) || !ensureLayer()) return;
    m_units[unit] = Unit{};  // used up: must be cached again
    m_showing = unit;
    m_rewarded = unit == kVideo;
    m_startMs = engine::Clock::nowMs();
    m_lengthMs = m_rewarded ? settingInt("ad_video_ms", 5000, 0, 600000)
                            : settingInt("ad_interstitial_ms", 3000, 0, 600000);
    m_rewardAmount = settingInt("ad_reward_amount", 2, 0, 1000);
    buildClip(m_rewarded);
    // buildClip() must come first, since layoutClip() uses its nodes. Laying out here places them
    // before the layer turns visible, instead of waiting for the next frame().
    layoutClip(m_startMs);
    m_layer->setVisible(true);
    m_layer->setSwallowsKeys(true);
    post("adViewWillPresentScreen(" + unit + ")",
         [unit](AdListener& l) { l.adViewWillPresentScreen(unit); });
    post("adViewDidPresentScreen(" + unit + ")",
         [unit](AdListener& l) { l.adViewDidPresentScreen(unit); });
}

bool DesktopAds::closeClip()
{
    // A second close of the same clip stops here, so it can't post the reward again.
    if (m_showing.empty()) return false;
    const std::string unit = m_showing;
    // The end itself counts: a 5000 ms video started at 20000 earns when closed at 25000 but not
    // at 24999.
    const bool earned = m_rewarded && clipRanOut(engine::Clock::nowMs());
    m_showing.clear();
    if (m_layer) {
        // The layer is only hidden. Its children stay until the next buildClip(), which matters
        // because this call may come from the close button's own callback.
        m_layer->setVisible(false);
        m_layer->setSwallowsKeys(false);
    }
    if (earned) {
        // Taken by value, because another show() could change m_rewardAmount before delivery.
        const double amount = m_rewardAmount;
        post("reward(" + unit + ", gift, " + formatAmount(amount) + ")",
             [unit, amount](AdListener& l) { l.reward(unit, "gift", amount); });
    }
    post("adViewWillDismissScreen(" + unit + ")",
         [unit](AdListener& l) { l.adViewWillDismissScreen(unit); });
    post("adViewDidDismissScreen(" + unit + ")",
         [unit](AdListener& l) { l.adViewDidDismissScreen(unit); });
    return true;
}

void DesktopAds::onBackKey()
{
    // The rewarded clip plays to its end; an interstitial goes at once.
    if (m_showing.empty()) return;
    // closeClip() applies the same time limit, so a back key that ends the video also earns its
    // reward.
    if (!m_rewarded || clipRanOut(engine::Clock::nowMs())) closeClip();
}

int64_t DesktopAds::elapsedMs(int64_t now) const { return now - m_startMs; }

void DesktopAds::post(std::string what, std::function<void(AdListener&)> call)
{
    m_callbacks.post(std::move(what), std::move(call));
}

// ===== the frame =============================================================
bool DesktopAds::ensureLayer()
{
    if (!m_layer) {
        m_layer = PluginLayer::create();
        // Hidden, but its updates are still needed: frame() announces loads and delivers the
        // callbacks of a closed clip.
        m_layer->setVisible(false);
        m_layer->scheduleUpdate([this](float) { frame(); });
        engine::KeyListener keys;
        keys.released = [this](int key) {
            if (key == engine::kKeyBack) onBackKey();
        };
        m_layer->setKeyListener(std::move(keys));
    }
    return attachToRunningScene(m_layer, kLayerZ);
}

void DesktopAds::frame()
{
    const int64_t now = engine::Clock::nowMs();
    for (auto& [name, u] : m_units) {
        if (!u.cached || u.announced || now < u.readyAtMs) continue;
        u.announced = true;
        const std::string unit = name;
        post("adViewDidReceiveAd(" + unit + ")",
             [unit](AdListener& l) { l.adViewDidReceiveAd(unit); });
    }
    if (!m_showing.empty()) layoutClip(now);

    // Last in the frame, so the listener's calls to cache() or show() run after the loop over
    // m_units, and callbacks posted above still go out in this frame.
    m_callbacks.deliver(listener());
}

// ===== the clip ==============================================================
void DesktopAds::buildClip(bool rewarded)
{
    m_layer->removeAllChildren();
    // The new nodes have no size or drawing yet; clearing the remembered size makes layoutClip()
    // do its one-time part again.
    m_laidOutFor = {};
    m_backdrop = engine::DrawNode::create();
    m_layer->addChild(m_backdrop, 0);

    // Takes every touch meant for the game under the clip.
    m_blocker = engine::Button::create("");
    // With the anchor at its origin corner, position 0,0 and the full visible size cover the
    // screen. The close button sits above it at 6 and stays pressable.
    m_blocker->setAnchorPoint({0, 0});
    m_layer->addChild(m_blocker, 1);

    m_dog = engine::Sprite::create("g/1/1/0/0.png");
    if (m_dog) m_layer->addChild(m_dog, 3);
    m_box = rewarded ? engine::Sprite::create("b/07.png") : nullptr;
    if (m_box) m_layer->addChild(m_box, 4);
    m_banner = rewarded ? nullptr : engine::Sprite::create("Tallyvox_ad_banner_800x227.png");
    if (m_banner) m_layer->addChild(m_banner, 4);

    m_countdown = engine::Label::createWithSystemFont("", "Arial Bold", 48);
    if (m_countdown) {
        m_countdown->setColor({255, 255, 255});
        m_layer->addChild(m_countdown, 5);
    }

    m_close = engine::Button::create("exit_w2.png");
    if (!m_close) m_close = engine::Button::create("");  // still a place to press
    m_close->setName("ad_clip_close");
    m_close->setCallback([this](engine::Button*, engine::TouchEvent e) {
        if (e == engine::TouchEvent::Ended) closeClip();
    });
    m_layer->addChild(m_close, 6);
}

void DesktopAds::layoutClip(int64_t now)
{
    const engine::Size vs = visibleSize();
    const float W = vs.width, H = vs.height, m = std::min(W, H);
    if (m_layer->contentSize() != vs) m_layer->setContentSize(vs);

    // Only a new clip or a changed visible size gets in here; the rest below runs every frame.
    if (!(m_laidOutFor == vs)) {
        m_laidOutFor = vs;
        m_backdrop->clear();
        m_backdrop->drawSolidRect({0, 0}, {W, H}, {0.16f, 0.22f, 0.42f, 1});
        // A warm spotlight behind the dog.
        std::vector<engine::Vec2> disc;
        for (int k = 0; k < 48; ++k) {
            const float a = k * 6.2831853f / 48;
            disc.push_back({W / 2 + 0.42f * m * std::cos(a), H * 0.48f + 0.42f * m * std::sin(a)});
        }
        m_backdrop->drawSolidPoly(disc, {0.99f, 0.9f, 0.66f, 1});
        m_blocker->setContentSize(vs);
        m_blocker->setPosition({0, 0});
        if (m_countdown) m_countdown->setFontSize(std::max(12.0f, 0.09f * m));
    }

    const float e = static_cast<float>(elapsedMs(now));
    // A length of 0 is allowed by the settings; the floor of 1 prevents a division by zero.
    const float len = static_cast<float>(std::max(1, m_lengthMs));
    const float p = std::clamp(e / len, 0.0f, 1.0f);
    const engine::Vec2 centre{W / 2, H * 0.48f};
    const engine::Vec2 corner{W - 0.1f * m, H - 0.1f * m};

    if (m_rewarded) {
        // The box wobbles, flies open, and the dog pops out and bounces.
        const float open = std::clamp((p - 0.3f) / 0.25f, 0.0f, 1.0f);
        if (m_box) {
            fit(m_box.get(), 0.5f * m);
            m_box->setPosition({centre.x, centre.y + 0.7f * H * open * open});
            m_box->setRotation(8 * std::sin(e / 120) + 90 * open);
            m_box->setOpacity(static_cast<uint8_t>(255 * (1 - open)));
            m_box->setVisible(open < 1);
        }
        if (m_dog) {
            // Growth is fast at first and then slows: open 0.5 gives grow 0.75, so the dog is
            // fitted to 0.825 of its full side.
            const float grow = 1 - (1 - open) * (1 - open);
            fit(m_dog.get(), 0.75f * m * (0.3f + 0.7f * grow));
            const float hop = p >= 0.55f ? 0.03f * m * std::fabs(std::sin(e / 200)) : 0;
            m_dog->setPosition({centre.x, centre.y + hop});
            m_dog->setOpacity(static_cast<uint8_t>(255 * open));
            m_dog->setVisible(open > 0);
        }
    } else {
        if (m_banner) {
            fit(m_banner.get(), 0.9f * W);
            m_banner->setPosition({W / 2, H * 0.3f});
        }
        if (m_dog) {
            fit(m_dog.get(), 0.55f * m);
            m_dog->setPosition({W / 2, H * 0.62f + 0.02f * m * std::fabs(std::sin(e / 250))});
        }
    }

    // Same limit as clipRanOut(), so the video's close button appears when the reward is earned.
    const bool over = e >= m_lengthMs;
    if (m_countdown) {
        // Rounded up: with 3200 ms left it shows 4, and 1 stays until the end. After the end the
        // value turns negative and is held at 0.
        const int left = static_cast<int>(std::ceil((m_lengthMs - e) / 1000.0f));
        m_countdown->setString(std::to_string(std::max(left, 0)));
        m_countdown->setPosition(corner);
        m_countdown->setVisible(!over && m_rewarded);
    }
    fit(m_close.get(), 0.14f * m);
    m_close->setPosition(corner);
    m_close->setVisible(over || !m_rewarded);
}

}  // namespace plugin
