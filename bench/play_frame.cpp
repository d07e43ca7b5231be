// play_frame.cpp - what a frame of the real game costs at 720 x 1280 with
// SDL's software renderer, headless on the fake clock; then at other sizes,
// and in a real window when there is a display.
//
// Drives the game the way a child would (taps on its buttons, a reward
// through the state's mailbox), then times drawn frames of each screen:
//   <case>: min <x> ms, median <y> ms, <r>x clear-and-present
// where the reference is an SDL clear and present of the same size (three
// decimals: a frame where nothing changed costs microseconds). Then the
// start-up wall times, the CPU time of idle play and peak memory:
//   <name>: <value> <unit>
// Lines starting with "note:" say what could not be measured and why.
//
//   build/release/bench/play_frame [--quick] [--only TEXT] [--frames N]
// (--only: time just the cases whose name holds TEXT, e.g. under perf)
#include "app/App.h"
#include "app/ScenarioRunner.h"
#include "app/StateDump.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Sprite.h"
#include "game/HelloWorld.h"
#include "progress/Store.h"

#include "bench/BenchSupport.h"

#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kW = 720, kH = 1280;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

using bench::summarise;
using bench::Timing;

// The reference: an SDL clear and present of the same size, software renderer.
Timing clearAndPresent(int frames, int w = kW, int h = kH)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
    std::vector<double> ms;
    for (int i = 0; r && i < frames; ++i) {
        auto t = Clock::now();
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        ms.push_back(msSince(t));
    }
    if (r) SDL_DestroyRenderer(r);
    if (s) SDL_FreeSurface(s);
    return summarise(ms);
}

// Peak resident memory of the process so far, in MB (VmHWM).
double peakRssMb()
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

app::ScenarioRunner g_run(16);
bench::Options g_options;

int field(const char* name)
{
    if (!gp_this) return 0;
    app::StateValue v = app::stateValue(*gp_this, name);
    return v.found && v.value.is_number() ? v.value.get<int>() : 0;
}

// Runs a script; false (and the message printed) when a line failed. Its
// frames are not drawn: only the timed ones are.
bool script(const std::string& s)
{
    engine::Director* d = engine::Director::getInstance();
    if (d) d->setDrawEveryFrame(false);
    app::RunResult r = g_run.runScript(s, "play_frame");
    if (d) d->setDrawEveryFrame(true);
    if (r.exitCode != 0) std::printf("note: %s\n", r.message.c_str());
    return r.exitCode == 0;
}

// Frames until no step runs and the options button shows (undrawn).
void idle()
{
    engine::Director* d = engine::Director::getInstance();
    if (d) d->setDrawEveryFrame(false);
    for (int i = 0; i < 3000 && !g_run.gameEnded(); ++i) {
        if (field("m_anim_step") == 0 &&
            app::isShownOnScreen(app::namedNode(*gp_this, "m_btn_options")))
            break;
        g_run.frame();
    }
    if (d) d->setDrawEveryFrame(true);
}

// Times `frames` drawn frames; before each one, `prepare` may tap or set.
Timing timeFrames(int frames, const std::function<void()>& prepare = nullptr)
{
    std::vector<double> ms;
    for (int i = 0; i < frames && !g_run.gameEnded(); ++i) {
        if (prepare) prepare();
        auto t = Clock::now();
        g_run.frame();
        ms.push_back(msSince(t));
    }
    return summarise(ms);
}

// Times the case's frames and prints its line, unless --only leaves it out.
void measure(const char* name, int frames, Timing ref,
             const std::function<void()>& prepare = nullptr)
{
    if (!bench::wanted(g_options, name)) return;
    const Timing t = timeFrames(frames, prepare);
    std::printf("%s: min %.3f ms, median %.3f ms, %.2fx clear-and-present\n", name, t.min, t.median,
                ref.median > 0 ? t.median / ref.median : 0.0);
    std::fflush(stdout);
}

// Every gift picture the game holds (both image sets).
int giftPictures()
{
    int n = 0;
    if (!gp_this) return 0;
    for (auto& set : gp_this->m_gifts)
        for (auto& cat : set)
            for (auto& group : cat)
                for (auto& g : group) n += g.picture ? 1 : 0;
    return n;
}

