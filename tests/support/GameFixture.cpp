// GameFixture.cpp - starting, driving and tearing down the headless game.
#include "tests/support/GameFixture.h"

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/Settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

std::string GameFixture::sourceDir()
{
    // An empty variable counts as unset, so the path compiled in as the macro of the same name is
    // used then.
    if (const char* env = std::getenv("TALLYVOX_SOURCE_DIR"); env && *env) return env;
    return TALLYVOX_SOURCE_DIR;
}

void GameFixture::SetUp()
{
    std::random_device rd;
    // Two random numbers go into the name so that test processes running side by side do not share
    // a folder.
    fs::path dir = fs::temp_directory_path() /
                   ("tallyvox-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    fs::create_directories(dir);
    m_dataDir = dir.string() + "/";
    // The writable path is set before the settings are reloaded, so that values held from an
    // earlier test give way to those of the new folder.
    engine::Files::setWritablePath(m_dataDir);
    engine::Settings::instance().reload();
    if (config.start) {
        // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
        ASSERT_TRUE(startGame());
    }
}

void GameFixture::TearDown()
{
    app::shutdown();
    // The fake clock is static state, so it would otherwise stay in force for later tests in the
    // same process.
    engine::Clock::setReal();
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing. The path is still empty if
    // SetUp threw before setting it.
    if (!m_dataDir.empty()) fs::remove_all(m_dataDir, ec);
}

bool GameFixture::startGame()
{
    // The clock is faked before app::start, so start-up already sees config.clockStartMs, and a
    // restart goes back to that time.
    engine::Clock::setFake(config.clockStartMs);
    engine::Audio::clearLog();
    // A new runner picks up a changed config.stepMs and carries nothing over from the previous
    // run.
    m_runner = app::ScenarioRunner(config.stepMs);
    app::StartOptions o;
    o.headless = true;
    o.width = config.width;
    o.height = config.height;
    o.language = config.language;
    o.resourceRoot = config.resourceRoot.empty() ? sourceDir() : config.resourceRoot;
    o.desktopPlugins = config.desktopPlugins;
    o.voice = config.voice;
    app::start(o);
    // Success is judged by the two globals the start should leave behind.
    return gp_this != nullptr && engine::Director::getInstance() != nullptr;
}

namespace {

// Mirrors src into dst by links, leaving out the paths in `omitted` (relative to src).
void mirrorWithout(const fs::path& src, const fs::path& dst, const fs::path& rel,
                   const std::vector<std::string>& omitted)
{
    fs::create_directories(dst);
    for (const auto& entry : fs::directory_iterator(src)) {
        const fs::path name = entry.path().filename();
        const std::string r = (rel / name).generic_string();
        bool skip = false, descend = false;
        for (const auto& o : omitted) {
            if (o == r) skip = true;
            // An omitted path below this entry means the folder must be real, not a link. With
            // "b/30.png" omitted, "b" is created and walked, 30.png is skipped there and its
            // siblings are linked. The added slash keeps "b" from matching "bg/1.png".
            if (o.rfind(r + "/", 0) == 0) descend = true;
        }
        // An exact match wins over descending: omitting both "b" and "b/30.png" drops the whole of
        // "b".
        if (skip) continue;
        if (descend)
            mirrorWithout(entry.path(), dst / name, rel / name, omitted);
        else
            fs::create_symlink(entry.path(), dst / name);
    }
}

}  // namespace

std::string GameFixture::resourceRootWithout(const std::vector<std::string>& omitted)
{
    const fs::path root = fs::path(m_dataDir) / "resource-root";
    // Each call rebuilds the same folder, so a root returned earlier changes with it. Removing the
    // tree deletes the links, not the files they point to.
    fs::remove_all(root);
    mirrorWithout(fs::path(sourceDir()) / "res", root / "res", {}, omitted);
    return root.string();
}

std::string GameFixture::resourceRootWith(const std::map<std::string, std::string>& broken)
{
    std::vector<std::string> names;
    for (const auto& [name, content] : broken) names.push_back(name);
    // The names must be left out of the mirror first: writing through a link would overwrite the
    // file in the source tree.
    const std::string root = resourceRootWithout(names);
    for (const auto& [name, content] : broken)
        std::ofstream(fs::path(root) / "res" / name, std::ios::binary) << content;
    return root;
}

bool GameFixture::restart()
{
    // m_dataDir is kept, unlike in SetUp, which makes a new folder.
    app::shutdown();
    engine::Files::setWritablePath(m_dataDir);
    engine::Settings::instance().reload();
    return startGame();
}

HelloWorld& GameFixture::game()
{
    EXPECT_NE(gp_this, nullptr) << "the game layer does not exist";
    return *gp_this;
}

bool GameFixture::gameRunning() const { return gp_this && !m_runner.gameEnded(); }

engine::Director& GameFixture::director()
{
    engine::Director* d = engine::Director::getInstance();
    EXPECT_NE(d, nullptr);
    return *d;
}

bool GameFixture::frame() { return m_runner.frame(); }
bool GameFixture::frames(int n) { return m_runner.frames(n); }
bool GameFixture::waitMs(int64_t ms) { return m_runner.waitMs(ms); }

bool GameFixture::runUntil(const std::function<bool()>& pred, int maxFrames)
{
    // The condition is tested before each frame, so one that already holds costs no frame. The
    // closing test catches a change made by the last frame: with maxFrames 2 there are up to two
    // frames and three tests.
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        if (!frame()) return pred();
    }
    return pred();
}

