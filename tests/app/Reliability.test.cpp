// Reliability.test.cpp - a missing or broken resource never stalls or kills
// the game, a game that truly cannot start says so (exit 1), the runner and
// the command line refuse unbounded or unreadable input (exit 2), and a
// signal ends a headless run with its own status.
#include "tests/support/GameFixture.h"

#include "app/App.h"
#include "app/Invariants.h"
#include "engine/Log.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// ===== running the executable ================================================
fs::path tallyvox()
{
    // Linux's link to the running test binary; going up twice leaves its folder, so build/tests/x
    // gives build/tallyvox. If the link can't be read the error code swallows the failure and the
    // result is just the relative name.
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "tallyvox";
}

struct Exit {
    // It also stays -1 when no pipe could be made and nothing was run.
    int code = -1;  // exit status; -1 killed by a signal or timed out
    std::string err;
};

// Runs exe with args (stdout dropped, stderr kept) in the folder cwd (empty:
// this one); `meanwhile` runs in this process once the child started. Killed
// after 120 s.
Exit run(const fs::path& exe, const std::vector<std::string>& args,
         const std::function<void(pid_t)>& meanwhile = {},
         const std::vector<std::pair<std::string, std::string>>& env = {},
         const std::string& cwd = "")
{
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Standard input comes from /dev/null too, so a child that reads it gets end of file at
        // once instead of waiting on a terminal.
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        // These are added to the inherited environment and replace variables of the same name;
        // being set after the fork, they never touch the test process.
        for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
        // Only the child changes folder. Status 126 means the folder could not be entered and 127
        // below that the program could not be executed, which keeps both apart from the 0 to 3 the
        // tests expect of the game.
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
        // execv wants pointers to non-const characters. They point into exe and args, which
        // outlive the call, and the list has to end with a null pointer.
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // This runs to its end before any stderr is read and before the 120 s begin, so time spent
    // waiting in it comes on top.
    if (meanwhile) meanwhile(pid);
    Exit e;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    char buf[4096];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        // Waiting in slices of 200 ms lets the deadline below be checked even while the child
        // prints nothing.
        if (::poll(&p, 1, 200) > 0) {
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            // A read of 0 is end of file, which comes once every write end is closed. That is why
            // the parent closes its own copy above: with it open, the loop would go on until the
            // deadline even after the child had ended.
            if (n <= 0) break;
            e.err.append(buf, static_cast<size_t>(n));
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            e.err += "\n(timed out)";
            break;
        }
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Only a normal exit sets the code. A child killed by SIGTERM leaves -1, while one that
    // catches it and exits with 143 gives 143, and the signal tests rely on that difference.
    if (WIFEXITED(status)) e.code = WEXITSTATUS(status);
    return e;
}