// Frames in which a mode-3 answer is recorded, with the progress store open
// and closed by turns (answer by answer, so a drift of the machine hits both);
// prints both medians and the difference, the store's cost a frame.
void measureStore(const std::string& dataDir, int answers, Timing ref)
{
    const char* kOn = "mode 3 answer, progress store";
    const char* kOff = "mode 3 answer, no store";
    if (!bench::wanted(g_options, kOn) && !bench::wanted(g_options, kOff)) return;
    std::vector<double> on, off;
    for (int i = 0; i < answers && !g_run.gameEnded(); ++i) {
        const bool store = i % 2 == 0;
        if (store != (progress::current() != nullptr)) {
            if (store)
                progress::open(dataDir);
            else
                progress::close();
        }
        const int right = std::clamp(field("m_right_answer"), 1, 9);
        script("down m_btn_digit[" + std::to_string(right) + "]\nframes 1\n");
        script("up m_btn_digit[" + std::to_string(right) + "]\n");
        auto t = Clock::now();
        g_run.frame();  // the answer is recorded in this frame
        (store ? on : off).push_back(msSince(t));
        script("frames 2\n");
    }
    if (!progress::current()) progress::open(dataDir);
    const Timing a = summarise(on), b = summarise(off);
    std::printf("%s: min %.3f ms, median %.3f ms, %.2fx clear-and-present\n", kOn, a.min, a.median,
                ref.median > 0 ? a.median / ref.median : 0.0);
    std::printf("%s: min %.3f ms, median %.3f ms, %.2fx clear-and-present\n", kOff, b.min, b.median,
                ref.median > 0 ? b.median / ref.median : 0.0);
    std::printf("progress store a frame: %.3f ms\n", a.median - b.median);
    std::fflush(stdout);
}

