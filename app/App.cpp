// App.cpp - the start callback, background and foreground, the resource root
// and the teardown that lets a process start the game more than once.
#include "app/App.h"

#include "ads/DesktopAds.h"
#include "ads/Plugins.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "game/HelloWorld.h"
#include "progress/Store.h"
#include "share/DesktopSocial.h"
#include "share/WebSocial.h"
#include "sound/Voice.h"  // setVoiceAllowed

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace app {

namespace {

constexpr const char* kWindowSizeKey = "window_size";
#ifndef __EMSCRIPTEN__
// The smallest window the layout still plays in: 13 by 20.2 units of 18
// points (a box of the triangle, a digit button).
constexpr engine::Size kMinimumWindow{13 * 18, 364};
#endif
bool g_installedDesktopPlugins = false;  // start() did; shutdown() takes them out

bool hasRes(const fs::path& dir)
{
    std::error_code ec;
    return !dir.empty() && fs::is_regular_file(dir / "res" / kOurResource, ec);
}

std::string g_startFailure;
bool g_laterResourcesHere = true;
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void onStopSignal(int sig) { g_stopSignal = sig; }

// Part of the game's globals a new start must find as they were at load.
void resetFrameGlobals()
{
    gp_this = nullptr;
    gp_director = nullptr;
    g_exiting = 0;
    g_f_animation__is_free = true;
    g_bl_bonus_from_equal = true;
    g_ratio_w = g_ratio_h = -1.0f;
    m_ad_default_h = 10;
    g__Ad_shown_times = 0;
    g_Options__AdVideos_watched_Q = 0;
    g_Options__AdVideos_watched_response = 0;
    g_bl_gifts_are_falling = false;
    g_last_time_gift_for_Ad_given = 0;
}

// The size a user gave the window, for the next start (never full screen,
// never headless).
void rememberWindowSize()
{
    engine::Director* d = engine::Director::getInstance();
    if (!d || d->isHeadless() || d->isFullscreen()) return;
    const engine::Size s = d->windowSizeInPoints();
    engine::Settings::instance().setString(kWindowSizeKey,
                                           std::to_string(static_cast<int>(s.width)) + "x" +
                                               std::to_string(static_cast<int>(s.height)));
}

}  // namespace

bool rememberedWindowSize(int& w, int& h)
{
    const std::string v = engine::Settings::instance().getString(kWindowSizeKey, "");
    int rw = 0, rh = 0;
    char tail = 0;
    if (std::sscanf(v.c_str(), "%dx%d%c", &rw, &rh, &tail) != 2) return false;
    if (rw < 16 || rh < 16 || rw > 8192 || rh > 8192) return false;
    w = rw;
    h = rh;
    return true;
}

namespace {

// True when the root holds a res/ folder of ours; a res/ folder that is not
// (a damaged installation, someone else's) is named in one log line.
bool ourRes(const fs::path& root)
{
    if (hasRes(root)) return true;
    std::error_code ec;
    const fs::path res = root / "res";
    if (!fs::is_directory(res, ec)) return false;
    const std::string why = fs::exists(res / kOurResource, ec)
                                ? std::string(kOurResource) + " is not a readable file"
                                : std::string("it has no ") + kOurResource;
    engine::log("Resources: passed over %s: %s", res.lexically_normal().c_str(), why.c_str());
    return false;
}

// The executable lies inside the build folder it was made in: only then may
// it fall back on the source tree that build came from.
bool inItsBuildFolder([[maybe_unused]] const fs::path& exe)
{
#ifdef TALLYVOX_BUILD_DIR
    std::error_code ec;
    const fs::path build = fs::weakly_canonical(TALLYVOX_BUILD_DIR, ec);
    if (ec) return false;
    const fs::path e = fs::weakly_canonical(exe, ec);
    const auto [b, _] = std::mismatch(build.begin(), build.end(), e.begin(), e.end());
    return !ec && b == build.end();
#else
    return false;
#endif
}

}  // namespace

std::string findResourceRoot(const std::string& executablePath)
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) exe = fs::absolute(executablePath, ec);
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (ourRes(dir)) return dir.string();
        // Installed: bin/tallyvox beside share/tallyvox/res.
        if (ourRes(dir / "share" / "tallyvox")) return (dir / "share" / "tallyvox").string();
        if (dir == dir.parent_path()) break;
    }
    if (const char* env = std::getenv("TALLYVOX_SOURCE_DIR"); env && hasRes(env)) return env;
#ifdef TALLYVOX_RES_DIR
    // An installed game never runs on a source tree without a word.
    if (inItsBuildFolder(exe) && hasRes(TALLYVOX_RES_DIR)) return TALLYVOX_RES_DIR;
#endif
    return {};
}

std::string resourceRootFor(const std::string& dir)
{
    // From the working directory: "res", "../res" and "." all name a folder.
    std::error_code ec;
    fs::path d = fs::absolute(dir, ec);
    if (ec) d = dir;
    d = d.lexically_normal();
    if (d.filename().empty() && d.has_parent_path()) d = d.parent_path();  // "res/"
    if (hasRes(d)) return d.string();
    // Names resolve against the root first, so a res/ folder of any name
    // works as the root itself.
    if (d.filename() == "res" && d.has_parent_path()) return d.parent_path().string();
    return d.string();
}