void waitForFile(const std::string& path)
{
    // At most 1200 waits of 50 ms, about 60 s. Running out of time is not reported here; the
    // caller goes on and its own checks have to notice.
    for (int i = 0; i < 1200 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

class CommandLineFaults : public GameFixture {
protected:
    // Set in the constructor so that it already holds when GameFixture::SetUp runs.
    CommandLineFaults() { config.start = false; }
    void SetUp() override
    {
        GameFixture::SetUp();
        // The skip returns from this function only, so a derived SetUp has to ask IsSkipped()
        // before it goes on.
        if (!fs::exists(tallyvox())) GTEST_SKIP() << "no tallyvox executable at " << tallyvox();
    }
    // A headless run over the data folder with the script (when given).
    Exit headless(std::vector<std::string> args, const std::string& script = "")
    {
        // The common options go in front, so the caller's own follow them and the script option
        // comes last.
        args.insert(args.begin(), {"--headless", "--data-dir", dataDir()});
        if (!script.empty()) {
            // The temporary stream is destroyed at the end of this statement, which flushes and
            // closes the file before the child reads it. Each call overwrites the same s.txt.
            std::ofstream(dataDir() + "s.txt") << script;
            args.insert(args.end(), {"--script", dataDir() + "s.txt"});
        }
        return run(tallyvox(), args);
    }
};

}  // namespace

// ===== resources the game can do without =====================================
class BrokenResources : public GameFixture {
protected:
    BrokenResources() { config.start = false; }
    void startWith(const std::string& root)
    {
        // The root has to be in place before restart(), which brings up the game that is to miss
        // the resource.
        config.resourceRoot = root;
        engine::setLogQuiet(true);
        ASSERT_TRUE(restart());
        ASSERT_TRUE(runStartUp(600)) << "the start-up finishes";
        engine::setLogQuiet(false);
    }
};

TEST_F(BrokenResources, DigitButtonsWithoutTheirPictureStillTakeTouchesWhereTheLayoutPutsThem)
{
    // A missing file and a file that is no picture are two different failures, and both have to
    // end in the same plain button.
    for (const std::string& root :
         {resourceRootWithout({"512.png"}), resourceRootWith({{"512.png", "not a picture"}})}) {
        startWith(root);
        HelloWorld& g = game();
        for (int d = 1; d <= 9; ++d) {
            const std::string name = "m_btn_digit[" + std::to_string(d) + "]";
            ASSERT_TRUE(g.m_btn_digit[d]) << name;
            EXPECT_TRUE(shown(name)) << name;
            EXPECT_TRUE(g.m_btn_digit[d]->isFallback());
            // As big as with its picture: 512 points at the ball scale.
            EXPECT_FLOAT_EQ(g.m_btn_digit[d]->contentSize().width * g.m_btn_digit[d]->scale(),
                            512 * g.m_ball_scale);
        }
        const int d = g.m_right_answer;
        ASSERT_GE(d, 1);
        const engine::Vec2 c = centreOf("m_btn_digit[" + std::to_string(d) + "]");
        // Half of the 512 points at the ball scale. With a half of 50, the points used below lie
        // 40 left of the centre, inside the button, and 65 left of it, outside.
        const float half = 256 * g.m_ball_scale;
        const engine::Image img = captureFrame();
        EXPECT_NE(img.at(static_cast<int>(c.x - 0.8f * half), static_cast<int>(c.y)),
                  img.at(static_cast<int>(c.x - 1.3f * half), static_cast<int>(c.y)))
            << "the plain button is drawn";
        // Pressing near the edge instead of the centre shows that the touch area has the full size
        // of the picture and not a smaller one.
        touchDown(c.x - 0.8f * half, c.y);
        frame();
        EXPECT_EQ(g.m_pressed_digit, d) << "the press reached digit " << d;
        touchUp(c.x - 0.8f * half, c.y);
        frame();
    }
}

TEST_F(BrokenResources, ModeButtonsWithoutTheirPictureStillTakeTouches)
{
    startWith(resourceRootWithout({"b_u.png"}));
    HelloWorld& g = game();
    for (int k = 0; k < 5; ++k) ASSERT_TRUE(g.m_btn_mode[k]) << k;
    ASSERT_TRUE(shown("m_btn_mode[2]"));
    EXPECT_TRUE(shown("m_btn_options"));
    // Starting from mode 0 makes the 2 below a result of the tap.
    ASSERT_EQ(g.m_mode, 0);
    tap("m_btn_mode[2]");
    EXPECT_EQ(g.m_mode, 2) << "the tap chose mode 2";
}

TEST_F(GameFixture, TouchesInTheBackgroundDoNotReachTheGame)
{
    ASSERT_TRUE(runStartUp());
    std::vector<std::string> lines;
    // The touch lines are looked for in the debug log, so it must be on or the count of 0 below
    // would prove nothing.
    engine::setLogDebug(true);
    engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    // Besides whole taps in the background, one finger goes down there and lifts only after the
    // return, so a lift without its press must not reach the game either.
    const app::RunResult r = runScript(
        "background\nframes 2\ntap 270 300\ntap m_btn_tip\n"
        "down 270 300\nframes 2\nforeground\nframes 2\nup 270 300\n"
        "frames 2\n");
    // The sink refers to the local list, so it is taken out before the first check that could
    // leave the test early.
    engine::setLogSink(nullptr);
    engine::setLogDebug(false);
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("onTouches") == 0; }),
              0);
    EXPECT_EQ(game().m_pressed_digit, 0);
}