// CPU time so far, in ms, of this process or of this thread alone.
double cpuMs(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID)
{
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// Idle play for `seconds` of wall time at 60 frames a second, as the frame
// loop runs it (a frame, then a sleep to the next one): the CPU time spent
// for each wall second.
void idleCpu(const char* name, double seconds)
{
    if (!bench::wanted(g_options, name)) return;
    idle();
    const double cpu0 = cpuMs(), main0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    const auto t0 = Clock::now();
    auto next = t0;
    while (msSince(t0) < seconds * 1000 && !g_run.gameEnded()) {
        g_run.frame();
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    }
    const double wall = msSince(t0) / 1000.0;
    const double perSecond = (cpuMs() - cpu0) / wall;
    const double frames = (cpuMs(CLOCK_THREAD_CPUTIME_ID) - main0) / wall;
    // The other threads are SDL's (audio mixing, even on the dummy device).
    std::printf("%s: %.1f ms CPU a second, %.1f %% of a core (the frames' thread %.1f %%)\n", name,
                perSecond, perSecond / 10, frames / 10);
    std::fflush(stdout);
}

// The milliseconds since the idle wave's period began.
int64_t idlePhaseMs() { return gp_this ? gp_this->m_frame_ms - gp_this->m_idle_wave_start_ms : 0; }

// The idle play screen: frames while nothing moves (the quiet part of the
// idle period) and while the wave runs over the buttons.
void idleCases(const std::string& prefix, int frames, Timing ref)
{
    idle();
    // The statistics screen is built in the first quiet parts: past it.
    for (int i = 0; i < 3000 && gp_this && gp_this->m_stats_build_stage <= 94; ++i) g_run.frame();
    // To the start of a period, then its quiet part (3 s).
    const int64_t start = gp_this ? gp_this->m_idle_wave_start_ms : 0;
    for (int i = 0; i < 2000 && gp_this && gp_this->m_idle_wave_start_ms == start; ++i)
        g_run.frame();
    const int quiet = std::min(frames, 150);
    measure((prefix + "idle, nothing moving").c_str(), quiet, ref);
    for (int i = 0; i < 2000 && idlePhaseMs() <= 3100; ++i) g_run.frame();
    measure((prefix + "idle wave").c_str(), std::min(frames, 400), ref);
}

// A mode-0 sequence (the right digit, again whenever it is over), the
// statistics screen opened from the options screen, and a gift-box fall
// (one rewarded gift on the idle mode-0 screen). Their names follow prefix
// ("play window 540x960 mode 0 sequence"), or stand alone when it is empty.
void screenCases(const std::string& prefix, int frames, Timing ref)
{
    auto name = [&](const char* alone, const char* after) {
        return prefix.empty() ? std::string(alone) : prefix + after;
    };
    auto answerWhenIdle = [] {
        if (field("m_anim_step") != 0) return;
        const int right = field("m_right_answer");
        if (right >= 1 && right <= 9) script("tap m_btn_digit[" + std::to_string(right) + "]\n");
    };
    measure(name("play mode 0 sequence", "mode 0 sequence").c_str(), frames, ref, answerWhenIdle);
    // The last answer screen and the boxes it may have earned, until the
    // play screen is quiet again.
    script("wait 12000\n");
    idle();

    if (script("tap m_btn_options\nwait 1500\ntap m_btn_opt_stats\nwait 1500\n") &&
        field("m_stats_state") == 1)
        measure(name("statistics screen", "statistics screen").c_str(), frames, ref);
    else
        std::printf("note: the statistics screen did not open\n");
    for (int i = 0; i < 3 && (field("m_stats_state") != 0 || field("m_options_state") != 0); ++i)
        script("key back\nwait 1500\n");

    idle();
    script("wait 1000\n");
    g_Options__AdVideos_watched_response = 1;  // `set` is for headless runs only
    script("frames 1\n");
    measure(name("gift-box fall", "gift-box fall").c_str(), frames, ref);
    script("wait 12000\n");
}

// Starts the game; the wall time until its start-up is over (-1: it did not start).
double startGame(int w, int h, bool headless, const std::string& root, double* firstFrame = nullptr)
{
    auto t0 = Clock::now();
    app::StartOptions so;
    so.headless = headless;
    so.width = w;
    so.height = h;
    so.language = "en";
    so.resourceRoot = root;
    app::start(so);
    engine::Director* d = engine::Director::getInstance();
    if (!d || !gp_this) return -1;
    d->setDrawEveryFrame(true);
    g_run.frame();
    if (firstFrame) *firstFrame = msSince(t0);
    for (int i = 0; i < 2000 && gp_this && gp_this->m_bl_boxes_loaded == 0; ++i) g_run.frame();
    if (!gp_this || gp_this->m_bl_boxes_loaded == 0) return -1;
    return msSince(t0);
}

// The play cases in a real window (SDL's own renderer for it, OpenGL where
// there is one): the game started afresh at 540 x 960, then full screen.
void windowCases(const std::string& root, int frames)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::printf("note: play window cases skipped: no display (run under xvfb-run)\n");
        return;
    }
    if (startGame(540, 960, false, root) < 0) {
        std::printf("note: play window cases skipped: no window\n");
        app::shutdown();
        return;
    }
    const Timing ref = clearAndPresent(g_options.quick ? 5 : 100, 540, 960);
    script("wait 1000\n");
    measure("play window 540x960 mode 0 idle", frames, ref);
    idleCases("play window 540x960 ", frames, ref);
    screenCases("play window 540x960 ", frames, ref);
    if (!g_options.quick) idleCpu("idle play in a window, 10 s at 60 frames a second", 10);

    engine::Director* d = engine::Director::getInstance();
    d->setFullscreen(true);
    script("frames 10\nwait 1000\n");
    const engine::Size px = d->windowSizeInPixels();
    char name[96];
    std::snprintf(name, sizeof name, "play window %.0fx%.0f full screen mode 0 idle", px.width,
                  px.height);
    measure(name, frames, ref);
    std::snprintf(name, sizeof name, "play window %.0fx%.0f full screen ", px.width, px.height);
    idleCases(name, frames, ref);
    app::shutdown();
}

}  // namespace

