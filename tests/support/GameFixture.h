// GameFixture.h - the fixture every game test uses: the real game, headless,
// on a fake clock, started through the same path as the executable.
//
// SetUp points the resource root at the source tree, gives the run a fresh
// temporary data folder (settings, captures) and a fake clock, and starts
// the game; nothing has run yet (stage 0). TearDown destroys everything, so
// tests are independent. Touches and keys are injected and take effect in
// the next frame.
//
//   TEST_F(GameFixture, BackKeyOffersTheExitButton) {
//       ASSERT_TRUE(runStartUp());
//       EXPECT_TRUE(shown("m_btn_options"));
//       keyBack();
//       frame();
//       EXPECT_TRUE(shown("m_btn_exit"));
//       EXPECT_EQ(runScript("tap m_btn_exit\nframes 2\n").gameEnded, true);
//   }
#pragma once

#include "app/App.h"
#include "app/ScenarioRunner.h"
#include "app/StateDump.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "game/HelloWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class GameFixture : public ::testing::Test {
protected:
    // What SetUp starts with; a derived fixture may change these in its
    // constructor, or call restart() with new ones.
    struct Config {
        int width = 540, height = 960;  // window points
        std::string language = "en";
        int64_t clockStartMs = 1704067200000LL;  // 2024-01-01 00:00 UTC
        int stepMs = 16;
        bool start = true;            // false: SetUp only prepares; call startGame()
        std::string resourceRoot;     // the folder holding res/; empty: the source tree
        bool desktopPlugins = false;  // true: the desktop ad and social plug-ins, as the game has
        bool voice = true;            // false: as --no-voice
    };
    Config config;

    void SetUp() override;
    void TearDown() override;

    // Starts the game (createScene, nothing drawn yet); false when no game
    // layer came up. Called by SetUp unless config.start is false.
    bool startGame();
    // Tears the running game down and starts it again with config (the same
    // data folder, so stored settings carry over).
    bool restart();

    // --- the game -------------------------------------------------------------
    HelloWorld& game();        // asserts that the game exists
    bool gameRunning() const;  // the layer exists and the director has not ended
    engine::Director& director();

    // --- frames ---------------------------------------------------------------
    // One frame (clock + stepMs); false once the game has ended.
    bool frame();
    bool frames(int n);
    bool waitMs(int64_t ms);
    // Frames until the start-up is over (options button shown) or maxFrames.
    bool runStartUp(int maxFrames = 1000);
    // Frames until pred() holds; false when it never did within maxFrames.
    bool runUntil(const std::function<bool()>& pred, int maxFrames = 1000);

    // --- input (points from the window's top-left, as in a screenshot) ------
    void touchDown(float x, float y);
    void touchMove(float x, float y);
    void touchUp(float x, float y);
    // down, one frame, up, one frame.
    void tap(float x, float y);
    // The same at the centre of a named node handle ("m_btn_digit[3]"); fails
    // the test when the node does not exist or is not visible.
    void tap(const std::string& node);
    void touchDown(const std::string& node);
    void touchUp(const std::string& node);
    void keyBack();

    // --- what a child sees ---------------------------------------------------
    // Draws one more frame and returns it.
    engine::Image captureFrame();
    // The last drawn frame, without drawing another.
    engine::Image lastFrame() const;
    // Exists, is visible with all its ancestors and is in the running scene.
    bool shown(const std::string& node);
    engine::Node* node(const std::string& name);
    // Centre of a node in window points from the top-left.
    engine::Vec2 centreOf(const std::string& node);

    // --- state and scripts ----------------------------------------------------
    nlohmann::json state();
    app::StateValue value(const std::string& field);
    app::RunResult runScript(const std::string& script);

    // The fresh data folder of this test (ends with '/').
    const std::string& dataDir() const { return m_dataDir; }
    // The source tree (resource root).
    static std::string sourceDir();
    // A resource root inside the data folder whose res/ mirrors the real one
    // (by symbolic links) without the given entries ("ttf", "b/30.png").
    std::string resourceRootWithout(const std::vector<std::string>& omitted);
    // The same with the files in `broken` given new content ({"b/30.png", ""}
    // for an empty one, random bytes, a truncated copy...).
    std::string resourceRootWith(const std::map<std::string, std::string>& broken);

private:
    app::ScenarioRunner m_runner{16};
    std::string m_dataDir;
};
