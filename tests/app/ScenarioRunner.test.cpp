// ScenarioRunner.test.cpp - the script language, its errors and exit codes,
// the state dump it writes and reads, and the tallyvox command line.
#include "tests/support/GameFixture.h"

#include "engine/Clock.h"

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// ===== script outcomes =======================================================
struct ScriptCase {
    // Becomes the last part of the test's name through the lambda at the end of the suite, so it
    // must be unique among the rows and hold only letters, digits and underscores.
    const char* name;
    const char* script;
    int exitCode;
    int line;             // the line that stopped the run; 0: none
    // With "" the test demands an empty message, not just any message.
    const char* message;  // a part of the message; "" for none
};
// GoogleTest finds this overload by the argument's type, so it must stay in the namespace of
// ScriptCase; without it a failing row would be printed as raw bytes.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest builds a new fixture object for each row, so a script begins with the fixture's own
// start and not with what the row before it left in that object.
class Script : public GameFixture, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(Script, EndsWithItsExitCodeAndLine)
{
    const ScriptCase& c = GetParam();
    const app::RunResult r = runScript(c.script);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.message;
    EXPECT_EQ(r.line, c.line) << r.message;
    // Two kinds of row part here: one names a fragment that the message must contain, the other
    // has "" and expects no message at all.
    if (*c.message) {
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        if (c.line) {
            EXPECT_NE(r.message.find("script:" + std::to_string(c.line) + ":"), std::string::npos)
                << r.message;
        }
    } else {
        EXPECT_EQ(r.message, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Script,
    ::testing::Values(
        ScriptCase{"CommentsAndBlankLines", "# start\n\n  frames 2   # build\nexpect m_stage 3\n",
                   0, 0, ""},
        ScriptCase{"UnknownCommand", "frames 2\njump 3\n", 2, 2, "unknown command 'jump'"},
        ScriptCase{"BadCount", "frames two\n", 2, 1, "frames"},
        ScriptCase{"NegativeWait", "wait -5\n", 2, 1, "wait"},
        ScriptCase{"BadPoint", "frames 2\ntap 10 y\n", 2, 2, "bad point"},
        ScriptCase{"UnknownNode", "frames 2\ntap m_btn_nothing\n", 2, 2, "no node handle"},
        ScriptCase{"NullNode", "tap m_btn_tip\n", 2, 1, "does not exist"},
        ScriptCase{"HiddenNode", "frames 2\ntap m_btn_stats_clear\n", 2, 2, "not visible"},
        ScriptCase{"BadKey", "key left\n", 2, 1, "key"},
        ScriptCase{"BadResize", "resize 0 100\n", 2, 1, "resize"},
        ScriptCase{"ExpectFails", "frames 2\nexpect m_stage 1\n", 1, 2, "m_stage 1: it holds 3"},
        ScriptCase{"ExpectUnknownField", "expect m_nothing 1\n", 2, 1, "unknown field"},
        ScriptCase{"SetUnknownField", "set m_nothing 1\n", 2, 1, "unknown field"},
        ScriptCase{"SetBadValue", "set m_stage three\n", 2, 1, "bad value"},
        // A stage the scene has passed would build the scene over itself.
        ScriptCase{"SetAPassedStage", "frames 300\nset m_stage 0\nframes 5\n", 2, 2,
                   "m_stage follows the start-up (it is 3)"},
        ScriptCase{"SetTheSecondStageAgain", "frames 300\nset m_stage 1\nframes 5\n", 2, 2,
                   "m_stage follows"},
        ScriptCase{"SetTheStageItHolds", "frames 2\nset m_stage 3\nexpect m_stage 3\n", 0, 0, ""},
        ScriptCase{"SetByteOutOfRange", "set m_tip_shown 300\n", 2, 1, "bad value"},
        ScriptCase{"SetNodeProperty", "frames 2\nset m_btn_tip.visible 0\n", 2, 2, "read-only"},
        ScriptCase{"FloatWithinTolerance",
                   "set m_speed_factor 0.5\nexpect m_speed_factor 0.50005\n", 0, 0, ""},
        ScriptCase{"FloatBeyondTolerance", "set m_speed_factor 0.5\nexpect m_speed_factor 0.5002\n",
                   1, 2, "m_speed_factor"},
        ScriptCase{"ArrayElementAndRecord",
                   "set m_sound_group_ids[7] 42\nexpect m_sound_group_ids[7] 42\n"
                   "set m_balls[3][1].start.x 2.5\nexpect m_balls[3][1].start.x 2.5\n",
                   0, 0, ""},
        ScriptCase{"GlobalAndText",
                   "frames 2\nexpect g_exiting 0\nexpect m_lbl_digits[4].text 4\n"
                   "expect m_debug_code \"5926385717\"\n",
                   0, 0, ""},
        ScriptCase{"BoxCounterBeyondTheLastBox",
                   "frames 100\nset m_boxes_to_load 99\nframes 1\nexpect m_boxes_to_load 56\n", 0,
                   0, ""},
        // Resized before the scene exists, the scene is scaled into the
        // window: named taps must still land on their buttons.
        ScriptCase{"TapByNameInAWindowResizedBeforeTheScene",
                   "resize 1080 1920\nframes 200\ntap m_btn_kind_sum\nwait 2500\n"
                   "expect m_exercise_kind 1\n",
                   0, 0, ""},
        ScriptCase{"GameEndingStopsTheRun",
                   "frames 2\nset g_exiting 1\nframes 5\nexpect m_stage 99\n", 0, 3, ""},
        ScriptCase{"ExitThroughTheBackKeyAndTheExitButton",
                   "wait 4000\nkey back\nframes 1\ntap m_btn_exit\nframes 3\nexpect m_stage 99\n",
                   0, 5, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameFixture, ScriptHonoursNodeVisibilityWithAncestors)
{
    // Proves first that the button shows, so the refusal below can only come from hiding the
    // panel.
    ASSERT_EQ(runScript("frames 2\nexpect m_btn_tip.visible 1\n").exitCode, 0);
    // Only the ancestor is hidden; the button's own flag stays set, and a check of that flag alone
    // would let the tap through.
    game().m_button_panel->setVisible(false);
    // A second script in the same test goes on with the same game, while its line numbers start
    // again at 1.
    const app::RunResult r = runScript("tap m_btn_tip\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.message.find("not visible"), std::string::npos) << r.message;
}

TEST_F(GameFixture, ScriptWaitRunsFramesOnTheFakeClock)
{
    // Only differences are compared below, so it does not matter where the clock and the frame
    // counter stand when the test begins.
    const int64_t t0 = engine::Clock::nowMs();
    const uint64_t f0 = director().frameCount();
    ASSERT_EQ(runScript("wait 1000\n").exitCode, 0);
    // The wait is rounded up to whole frames: 1000 / 16 is 62.5, and 62 frames would reach only
    // 992 ms.
    EXPECT_EQ(engine::Clock::nowMs() - t0, 1008);  // 63 frames of 16 ms
    EXPECT_EQ(director().frameCount() - f0, 63u);
}

TEST_F(GameFixture, ScriptBackKeyReachesTheGame)
{
    // The expect before the key shows that the exit buttons were not up already, and the frame
    // after it gives the game a turn to handle the key.
    ASSERT_EQ(runScript("wait 4000\nexpect m_bl_exit_shown 0\nkey back\nframes 1\n").exitCode, 0);
    EXPECT_EQ(game().m_bl_exit_shown, 1);
    EXPECT_TRUE(shown("m_btn_exit"));
}

// ===== state and screenshots =================================================
TEST_F(GameFixture, StateDumpShowsFieldsGlobalsAndNodesInWindowPoints)
{
    ASSERT_TRUE(frames(3));
    const nlohmann::json j = state();
    // The dump is const here, and a const json must only be asked for keys it holds: nlohmann's
    // operator[] does not add a missing one.
    EXPECT_EQ(j["fields"]["m_stage"], 3);
    EXPECT_EQ(j["fields"]["m_debug_code"], "5926385717");
    // Arrays become nested JSON arrays and records become objects, so the path reads like the C++
    // expression m_balls[3][1].size.width.
    EXPECT_EQ(j["fields"]["m_balls"][3][1]["size"]["width"], 1.0);
    EXPECT_EQ(j["globals"]["g_p_ad_inter_sz"][13], "ad_inter_e");
    // Compared with the global itself instead of a number, so the test holds whatever value it
    // has.
    EXPECT_EQ(j["globals"]["m_ad_default_h"], m_ad_default_h);
    const nlohmann::json& centre = j["nodes"]["m_progress_center"];
    EXPECT_EQ(centre["exists"], true);
    EXPECT_EQ(centre["visible"], true);
    EXPECT_NEAR(centre["x"].get<double>(), 270, 1e-3);
    EXPECT_NEAR(centre["y"].get<double>(), 480, 1e-3);
    EXPECT_EQ(j["nodes"]["m_lbl_digits[7]"]["text"], "7");
    // A handle that is still null keeps its entry and says so in "exists"; the key is not left
    // out.
    EXPECT_EQ(j["nodes"]["m_btn_digit[0]"]["exists"], false);
    // Out of the scene: not visible, whatever its own flag says.
    game().m_btn_tip->removeFromParent();
    // Each state() call takes a new dump; j still holds the one from before the button was
    // removed.
    EXPECT_EQ(state()["nodes"]["m_btn_tip"]["visible"], false);
    // "exists" tells that the handle is set, not that the node hangs in the scene, so it stays
    // true after the removal.
    EXPECT_EQ(state()["nodes"]["m_btn_tip"]["exists"], true);
}

TEST_F(GameFixture, ScriptWritesTheNextFrameAndTheStateToFiles)
{
    const std::string png = dataDir() + "first.png", json = dataDir() + "state.json";
    // The order counts: shot draws a frame, and state then dumps what that frame left, which is
    // why the file below must hold stage 1.
    const app::RunResult r = runScript("shot " + png + "\nstate " + json + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(game().m_stage, 1);  // the shot drew the first frame
    ASSERT_TRUE(fs::exists(png));
    EXPECT_GT(fs::file_size(png), 0u);
    std::ifstream in(json);
    // With the last argument false the parser throws nothing and returns a discarded value, so a
    // truncated dump fails the next assertion instead of ending the test with an exception.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["fields"]["m_stage"], 1);

    // The folder does not exist, so the file cannot be opened; the run must report that as a
    // script error on its only line.
    const app::RunResult bad = runScript("state " + dataDir() + "no/such/dir/s.json\n");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.line, 1);
}

// ===== the command line ======================================================
namespace {

// The executable sits beside the tests folder of the build.
fs::path tallyvox()
{
    std::error_code ec;
    // Follows the link to the running test program and goes up two levels: build/tests/suite gives
    // build/tallyvox. If the link cannot be read, ec takes the error, nothing is thrown, and the
    // result is the bare name "tallyvox".
    return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "tallyvox";
}

int run(const std::string& args)
{
    // Both output streams are thrown away, so the tests judge a run by its exit code and by the
    // files it writes.
    const std::string cmd = tallyvox().string() + " " + args + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    // The status of std::system() is packed and has to be unpacked before it can be compared. A
    // run that did not exit normally gives -1, a code that no row expects, so it fails the row.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

struct CommandCase {
    const char* name;
    // The folder ends in a separator, so "%Ds.txt" becomes the path of s.txt inside it.
    const char* args;    // %D is the data folder
    const char* script;  // written to %D/s.txt when not empty
    int exitCode;
};
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class CommandLine : public GameFixture, public ::testing::WithParamInterface<CommandCase> {
protected:
    // Runs after GameFixture's constructor and before any SetUp(). These rows start the game as a
    // process of its own through run().
    CommandLine() { config.start = false; }
};

TEST_P(CommandLine, ExitsWithItsCode)
{
    if (!fs::exists(tallyvox())) GTEST_SKIP() << "no tallyvox executable at " << tallyvox();
    const CommandCase& c = GetParam();
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the child process opens it.
    if (*c.script) std::ofstream(dataDir() + "s.txt") << c.script;
    std::string args = c.args;
    // Replaces one %D per round and searches again from the start; the row HeadlessFrames needs
    // two rounds. It ends because the folder's path itself holds no %D.
    for (size_t at; (at = args.find("%D")) != std::string::npos;) args.replace(at, 2, dataDir());
    EXPECT_EQ(run(args), c.exitCode) << args;
}

// The codes mean the same as for scripts run in the test itself, and 2 also covers options that
// cannot be used. MissingScript names none.txt, which the test never writes.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        CommandCase{"HeadlessFrames", "--headless --data-dir %D --frames 3 --state %Ds.json", "",
                    0},
        CommandCase{"ScriptPasses", "--headless --data-dir %D --script %Ds.txt",
                    "frames 2\nexpect m_stage 3\n", 0},
        CommandCase{"ScriptFailsAnExpect", "--headless --data-dir %D --script %Ds.txt",
                    "expect m_stage 3\n", 1},
        CommandCase{"ScriptHasAnUnknownCommand", "--headless --data-dir %D --script %Ds.txt",
                    "hop\n", 2},
        CommandCase{"MissingScript", "--headless --data-dir %D --script %Dnone.txt", "", 2},
        CommandCase{"BadSize", "--headless --size 12by40", "", 2},
        CommandCase{"BadLanguage", "--headless --lang english", "", 2},
        CommandCase{"UnknownOption", "--headless --fast", "", 2},
        CommandCase{"ScriptNeedsHeadless", "--script x.txt", "", 2},
        CommandCase{"ZeroStep", "--headless --step-ms 0", "", 2},
        CommandCase{"Help", "--help --headless", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameFixture, CommandLineWritesScreenshotAndStateOfTheLastFrame)
{
    if (!fs::exists(tallyvox())) GTEST_SKIP() << "no tallyvox executable";
    const std::string png = dataDir() + "s.png", json = dataDir() + "s.json";
    // The first frame alone leaves m_stage at 1, as the script test with shot shows. Finding 3
    // below therefore proves that the screenshot drew a second frame and that the state was
    // written after it.
    ASSERT_EQ(run("--headless --size 300x400 --data-dir " + dataDir() +
                  " --frames 1 --screenshot " + png + " --state " + json),
              0);
    std::ifstream in(json);
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["fields"]["m_stage"], 3);  // one frame, then the screenshot's frame
    ASSERT_TRUE(fs::exists(png));
}

TEST_F(GameFixture, ScriptResizeReachesTheGamesLayout)
{
    ASSERT_EQ(runScript("wait 3000\n").exitCode, 0);
    // Read before the resize, since it is the yardstick for the new unit.
    const float unit = game().m_unit;
    const app::RunResult r = runScript("resize 1080 1920\nframes 2\n");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(director().visibleSize().width, 1080);
    // The slack is a hundredth of the old unit: with a unit of 10, results from 19.9 to 20.1 pass.
    EXPECT_NEAR(game().m_unit, 2 * unit, 0.01f * unit);
}
