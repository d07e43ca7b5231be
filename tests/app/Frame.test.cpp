// Frame.test.cpp - the per-frame function seen from outside: the loading
// screen, the staged start-up with its progress indicator, the orderly exit,
// a failed scene build, the busy indicator, background and foreground.
#include "tests/support/GameFixture.h"

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Log.h"

#include <algorithm>

namespace {

using engine::Audio::LogEntry;

// True if the audio log holds at least one entry of this kind. It looks through the whole log, so
// a test that cares only about later entries calls clearLog first.
bool logHas(LogEntry::Kind kind)
{
    const auto& log = engine::Audio::playLog();
    return std::any_of(log.begin(), log.end(), [&](const LogEntry& e) { return e.kind == kind; });
}

// Gives -1 when there is no layer, so that a missing layer can't be mistaken for one that is
// present but empty.
int layerChildren() { return gp_this ? static_cast<int>(gp_this->children().size()) : -1; }

}  // namespace

// ===== the loading screen ====================================================
struct WindowSize {
    int width, height;
};
// GoogleTest finds this by the argument's type and prints a failing case as 540x960 instead of as
// raw bytes.
void PrintTo(const WindowSize& s, std::ostream* os) { *os << s.width << "x" << s.height; }

class LoadingScreen : public GameFixture, public ::testing::WithParamInterface<WindowSize> {
protected:
    // The size is set in the constructor because GoogleTest runs it before SetUp; GetParam is
    // already valid here.
    LoadingScreen()
    {
        config.width = GetParam().width;
        config.height = GetParam().height;
    }
};