int main(int argc, char** argv)
{
    bench::Options opt;
    if (!bench::parseOptions(argc, argv, "play_frame", opt)) return 2;
    const bool quick = opt.quick;
    g_options = opt;
    const int frames = opt.frames ? opt.frames : quick ? 5 : 240;

    const std::string root = app::findResourceRoot(argc > 0 ? argv[0] : "");
    if (root.empty()) {
        std::fprintf(stderr, "play_frame: no res/ folder found\n");
        return 1;
    }
    const fs::path data = fs::temp_directory_path() / ("play_frame." + std::to_string(getpid()));
    fs::create_directories(data);
    engine::Files::setWritablePath(data.string() + "/");
    engine::Clock::setFake(1704067200000LL);

    // ---- start-up, drawn as a window would draw it ----
    double firstFrame = 0;
    const double startUp = startGame(kW, kH, true, root, &firstFrame);
    const double rssStart = peakRssMb();
    if (startUp < 0) {
        std::fprintf(stderr, "play_frame: the game did not start\n");
        return 1;
    }

    const Timing ref = clearAndPresent(quick ? 20 : 400);

    // ---- the idle play screen in modes 0, 3 and 4 ----
    script("wait 1000\n");
    measure("play mode 0 idle", frames, ref);
    for (int mode : {3, 4}) {
        script("tap m_btn_mode[" + std::to_string(mode) + "]\nwait 2500\n");
        std::string name = "play mode " + std::to_string(mode) + " idle";
        measure(name.c_str(), frames, ref);
    }

    // ---- answers in mode 3 with and without the progress store ----
    script("tap m_btn_mode[3]\nwait 2500\n");
    measureStore(data.string() + "/", quick ? 20 : 400, ref);

    // ---- the idle play screen of mode 0: still, and while its wave runs ----
    script("tap m_btn_mode[0]\nwait 2500\n");
    idleCases("play ", frames, ref);
    if (!quick) idleCpu("idle play headless, 10 s at 60 frames a second", 10);

    script("tap m_btn_mode[0]\nwait 2500\n");
    screenCases("", frames, ref);

    // ---- every gift open: the rewards a long play would earn ----
    script("set m_gifts_to_open 78\n");
    for (int i = 0; i < 80 && gp_this; ++i) gp_this->f_gift_open();
    gp_this->f_gifts_choose(1);
    g_run.frame();
    int gifts = giftPictures();
    // Until the game opens gifts itself, hold every picture the way it would.
    std::vector<engine::Ref<engine::Sprite>> held;
    if (gifts < 78) {
        for (const auto& e : fs::recursive_directory_iterator(fs::path(root) / "res" / "g"))
            if (e.path().extension() == ".png")
                if (auto s = engine::Sprite::create(e.path().string())) {
                    s->setVisible(false);
                    gp_this->addChild(s, 7510);
                    held.push_back(s);
                }
        std::printf("note: the game opened %d gift pictures; the bench loaded %zu\n", gifts,
                    held.size());
        gifts += static_cast<int>(held.size());
        g_run.frame();
    }

    std::printf("first frame: %.0f ms\n", firstFrame);
    std::printf("start-up done: %.0f ms\n", startUp);
    std::printf("peak RSS after start-up: %.0f MB\n", rssStart);
    std::printf("gift pictures open: %d\n", gifts);
    std::printf("peak RSS with every gift open: %.0f MB\n", peakRssMb());

    app::shutdown();

    // ---- other sizes: the start-up and the idle frame grow with the pixels ----
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{1440, 2560},
                        std::pair{2160, 3840}}) {
        char name[96];
        std::snprintf(name, sizeof name, "start-up done at %dx%d", w, h);
        if (!bench::wanted(g_options, name) && !bench::wanted(g_options, "idle at")) continue;
        const double ms = startGame(w, h, true, root);
        if (ms < 0) {
            std::printf("note: the game did not start at %dx%d\n", w, h);
        } else {
            std::printf("%s: %.0f ms\n", name, ms);
            std::fflush(stdout);
            script("wait 1000\n");
            std::snprintf(name, sizeof name, "play mode 0 idle at %dx%d", w, h);
            measure(name, frames, clearAndPresent(quick ? 5 : 100, w, h));
        }
        app::shutdown();
    }

    windowCases(root, frames);

    std::error_code ec;
    fs::remove_all(data, ec);
    return 0;
}