// ===== the runner's bounds ===================================================
TEST_F(GameFixture, RunnerRefusesUnboundedCountsAndKeepsHashesInFileNames)
{
    // The counts reach from just past a limit, as 10000001, up to the largest 64-bit number. In
    // the last case the huge count stands behind a hash, so it passes only if comments are dropped
    // before counts are read.
    struct Case {
        const char* script;
        int exitCode;
    } cases[] = {
        {"frames 1073741824\n", 2},        {"frames 9000000000000\n", 2},
        {"wait 9223372036854775807\n", 2}, {"wait 864000001\n", 2},
        {"frames 10000001\n", 2},          {"frames 2 # a comment\n#frames 99999999999\n", 0},
    };
    for (const Case& c : cases) {
        const app::RunResult r = runScript(c.script);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.script << r.message;
    }
    // Here the hash stands inside a word and belongs to the file name; cutting it off would leave
    // a name ending in a, and the file looked for below would not exist.
    const app::RunResult shot = runScript("shot " + dataDir() + "a#b.png\n");
    EXPECT_EQ(shot.exitCode, 0) << shot.message;
    EXPECT_TRUE(fs::exists(dataDir() + "a#b.png"));
    // /dev/full opens normally but refuses every write, so this reaches the check on writing and
    // not the one on opening.
    EXPECT_EQ(runScript("shot /dev/full\n").exitCode, 2) << "a failed write fails the run";
}