TEST_P(LoadingScreen, FirstFrameIsMintGreenAllOverAndTheSecondBuildsTheScene)
{
    ASSERT_TRUE(frame());
    EXPECT_EQ(game().m_stage, 1);
    const engine::Image img = lastFrame();
    ASSERT_FALSE(img.empty());
    // The wrong pixels are counted and checked once after the loops. A check per pixel could
    // report 540 * 960 = 518400 failures for a single bad frame.
    int wrong = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const engine::Color4B c = img.at(x, y);
            if (c.r != 205 || c.g != 255 || c.b != 236) ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "pixels that are not mint green on the first frame";

    ASSERT_TRUE(frame());
    // One frame takes the stage from 1 to 3. A build that fails stops at 2 instead, as
    // AFailedSceneBuildEndsTheAppAfterExactlyTwoMoreFramesWithAudioStopped expects.
    EXPECT_EQ(game().m_stage, 3);
    EXPECT_TRUE(shown("m_progress_node"));
    // The tip button need only exist at this point, while the options button must not be showing
    // yet.
    EXPECT_TRUE(node("m_btn_tip") != nullptr);
    EXPECT_FALSE(shown("m_btn_options"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, LoadingScreen,
                         ::testing::Values(WindowSize{540, 960}, WindowSize{320, 480},
                                           WindowSize{800, 600}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, hence the x between the numbers.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// ===== start-up ==============================================================
using StartUp = GameFixture;

TEST_F(StartUp, OptionsButtonStaysHiddenUntilTheFrameAfterTheLastGiftBox)
{
    ASSERT_TRUE(frames(2));
    // Both hold the number of the first frame on which their condition was seen, and -1 until
    // then. Counting starts at 3 because two frames have already run.
    int lastBoxFrame = -1, optionsFrame = -1;
    for (int f = 3; f < 400 && optionsFrame < 0; ++f) {
        // Other code showing it during the start-up must not make it stay.
        if (game().m_btn_options) game().m_btn_options->setVisible(true);
        ASSERT_TRUE(frame());
        // Element 0 is skipped: the boxes are numbered from 1, up to 57 in the loop at the end of
        // this test.
        const bool allBoxes = std::all_of(std::begin(game().m_gift_box_sprites) + 1,
                                          std::end(game().m_gift_box_sprites),
                                          [](const SpriteRef& s) { return s != nullptr; });
        if (allBoxes && lastBoxFrame < 0) lastBoxFrame = f;
        if (game().m_bl_boxes_loaded) optionsFrame = f;
        // Until the start-up is over the frame hides it again.
        if (!game().m_bl_boxes_loaded) {
            // The button was made visible just before this frame, so this passes only if the frame
            // itself hid it again.
            EXPECT_FALSE(shown("m_btn_options")) << "frame " << f;
        }
    }
    ASSERT_GT(lastBoxFrame, 0) << "the gift boxes never all existed";
    // Exactly one frame later: neither on the frame that creates the last box nor any later than
    // the next one.
    EXPECT_EQ(optionsFrame, lastBoxFrame + 1);
    EXPECT_TRUE(shown("m_btn_options"));
    EXPECT_FALSE(shown("m_progress_node"));
    EXPECT_EQ(game().m_boxes_to_load, 0);
    for (int r = 1; r <= 57; ++r) {
        ASSERT_TRUE(game().m_gift_box_sprites[r]) << "box " << r;
        EXPECT_FALSE(game().m_gift_box_sprites[r]->isVisible()) << "box " << r;
        EXPECT_NEAR(game().m_gift_box_sprites[r]->scale(), game().m_gift_box_scales[r], 1e-6);
    }
}

// A big screen (a 4K monitor in full screen, a large tablet) starts in no
// more frames than small ones: nothing of the start-up waits on a large
// frame's pixels. Every frame is drawn, as in a window.
TEST_F(StartUp, ABigScreenStartsInNoMoreFramesThanSmallOnes)
{
    // Restarts the game at the given size and returns the number of frames until the boxes are
    // loaded, or -1 if the restart fails or 1000 frames are not enough. frame() comes last in the
    // loop condition, so no further frame runs once the game has stopped or the loading is over.
    auto framesToStart = [&](int w, int h) {
        config.width = w;
        config.height = h;
        if (!restart()) return -1;
        director().setDrawEveryFrame(true);
        int n = 0;
        while (n < 1000 && gameRunning() && !game().m_bl_boxes_loaded && frame()) ++n;
        return game().m_bl_boxes_loaded ? n : -1;
    };
    // The slower of the two small screens sets the limit for the big one.
    const int small = std::max(framesToStart(540, 960), framesToStart(720, 1280));
    ASSERT_GT(small, 0) << "the small screens did not start";
    const int big = framesToStart(2160, 3840);
    ASSERT_GT(big, 0) << "the big screen did not start";
    EXPECT_LE(big, small);
    // Makes sure the last start really ran at the large size; otherwise the comparison would prove
    // nothing.
    EXPECT_EQ(director().windowSizeInPixels().height, 3840);
}

TEST_F(StartUp, ASequenceRunningWhenTheStartUpEndsGetsNoOptionsButtonUntilItEnds)
{
    ASSERT_TRUE(frames(3));
    tap("m_btn_tip");  // the tip's sequence outlasts the loading
    ASSERT_TRUE(runStartUp());
    // If the sequence were already over, the loop below would not run once and the test would pass
    // without checking anything.
    ASSERT_NE(game().m_anim_step, 0) << "the sequence ended before the start-up did";
    for (int f = 0; f < 4000 && game().m_anim_step != 0; ++f) {
        ASSERT_FALSE(shown("m_btn_options")) << "step " << game().m_anim_step;
        ASSERT_TRUE(frame());
    }
    // The loop also stops after 4000 frames; this tells a finished sequence from one that is still
    // running.
    EXPECT_EQ(game().m_anim_step, 0);
    EXPECT_TRUE(shown("m_btn_options"));
    EXPECT_TRUE(shown("m_options_icon"));

    // The run that found it: the options screen opened over the sequence
    // held it for over a minute.
    ASSERT_TRUE(restart());
    app::ScenarioRunner runner(16);
    // The invariant checks are switched on before the script runs, and a failure shows in the exit
    // code, with its message.
    runner.checkInvariants();
    const app::RunResult r =
        runner.runScript("frames 3\npoke m_btn_tip\nframes 150\npoke m_btn_options\nwait 65000\n");
    EXPECT_EQ(r.exitCode, 0) << r.message;
}

TEST_F(StartUp, TheOptionsButtonOpensNoScreenOverARunningSequence)
{
    ASSERT_TRUE(runStartUp());
    tap("m_btn_tip");
    ASSERT_TRUE(frames(5));
    ASSERT_NE(game().m_anim_step, 0);
    game().m_btn_options->setVisible(true);  // however it came to show
    tap("m_btn_options");
    // Showing the button is not enough: the press itself must be refused while a sequence runs, so
    // the options state stays 0.
    EXPECT_EQ(game().m_options_state, 0);
    EXPECT_TRUE(runUntil([&] { return game().m_anim_step == 0; }, 60 * 60))
        << "the sequence held at step " << game().m_anim_step;
}

TEST_F(StartUp, ProgressIndicatorFillsDuringPreloadAndHidesWithOneBoxLeft)
{
    ASSERT_TRUE(frames(2));
    float last = -1;
    // The count is tested again after the frame, because that frame may have brought it down to 1,
    // and by then the indicator is already hidden. The ratio may stand still between frames but
    // never fall; last starts at -1 so that the first reading passes.
    while (game().m_boxes_to_load > 1) {
        ASSERT_TRUE(frame());
        if (game().m_boxes_to_load > 1) {
            EXPECT_TRUE(shown("m_progress_node"));
            EXPECT_GE(game().m_progress_ratio, last);
            last = game().m_progress_ratio;
        }
    }
    // The value now exceeds 0.99 and the indicator is gone for good.
    EXPECT_FALSE(shown("m_progress_node"));
    // The last box is still to come here; finishing the start-up must not bring the indicator
    // back.
    ASSERT_TRUE(runStartUp());
    EXPECT_FALSE(shown("m_progress_node"));
}

// Starts by hand, once the test has picked the resources to leave out.
class MissingResources : public GameFixture {
protected:
    MissingResources() { config.start = false; }
};

TEST_F(MissingResources, AMissingOrBrokenGiftBoxCountsAsDoneAndTheStartUpFinishes)
{
    // A dash stands for leaving the file out altogether; the other strings are used as the content
    // of b/30.png.
    for (const std::string& content :
         {std::string("-"), std::string(), std::string("\x89PNG\r\n")}) {
        config.resourceRoot = content == "-" ? resourceRootWithout({"b/30.png"})
                                             : resourceRootWith({{"b/30.png", content}});
        std::vector<std::string> log;
        engine::setLogQuiet(true);
        engine::setLogSink([&](const std::string& line) {
            if (line.find("b/30.png") != std::string::npos) log.push_back(line);
        });
        ASSERT_TRUE(restart());
        // The result is kept and checked further down, so that the log sink and the quiet flag are
        // reset first even when the start-up did not finish.
        const bool over = runStartUp(400);
        // Extra frames after the start-up, so that a repeated lookup of the box would have time to
        // reach the log.
        frames(30);
        // The sink writes into a vector that belongs to this round of the loop, so it has to go
        // before the vector does.
        engine::setLogSink(nullptr);
        engine::setLogQuiet(false);
        EXPECT_TRUE(over) << "content '" << content << "'";
        EXPECT_LE(log.size(), 1u) << "the box is looked up once";
        EXPECT_FALSE(game().m_gift_box_sprites[30]);
        // The neighbours on both sides load as usual: one bad box neither stops the loading nor
        // shifts the numbering.
        EXPECT_TRUE(game().m_gift_box_sprites[29]);
        EXPECT_TRUE(game().m_gift_box_sprites[31]);
        EXPECT_TRUE(shown("m_btn_options"));
        EXPECT_FALSE(shown("m_progress_node"));
    }
}

// ===== the progress indicator ================================================
struct ProgressCase {
    float ratio;
    int uncovered;  // segments (by frame order) already gone, opacity 0
    int partial;    // opacity of the next one
};
void PrintTo(const ProgressCase& c, std::ostream* os) { *os << "ratio " << c.ratio; }

class ProgressIndicator : public GameFixture, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressIndicator, SegmentsDisappearOneByOne)
{
    ASSERT_TRUE(frames(2));
    const ProgressCase c = GetParam();
    // The ratio is set by hand and drawn directly, with no frame in between that could replace it.
    game().m_progress_ratio = c.ratio;
    game().f_refresh_progress_bar();
    for (int i = 0; i < 10; ++i) {
        // The i-th segment to go is the one rotated by (9 - i) * 36 degrees.
        const SpriteRef& s = game().m_progress_segments[9 - i];
        ASSERT_TRUE(s);
        // Three cases: segments already gone have opacity 0, the one now fading has the partial
        // value, and those after it keep the full 180.
        const int want = i < c.uncovered ? 0 : i == c.uncovered ? c.partial : 180;
        EXPECT_EQ(int{s->opacity()}, want) << "segment " << i << " at ratio " << c.ratio;
        // All segments sit at the centre of the 540 x 960 window; only their rotation tells them
        // apart.
        EXPECT_NEAR(s->position().x, 270, 1e-3);
        EXPECT_NEAR(s->position().y, 480, 1e-3);
    }
    EXPECT_EQ(int{game().m_progress_center->opacity()}, 180);
    EXPECT_TRUE(shown("m_progress_node"));
}

// Each segment stands for a tenth. At 0.375, 3.75 segments are used up: three are gone and the
// fourth keeps a quarter of 180, which is 45. At 0.9375 the last one keeps 0.625 * 180 = 112.5,
// cut to 112. A negative ratio gives the same picture as 0.
INSTANTIATE_TEST_SUITE_P(Ratios, ProgressIndicator,
                         ::testing::Values(ProgressCase{0.0f, 0, 180}, ProgressCase{0.25f, 2, 90},
                                           ProgressCase{0.5f, 5, 180}, ProgressCase{0.375f, 3, 45},
                                           ProgressCase{0.9375f, 9, 112},
                                           ProgressCase{-3.0f, 0, 180}));

TEST_F(StartUp, ProgressIndicatorAboveNinetyNineHundredthsHides)
{
    ASSERT_TRUE(frames(2));
    game().m_progress_ratio = 0.995f;
    game().f_refresh_progress_bar();
    EXPECT_FALSE(shown("m_progress_node"));
}

// ===== the busy indicator ====================================================
// Coarse frames in a small window: the indicator runs on the clock, not on
// the frame count, and fills a big part of the screen.
class BusyIndicator : public GameFixture {
protected:
    BusyIndicator()
    {
        // At 50 ms a frame, the 30 seconds of the test take about 600 frames.
        config.stepMs = 50;
        config.width = 270;
        config.height = 480;
    }
};

TEST_F(BusyIndicator, ThatIsNeverEndedHoversBetweenNinetyAndNinetyEightHundredths)
{
    ASSERT_TRUE(runStartUp());
    game().f_progress_bar__count_Ratio_from_Step__Start();
    EXPECT_TRUE(shown("m_progress_node"));
    const int64_t started = engine::Clock::nowMs();
    // The starting values are the wrong way round on purpose, so that the first reading replaces
    // both.
    float lo = 1, hi = 0;
    while (engine::Clock::nowMs() - started < 30000) {
        ASSERT_TRUE(frame());
        const float r = game().m_progress_ratio;
        // For the first 14 seconds the ratio need only stay below 0.98. The range is measured
        // after 15.1 seconds, and the time between is left unchecked, so the change from filling
        // to hovering may fall anywhere in it.
        if (engine::Clock::nowMs() - started < 14000) {
            EXPECT_LT(r, 0.98f);
        } else if (engine::Clock::nowMs() - started > 15100) {
            lo = std::min(lo, r);
            hi = std::max(hi, r);
        }
        ASSERT_TRUE(shown("m_progress_node")) << "after " << engine::Clock::nowMs() - started;
    }
    // Both ends must be reached, so a ratio that merely stops somewhere inside the range fails.
    EXPECT_NEAR(lo, 0.9f, 0.002f);
    EXPECT_NEAR(hi, 0.98f, 1e-5f);

    game().f_progress_bar__count_Ratio_from_Step__End();
    EXPECT_EQ(game().m_progress_deadline_ms, 0);
    EXPECT_FALSE(shown("m_progress_node"));
    // The frames that follow must not show the indicator again once it has been ended.
    ASSERT_TRUE(frames(3));
    EXPECT_FALSE(shown("m_progress_node"));
}

// ===== exit ==================================================================
TEST_F(StartUp, ExitTakesTwoFramesTheSecondStopsSoundAndEmptiesTheLayer)
{
    ASSERT_TRUE(runStartUp());
    const int children = layerChildren();
    ASSERT_GT(children, 0);
    engine::Audio::clearLog();
    g_exiting = 1;  // what the exit button does

    // The first frame only moves the flag from 1 to 2; the layer and the sound are still
    // untouched.
    ASSERT_TRUE(frame());
    EXPECT_EQ(g_exiting, 2);
    EXPECT_EQ(layerChildren(), children);
    EXPECT_FALSE(logHas(LogEntry::StopAll));

    // frame() returns false once the app has ended, and goes on doing so when called again.
    EXPECT_FALSE(frame());
    EXPECT_TRUE(logHas(LogEntry::StopAll));
    EXPECT_TRUE(logHas(LogEntry::End));
    EXPECT_TRUE(director().hasEnded());
    EXPECT_FALSE(frame());
}

TEST_F(StartUp, ExitWaitsWhileTheFrameFunctionIsBusy)
{
    ASSERT_TRUE(frames(2));
    g_exiting = 1;
    g_f_animation__is_free = false;
    ASSERT_TRUE(frames(3));
    // A busy frame function leaves the request pending at 1. Once it is free, the exit takes its
    // usual two frames.
    EXPECT_EQ(g_exiting, 1);
    g_f_animation__is_free = true;
    ASSERT_TRUE(frame());
    EXPECT_EQ(g_exiting, 2);
    EXPECT_FALSE(frame());
}

TEST_F(MissingResources, AFailedSceneBuildEndsTheAppAfterExactlyTwoMoreFramesWithAudioStopped)
{
    // Without the equation fonts the scene cannot be built.
    config.resourceRoot = resourceRootWithout({"ttf"});
    ASSERT_TRUE(startGame());
    ASSERT_TRUE(frame());  // loading screen
    ASSERT_TRUE(frame());  // the build fails
    // The failed build leaves the stage at 2 and asks for the exit itself, through the same flag
    // the exit button sets.
    EXPECT_EQ(game().m_stage, 2);
    EXPECT_EQ(g_exiting, 1);
    // Cleared here so that the StopAll and End entries checked below can come only from the last
    // two frames.
    engine::Audio::clearLog();

    ASSERT_TRUE(frame());
    EXPECT_EQ(g_exiting, 2);
    EXPECT_FALSE(director().hasEnded());

    EXPECT_FALSE(frame());
    EXPECT_TRUE(director().hasEnded());
    EXPECT_TRUE(logHas(LogEntry::StopAll));
    EXPECT_TRUE(logHas(LogEntry::End));
}

// ===== background and foreground =============================================
TEST_F(StartUp, BackgroundStopsTheFrameFunctionAndForegroundResumesIt)
{
    ASSERT_TRUE(frames(5));
    // The preload step serves as the sign of life: it moves on while the frame function runs. Five
    // frames are few enough that preloading is still under way, or it could not grow again at the
    // end.
    const int preload = game().m_preload_step;
    director().injectBackground();
    // Frames still succeed in the background; only the game's own work stands still.
    ASSERT_TRUE(frames(10));
    EXPECT_EQ(game().m_preload_step, preload);
    director().injectForeground();
    ASSERT_TRUE(frames(2));
    EXPECT_GT(game().m_preload_step, preload);
}