bool GameFixture::runStartUp(int maxFrames)
{
    return runUntil([] { return gp_this && gp_this->m_bl_boxes_loaded != 0; }, maxFrames);
}

void GameFixture::touchDown(float x, float y) { director().injectTouchDown(0, {x, y}); }
void GameFixture::touchMove(float x, float y) { director().injectTouchMove(0, {x, y}); }
void GameFixture::touchUp(float x, float y) { director().injectTouchUp(0, {x, y}); }

void GameFixture::tap(float x, float y)
{
    touchDown(x, y);
    // The frame in between lets the game handle the press before the release arrives.
    frame();
    touchUp(x, y);
    frame();
}

engine::Vec2 GameFixture::centreOf(const std::string& name)
{
    engine::Node* n = node(name);
    if (!n) {
        ADD_FAILURE() << name << " does not exist";
        return {};
    }
    // This failure does not stop the test, and a hidden node still yields its centre.
    if (!app::isShownOnScreen(n)) ADD_FAILURE() << name << " is not visible";
    return app::screenCentre(n);
}

void GameFixture::tap(const std::string& name)
{
    const engine::Vec2 p = centreOf(name);
    tap(p.x, p.y);
}

void GameFixture::touchDown(const std::string& name)
{
    const engine::Vec2 p = centreOf(name);
    touchDown(p.x, p.y);
}

void GameFixture::touchUp(const std::string& name)
{
    // The centre is worked out anew, so a node that moved since the press is released at its
    // present place.
    const engine::Vec2 p = centreOf(name);
    touchUp(p.x, p.y);
}

void GameFixture::keyBack() { director().injectKeyReleased(engine::kKeyBack); }

engine::Image GameFixture::captureFrame()
{
    frame();
    return lastFrame();
}

engine::Image GameFixture::lastFrame() const
{
    engine::Director* d = engine::Director::getInstance();
    return d ? d->captureFrame() : engine::Image{};
}

engine::Node* GameFixture::node(const std::string& name)
{
    bool known = false;
    engine::Node* n = gp_this ? app::namedNode(*gp_this, name, &known) : nullptr;
    // Only an unknown handle fails the test. A known one whose node does not exist just gives
    // null, as does any name while there is no game.
    if (gp_this && !known) ADD_FAILURE() << "no node handle named " << name;
    return n;
}

bool GameFixture::shown(const std::string& name) { return app::isShownOnScreen(node(name)); }

nlohmann::json GameFixture::state()
{
    return gp_this ? app::stateDump(*gp_this) : nlohmann::json();
}

app::StateValue GameFixture::value(const std::string& field)
{
    return gp_this ? app::stateValue(*gp_this, field) : app::StateValue{};
}

app::RunResult GameFixture::runScript(const std::string& script)
{
    // Scripts share the runner with frame() and waitMs(), so a script carries on from the frames
    // already run.
    return m_runner.runScript(script, "script");
}