TEST_F(GameFixture, InvariantsCatchAStalledSequenceAndABadPosition)
{
    ASSERT_TRUE(runStartUp());
    app::Invariants inv;
    // The checker gets the time as an argument, so minutes pass here without a single frame; only
    // the distances from this start matter.
    const int64_t t0 = 1'000'000;
    inv.input(t0);
    EXPECT_EQ(inv.check(t0 + 16), "");
    game().m_anim_step = 7;  // a sequence that never ends
    EXPECT_EQ(inv.check(t0 + 59'000), "");
    inv.input(t0 + 59'500);  // a touch gives it another minute
    // 110000 is 50.5 s after the touch at 59500 and still passes, though the step has been 7 for
    // longer than a minute since t0. The next check, at 120000, is 60.5 s after the touch and
    // reports it.
    EXPECT_EQ(inv.check(t0 + 110'000), "");
    EXPECT_NE(inv.check(t0 + 120'000).find("m_anim_step stayed 7"), std::string::npos);
    game().m_anim_step = 0;
    EXPECT_EQ(inv.check(t0 + 120'016), "");

    game().m_btn_tip->setPosition({std::nanf(""), 3});
    EXPECT_NE(inv.check(t0 + 120'032).find("not finite"), std::string::npos);
    // The position is made finite again first, so the next message can only be about the button
    // that is gone.
    game().m_btn_tip->setPosition({3, 3});
    game().m_btn_digit[4].reset();
    EXPECT_NE(inv.check(t0 + 120'048).find("m_btn_digit[4]"), std::string::npos);
}

TEST_F(GameFixture, TheRunnerStopsAtABrokenInvariantWithExitThree)
{
    // The test makes its own runner because the checks have to be switched on for it; the same one
    // serves both scripts.
    app::ScenarioRunner runner(16);
    runner.checkInvariants();
    game().m_stage = 0;
    ASSERT_EQ(runner.runScript("frames 1\n").exitCode, 0);
    g_f_animation__is_free = false;  // the frame function never runs again: a stalled start-up
    const app::RunResult r = runner.runScript("frames 5\nframes 700\nframes 5\n");
    // The global is put back before the expectations, so whatever they find, later tests in this
    // process get a running frame function.
    g_f_animation__is_free = true;
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.line, 2);
    EXPECT_NE(r.message.find("start-up did not finish"), std::string::npos) << r.message;
}

// ===== the command line ======================================================
TEST_F(CommandLineFaults, WithoutItsFontTheGameSaysWhyAndExitsWithOne)
{
    // Three ways to have no font: the file is missing, the file is there but is no font, and the
    // resource folder is empty altogether.
    const std::string noFont = resourceRootWithout({"ttf/0.ttf"});
    const std::string badFont = resourceRootWith({{"ttf/0.ttf", "garbage"}});
    const std::string empty = dataDir() + "empty/res";
    fs::create_directories(empty);
    for (const std::string& dir : {noFont + "/res", badFont + "/res", empty}) {
        const Exit e = headless({"--res-dir", dir, "--frames", "5"});
        EXPECT_EQ(e.code, 1) << dir << "\n" << e.err;
        EXPECT_NE(e.err.find("tallyvox: cannot start: the font ttf/0.ttf is missing or unreadable "
                             "under " +
                             fs::path(dir).lexically_normal().string()),
                  std::string::npos)
            << e.err;
    }
    // The same through the variable, and the window (it never opens one).
    EXPECT_EQ(
        run(tallyvox(), {"--frames", "5", "--headless"}, {}, {{"TALLYVOX_RES_DIR", empty}}).code,
        1);
    // No frame count is given, so a game that did start would run until it is killed after 120 s
    // and give -1, not 1. The dummy driver spares the test a display.
    EXPECT_EQ(run(tallyvox(), {"--res-dir", empty}, {}, {{"SDL_VIDEODRIVER", "dummy"}}).code, 1);
}

TEST_F(CommandLineFaults, RelativeFoldersWorkFromAnyWorkingFolder)
{
    // Run from data/a/b; every folder and file is named relative to it.
    const fs::path here = fs::path(dataDir()) / "a" / "b";
    fs::create_directories(here);
    const std::string source = fs::relative(TALLYVOX_SOURCE_DIR, here).string();
    // The script names its files without a folder, so they belong in the working folder b, while
    // the files from the command line go one level up.
    std::ofstream(here.parent_path() / "s.txt") << "frames 5\nshot in.png\nstate in.json\n";
    // The resource folder is named in three ways: directly, by the folder that holds it, and
    // through the variable with a slash at its end.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> env;
    } cases[] = {
        {{"--res-dir", source + "/res"}, {}},
        {{"--res-dir", source}, {}},
        {{}, {{"TALLYVOX_RES_DIR", source + "/res/"}}},
    };
    for (const Case& c : cases) {
        // The data folder is removed before each run, so finding it afterwards shows that the game
        // made it itself.
        fs::remove_all(here.parent_path() / "data");
        std::vector<std::string> args{"--headless",  "--data-dir", "../data",  "--script",
                                      "../s.txt",    "--frames",   "3",        "--screenshot",
                                      "../shot.png", "--state",    "../s.json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Exit e = run(tallyvox(), args, {}, c.env, here.string());
        EXPECT_EQ(e.code, 0) << (c.args.empty() ? c.env[0].second : c.args[1]) << "\n" << e.err;
        for (const fs::path& f :
             {here / "in.png", here / "in.json", here / "../shot.png", here / "../s.json"}) {
            // A missing file counts as size 0, so missing and empty files fail alike and file_size
            // is not called on a path that does not exist.
            EXPECT_GT(fs::exists(f) ? fs::file_size(f) : 0, 0u) << f;
            // Removed so that the next case cannot pass on this one's files.
            fs::remove(f);
        }
        EXPECT_TRUE(fs::is_directory(here.parent_path() / "data"));
    }
}

TEST_F(CommandLineFaults, AResFolderPassedOverIsNamedAndAnInstallationNeverRunsOnTheSourceTree)
{
    // Installed copies of the executable: one with a res/ folder that is
    // not ours beside it, one whose own resources are damaged.
    const fs::path good = fs::path(dataDir()) / "good", damaged = fs::path(dataDir()) / "damaged";
    // Both copies get the usual layout of an installation, the program in bin and its data in
    // share/tallyvox.
    for (const fs::path& prefix : {good, damaged}) {
        fs::create_directories(prefix / "bin");
        fs::create_directories(prefix / "share" / "tallyvox");
        fs::copy_file(tallyvox(), prefix / "bin" / "tallyvox");
    }
    // This res folder lies beside the program but has no font, so it must be passed over in favour
    // of the linked one in share.
    fs::create_directories(good / "bin" / "res" / "images");
    fs::create_directory_symlink(sourceDir() + "/res", good / "share" / "tallyvox" / "res");
    // The ttf folder exists but is empty: the font file itself decides, not the folders around it.
    fs::create_directories(damaged / "share" / "tallyvox" / "res" / "ttf");

    // No resource folder is named here, so each copy has to find one by itself.
    const std::vector<std::string> args{"--headless", "--data-dir", dataDir(), "--frames", "3"};
    const Exit ran = run(good / "bin" / "tallyvox", args);
    EXPECT_EQ(ran.code, 0) << ran.err;
    EXPECT_NE(ran.err.find("Resources: passed over " + (good / "bin" / "res").string() +
                           ": it has no ttf/0.ttf\n"),
              std::string::npos)
        << ran.err;

    const Exit refused = run(damaged / "bin" / "tallyvox", args);
    EXPECT_EQ(refused.code, 1) << "it ran on the source tree\n" << refused.err;
    EXPECT_NE(refused.err.find("Resources: passed over " +
                               (damaged / "share" / "tallyvox" / "res").string() +
                               ": it has no ttf/0.ttf\n"),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("cannot start: no res/ folder"), std::string::npos) << refused.err;
}

TEST_F(CommandLineFaults, BadInputExitsWithTwoAndNeverBlocks)
{
    ::mkfifo((dataDir() + "fifo").c_str(), 0644);
    // Each case holds the options, a script or an empty text for none, and words that stderr must
    // contain. /dev/zero never ends and a fifo without a writer blocks whoever opens it for
    // reading, so neither may be read as a script; the last case expects the number of the script
    // line at fault.
    struct Case {
        std::vector<std::string> args;
        const char* script;
        const char* says;
    } cases[] = {
        {{"--clock-start", "9223372036854775000"}, "", "--clock-start"},
        {{"--clock-start", "253402300800000"}, "", "--clock-start"},
        {{"--script", "/dev/zero"}, "", "regular file"},
        {{"--script", dataDir()}, "", "regular file"},
        {{"--script", ""}, "", "--script"},
        {{"--script", dataDir() + "fifo"}, "", "regular file"},
        {{"--frames", "10000001"}, "", "--frames"},
        {{"--bogus"}, "", "unknown option --bogus"},
        {{"--screenshot", "/dev/full", "--frames", "1"}, "", "/dev/full"},
        {{}, "frames 3\nshot /dev/full\n", "/dev/full"},
        {{}, "frames 9000000000000\n", ":1:"},
    };
    for (const Case& c : cases) {
        const Exit e = headless(c.args, c.script);
        EXPECT_EQ(e.code, 2) << c.args.front() << c.script << "\n" << e.err;
        EXPECT_NE(e.err.find(c.says), std::string::npos) << e.err;
    }
    // One less than a value refused above, which pins the limit exactly: the last accepted start
    // still runs.
    EXPECT_EQ(headless({"--clock-start", "253402300799999", "--frames", "3"}).code, 0);
}

TEST_F(CommandLineFaults, ASettingsFifoDoesNotBlockTheStart)
{
    ::mkfifo((dataDir() + "settings.txt").c_str(), 0644);
    // Nobody writes to this fifo, so an ordinary open for reading would wait until the kill after
    // 120 s. The start has to go on without settings and end with 0.
    const Exit e = headless({"--frames", "3"});
    EXPECT_EQ(e.code, 0) << e.err;
}

TEST_F(CommandLineFaults, SignalsEndAHeadlessRunWithTheirOwnStatus)
{
    for (const int sig : {SIGTERM, SIGINT}) {
        // The name differs for each signal; otherwise the second round would find the file of the
        // first and send its signal too early.
        const std::string ready = dataDir() + "ready" + std::to_string(sig) + ".json";
        // The state file appears after 3 frames and tells the parent that the script is being run.
        // The 9000000 frames after it stay below the runner's limit and keep the game busy until
        // the signal comes.
        std::ofstream(dataDir() + "s.txt") << "frames 3\nstate " << ready << "\nframes 9000000\n";
        const Exit e = run(tallyvox(),
                           {"--headless", "--data-dir", dataDir(), "--script", dataDir() + "s.txt"},
                           [&](pid_t pid) {
                               waitForFile(ready);
                               ::kill(pid, sig);
                           });
        // 143 for SIGTERM and 130 for SIGINT.
        EXPECT_EQ(e.code, 128 + sig) << e.err;
    }
}

// A window under Xvfb (skipped without it): the signal ends the game through
// its own exit, the window size it was given is saved, and the status is the
// signal's.
class WindowSignals : public CommandLineFaults {
protected:
    void SetUp() override
    {
        CommandLineFaults::SetUp();
        // A skip in the base SetUp does not end this one, and without this line an X server would
        // be started for nothing.
        if (IsSkipped()) return;
        if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0)
            GTEST_SKIP() << "no Xvfb or xdotool (tools/install-deps installs them)";
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        m_xvfb = ::fork();
        if (m_xvfb == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::close(fds[0]);
            // Xvfb picks a free display itself and writes its number to this descriptor, which
            // stays open across the exec. No fixed number has to be guessed, so parallel runs
            // don't collide.
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x1000x24",
                     "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        pollfd p{fds[0], POLLIN, 0};
        char buf[32] = {};
        // One byte is held back so the buffer always ends in a zero for strcspn. The text 99 and a
        // newline becomes :99; no answer within 20 s leaves the display empty.
        if (::poll(&p, 1, 20'000) > 0 && ::read(fds[0], buf, sizeof buf - 1) > 0)
            m_display = ":" + std::string(buf, std::strcspn(buf, "\n"));
        ::close(fds[0]);
        if (m_display == ":") m_display.clear();
        // A number alone is not enough: a first request shows that the server really answers.
        if (m_display.empty() || !xdotool("getdisplaygeometry"))
            GTEST_SKIP() << "Xvfb did not start";
    }
    void TearDown() override
    {
        // TearDown also runs after a skip, when no server may have been started. With -1 the kill
        // would go to every process this user may signal.
        if (m_xvfb > 0) {
            ::kill(m_xvfb, SIGTERM);
            ::waitpid(m_xvfb, nullptr, 0);
        }
        CommandLineFaults::TearDown();
    }
    // Runs xdotool on the display; false when it failed or took over 20 s.
    bool xdotool(const std::string& args)
    {
        // The search below waits for a window without a limit of its own, so timeout has to end
        // it; a call that is cut off gives a nonzero status and so false.
        return std::system(
                   ("DISPLAY=" + m_display + " timeout 20 xdotool " + args + " >/dev/null 2>&1")
                       .c_str()) == 0;
    }
    pid_t m_xvfb = -1;
    std::string m_display;
};

TEST_F(WindowSignals, EndTheGameThroughItsOwnExitWithTheirOwnStatus)
{
    for (const int sig : {SIGTERM, SIGINT}) {
        // Without this the second round could read the size saved by the first.
        fs::remove(dataDir() + "settings.txt");
        bool resized = false;
        const Exit e =
            run(tallyvox(), {"--data-dir", dataDir(), "--size", "300x500"},
                [&](pid_t pid) {
                    // The process id and the name together single out the window of this child.
                    const std::string window =
                        "search --sync --pid " + std::to_string(pid) + " --name Tallyvox";
                    resized = xdotool(window) && xdotool(window + " windowsize %@ 320 560");
                    // The resize request returns before the game has dealt with it, so the game
                    // gets half a second to take the new size before the signal.
                    std::this_thread::sleep_for(std::chrono::milliseconds(500));
                    ::kill(pid, sig);
                },
                // The window's system libraries (D-Bus, the X11 and GL drivers
                // unloaded at exit) keep memory that LeakSanitizer would report.
                {{"DISPLAY", m_display},
                 {"SDL_VIDEODRIVER", "x11"},
                 {"SDL_AUDIODRIVER", "dummy"},
                 {"ASAN_OPTIONS", "detect_leaks=0"}});
        // Shared machines: another X server may take the display from ours.
        if (e.err.find("cannot start SDL video") != std::string::npos)
            GTEST_SKIP() << "the display went away: " << e.err;
        ASSERT_TRUE(resized) << "the window never showed\n" << e.err;
        EXPECT_EQ(e.code, 128 + sig) << e.err;
        std::ifstream in(dataDir() + "settings.txt");
        const std::string settings{std::istreambuf_iterator<char>(in), {}};
        // The size differs from the 300x500 of the command line, so it can only come from the
        // resize, saved on the way out.
        EXPECT_NE(settings.find("window_size=320x560"), std::string::npos) << settings;
    }
}
