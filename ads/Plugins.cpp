// Plugins.cpp - the plug-in framework start and the installed ad and social
// plug-ins (silent stand-ins until one is installed).
#include "ads/Plugins.h"

#include "engine/Settings.h"

namespace plugin {

// ===== framework =============================================================
namespace {

struct FrameworkState {
    bool started = false;
    bool debug = false;
    std::string token, key, store;  // the key is never written anywhere
};

FrameworkState& framework()
{
    // A function-local static is built on first use, so the order of static initialisation across
    // files doesn't matter.
    static FrameworkState s;
    return s;
}

}  // namespace

namespace PluginFramework {

void init(const std::string& token, const std::string& appKey, const std::string& store, bool debug)
{
    FrameworkState& f = framework();
    // Later calls keep the first token, key, store and debug flag until reset().
    if (f.started) return;
    f.started = true;
    f.token = token;
    f.key = appKey;
    f.store = store;
    f.debug = debug;
}

bool isStarted() { return framework().started; }

std::string appKey()
{
    return engine::Settings::instance().getString("plugin_app_key", "qomzLett41brindale");
}

// Assigning a fresh state also clears the stored key and lets init() work again.
void reset() { framework() = FrameworkState{}; }

}  // namespace PluginFramework

// ===== installed plug-ins ====================================================
namespace {

std::unique_ptr<AdPlugin>& adSlot()
{
    static std::unique_ptr<AdPlugin> p = std::make_unique<AdPlugin>();
    return p;
}

std::unique_ptr<SocialPlugin>& socialSlot()
{
    static std::unique_ptr<SocialPlugin> p = std::make_unique<SocialPlugin>();
    return p;
}

}  // namespace

AdPlugin& AdPlugin::instance() { return *adSlot(); }

void AdPlugin::setInstance(std::unique_ptr<AdPlugin> p)
{
    // The listener is read before the assignment, because that destroys the old plug-in.
    // References obtained earlier from instance() are then dangling.
    IMListener_AdMob* l = adSlot()->listener();
    adSlot() = p ? std::move(p) : std::make_unique<AdPlugin>();
    adSlot()->setListener(l);
}

SocialPlugin& SocialPlugin::instance() { return *socialSlot(); }

void SocialPlugin::setInstance(std::unique_ptr<SocialPlugin> p)
{
    Cmake_fb_photo* l = socialSlot()->listener();
    socialSlot() = p ? std::move(p) : std::make_unique<SocialPlugin>();
    socialSlot()->setListener(l);
}

}  // namespace plugin