bool laterResourcesHere() { return g_laterResourcesHere; }
void setLaterResourcesHere(bool here) { g_laterResourcesHere = here; }

const std::string& startFailure() { return g_startFailure; }

void setStartFailure(const std::string& why) { g_startFailure = why; }

void catchStopSignals()
{
    // Installed before SDL starts: SDL then leaves both signals to us
    // (a window would otherwise get a quit, and end with status 0).
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

int stopSignal() { return g_stopSignal; }

void runWindow()
{
    engine::Director* d = engine::Director::getInstance();
    if (!d) return;
#ifdef __EMSCRIPTEN__
    d->mainLoop();  // the browser runs the frames, and there are no signals
#else
    // The game's exit takes two of its frames; these are to spare.
    constexpr int kExitFrames = 10;
    using Clock = std::chrono::steady_clock;
    int framesSinceSignal = 0;
    for (;;) {
        const Clock::time_point start = Clock::now();
        if (g_stopSignal != 0) {
            if (g_exiting == 0) g_exiting = 1;
            if (++framesSinceSignal > kExitFrames) d->end();
        }
        if (!d->stepFrame(-1)) break;  // may have destroyed the director
        const auto frame = std::chrono::duration<double>(d->animationInterval());
        const auto spent = Clock::now() - start;
        if (frame - spent > std::chrono::milliseconds(1))
            std::this_thread::sleep_for(frame - spent);
    }
#endif
}

bool start(const StartOptions& options)
{
    if (!options.resourceRoot.empty()) engine::Files::setResourceRoot(options.resourceRoot);
    // Outcomes are kept in the data folder of this run.
    progress::open(engine::Files::writablePath());

    engine::DirectorConfig cfg;
    cfg.title = "Tallyvox";
    cfg.width = options.width;
    cfg.height = options.height;
    cfg.headless = options.headless;
    cfg.language = options.language;
#ifndef __EMSCRIPTEN__
    // A window a user resizes; headless runs and the browser's page take
    // the size they are given.
    if (!options.headless) cfg.minimumSize = kMinimumWindow;
#endif
    sound::setVoiceAllowed(options.voice);
    gp_director = engine::Director::create(cfg);
    if (!gp_director) return true;
    engine::Director* director = gp_director;

    if (options.desktopPlugins) {
        plugin::AdPlugin::setInstance(std::make_unique<plugin::DesktopAds>());
#ifdef __EMSCRIPTEN__
        plugin::SocialPlugin::setInstance(std::make_unique<plugin::WebSocial>());  // the page's
#else
        plugin::SocialPlugin::setInstance(std::make_unique<plugin::DesktopSocial>());
#endif
        g_installedDesktopPlugins = true;
    }
    plugin::PluginFramework::init("", plugin::PluginFramework::appKey(), "all", false);
    plugin::SocialPlugin& social = plugin::SocialPlugin::instance();
    (void)social.isLoggedIn();
    social.init();
    (void)social.isLoggedIn();

    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);

    const engine::Size frame = director->frameSize();
    director->setContentScaleFactor(1.0f);
    director->setDesignResolution(frame, engine::ResolutionPolicy::FixedHeight);

    plugin::AdPlugin::instance().init();

    engine::Files::addSearchPath("res");

#ifndef __EMSCRIPTEN__
    director->setWindowIcon("icon.png");  // the page has its own icons
#endif
    director->onResize = [](int w, int h) {
        if (gp_this) gp_this->onWindowSizeChanged(w, h);
        rememberWindowSize();
    };
    director->buttonForKey = [](int key) {
        return gp_this ? gp_this->f_button_for_key(key) : ButtonRef();
    };
    director->onEnterBackground = enterBackground;
    director->onEnterForeground = enterForeground;

    engine::Ref<engine::Scene> scene = HelloWorld::createScene();
    if (scene) {
        director->runWithScene(scene);
    } else {
        engine::Audio::end();
        director->end();
    }
    return true;
}

void enterBackground()
{
    if (engine::Director* d = engine::Director::getInstance()) d->stopAnimation();
}

void enterForeground()
{
    if (engine::Director* d = engine::Director::getInstance()) d->startAnimation();
}

void shutdown()
{
    // The remembered window size is written once, not on every resize.
    if (engine::Director* d = engine::Director::getInstance(); d && !d->isHeadless())
        engine::Settings::instance().flush();
    engine::Audio::stopAll();
    engine::Director::destroy();
    progress::close();
    engine::Audio::end();
    plugin::AdPlugin::instance().setListener(nullptr);
    plugin::SocialPlugin::instance().setListener(nullptr);
    if (g_installedDesktopPlugins) {
        plugin::AdPlugin::setInstance(nullptr);
        plugin::SocialPlugin::setInstance(nullptr);
        g_installedDesktopPlugins = false;
    }
    plugin::PluginFramework::reset();
    engine::Files::clearSearchPaths();
    resetFrameGlobals();
    g_startFailure.clear();
}

}  // namespace app
