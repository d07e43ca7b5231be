// Share.test.cpp - the share button: log-in first when needed, the picture
// with the promotional banner and without the busy indicator, the indicator
// while the dialog is open, and the desktop plug-in's safe copy into the
// pictures folder.
#include "ads/Plugins.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/SafeFile.h"
#include "engine/Texture.h"
#include "share/DesktopSocial.h"
#include "share/WebSocial.h"
#include "tests/support/GameFixture.h"

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A social plug-in that records what the game asks and answers only when told.
class RecordingSocial : public plugin::SocialPlugin {
public:
    // Set by the tests to choose which way a press goes: straight to the picture, or to login()
    // first.
    bool loggedIn = false;
    // login() counts and answers nothing, so a test has to call photo().onLogin() itself to play
    // the plug-in's reply.
    int logins = 0;
    std::vector<plugin::ShareInfo> dialogs;
    bool isLoggedIn() override { return loggedIn; }
    void login() override { ++logins; }
    void dialog(const plugin::ShareInfo& info) override { dialogs.push_back(info); }
};

// A folder that does not exist gives an empty list instead of an exception, because the error goes
// into ec. Links and leftover temporary files are listed too, which the tests use to find them.
std::vector<fs::path> filesIn(const fs::path& dir)
{
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path());
    return out;
}

// Counts plays since the log was last cleared, so a test that expects an exact number clears the
// log first.
int shutters()
{
    int n = 0;
    for (const auto& e : engine::Audio::playLog())
        n += e.kind == engine::Audio::LogEntry::Play && e.file == "mp3/__snd__camera_shutter.mp3";
    return n;
}

// Reads bytes unchanged, so two pictures can be compared exactly. A file that cannot be opened
// gives an empty string, and a link is followed to its target.
std::string readAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Share of pixels that differ between a and b in the square of side 2r around c.
double differing(const engine::Image& a, const engine::Image& b, engine::Vec2 c, int r)
{
    int n = 0, diff = 0;
    // The right and lower edges are left out: r = 25 gives 50 x 50 = 2500 pixels. The caller picks
    // c and r so that the square lies inside both images.
    for (int y = static_cast<int>(c.y) - r; y < static_cast<int>(c.y) + r; ++y)
        for (int x = static_cast<int>(c.x) - r; x < static_cast<int>(c.x) + r; ++x) {
            const engine::Color4B p = a.at(x, y), q = b.at(x, y);
            ++n;
            // Adds 0 or 1 per pixel. The three channel differences are summed first, so 10 + 10 +
            // 10 = 30 still counts as equal and 31 does not; small blending noise is ignored that
            // way.
            diff += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30;
        }
    return n ? static_cast<double>(diff) / n : 0;
}

}  // namespace

class Share : public GameFixture {
protected:
    // Start-up has to be over before a test taps, and an image captured earlier could still show
    // the progress indicator of the loading.
    void SetUp() override
    {
        GameFixture::SetUp();
        ASSERT_TRUE(runStartUp());
    }
    // The plug-in is held outside the fixture, so it is removed here; otherwise the next test
    // would begin with this one's.
    void TearDown() override
    {
        plugin::SocialPlugin::setInstance(nullptr);
        GameFixture::TearDown();
    }
    // The reference is taken before ownership moves to the plug-in slot. It stays valid until
    // another instance is set, which TearDown does.
    RecordingSocial& recordSocial()
    {
        auto s = std::make_unique<RecordingSocial>();
        RecordingSocial& ref = *s;
        plugin::SocialPlugin::setInstance(std::move(s));
        return ref;
    }
    Cmake_fb_photo& photo() { return *game().m_fb_photo; }
    // The name carries the process number. The game runs inside the test process, so getpid() here
    // gives the same number as in the game.
    std::string capturePath() const
    {
        return dataDir() + "screen-" + std::to_string(getpid()) + ".png";
    }
};

TEST_F(Share, LoggedOutTheFirstPressOnlyLogsIn)
{
    RecordingSocial& social = recordSocial();
    tap("m_btn_share");
    // No answer has come yet, so these frames show the waiting state: the share already counts as
    // busy, but neither the indicator nor the capture has begun.
    ASSERT_TRUE(frames(3));
    EXPECT_EQ(social.logins, 1);
    EXPECT_EQ(photo().m_bl_busy, 1);
    EXPECT_EQ(game().m_progress_deadline_ms, 0);  // no indicator before the log-in
    EXPECT_FALSE(fs::exists(capturePath()));

    // Set before the reply, so that the plug-in agrees if the game asks it again. The indicator's
    // deadline is set inside onLogin() itself, while the picture and the dialog need the next
    // frames.
    social.loggedIn = true;
    photo().onLogin(true, "");
    EXPECT_NE(game().m_progress_deadline_ms, 0);
    ASSERT_TRUE(frames(2));
    ASSERT_EQ(social.dialogs.size(), 1u);
    EXPECT_EQ(social.dialogs[0].type, "photo");
    EXPECT_EQ(social.dialogs[0].title, "capture screen");
    EXPECT_EQ(social.dialogs[0].image, capturePath());
    EXPECT_TRUE(fs::exists(capturePath()));
}

TEST_F(Share, ARefusedLogInStartsNothing)
{
    RecordingSocial& social = recordSocial();
    tap("m_btn_share");
    // The refusal comes without the plug-in being logged in; the frames after it would reveal a
    // capture or dialog started by mistake.
    photo().onLogin(false, "no");
    ASSERT_TRUE(frames(3));
    EXPECT_EQ(game().m_progress_deadline_ms, 0);
    EXPECT_TRUE(social.dialogs.empty());
    EXPECT_FALSE(fs::exists(capturePath()));
}

TEST_F(Share, ThePictureHasTheBannerAndNoIndicatorTheLiveScreenTheReverse)
{
    RecordingSocial& social = recordSocial();
    social.loggedIn = true;
    // The common reference for both comparisons, taken before the press: the picture and the live
    // screen are each held against it.
    const engine::Image before = captureFrame();
    const engine::Vec2 sound = centreOf("m_btn_sound");
    const engine::Vec2 middle{270, 480};  // where the busy indicator turns
    tap("m_btn_share");
    ASSERT_TRUE(frames(2));
    ASSERT_EQ(social.dialogs.size(), 1u);
    // Gives the indicator time to become visible: after 3 of its 15 seconds it is about a fifth
    // full.
    ASSERT_TRUE(waitMs(3000));
    const engine::Image live = captureFrame();

    // The picture, drawn by the engine at the scene's size over the scene.
    SpriteRef picture = engine::Sprite::create(capturePath());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->contentSize().width, 540);
    EXPECT_EQ(picture->contentSize().height, 960);
    picture->setAnchorPoint({0, 0});
    // Above the whole scene, so the capture shows the saved picture alone. Drawing it through the
    // engine gives both images the same size and pixel order.
    director().runningScene()->addChild(picture, 1 << 30);
    const engine::Image shot = captureFrame();
    picture->removeFromParent();

    // The same two spots are measured in both images. A large share of changed pixels means
    // something was drawn there, a share under 0.05 means the spot looks as it did before the
    // press.
    EXPECT_GT(differing(shot, before, sound, 25), 0.3) << "the banner over the sound button";
    EXPECT_LT(differing(live, before, sound, 25), 0.05) << "no banner on the live screen";
    EXPECT_LT(differing(shot, before, middle, 60), 0.05) << "no indicator in the picture";
    EXPECT_GT(differing(live, before, middle, 60), 0.05)
        << "the indicator while the dialog is open";
    EXPECT_FALSE(game().m_promo_banner->isVisible());
}

TEST_F(Share, TheIndicatorFillsOverFifteenSecondsThenHoversUntilTheOutcome)
{
    RecordingSocial& social = recordSocial();
    social.loggedIn = true;
    tap("m_btn_share");
    ASSERT_TRUE(waitMs(7500));
    // 7.5 of 15 seconds is one half; the tolerance of 0.03 equals 450 ms.
    EXPECT_NEAR(game().m_progress_ratio, 0.5, 0.03);
    float lowest = 1, highest = 0;
    for (int i = 0; i < 800 && frame(); ++i) {
        // At 16 ms a frame, 480 frames are 7.68 s, which with the 7.5 s above passes the fifteen.
        // The remaining 320 frames watch about 5 s of hovering.
        if (i < 480) continue;  // past the fifteen seconds
        lowest = std::min(lowest, game().m_progress_ratio);
        highest = std::max(highest, game().m_progress_ratio);
        ASSERT_TRUE(shown("m_progress_node"));
    }
    // The ratio stays below 1 while no outcome is known, so the indicator does not look finished
    // while the dialog is still open.
    EXPECT_GE(lowest, 0.89f);
    EXPECT_LE(highest, 0.98f);
    photo().onSharedCancel();
    ASSERT_TRUE(frame());
    EXPECT_FALSE(shown("m_progress_node"));
    EXPECT_EQ(photo().m_bl_busy, 0);
    EXPECT_EQ(game().m_progress_deadline_ms, 0);
}

// ----- the sign of the outcome ---------------------------------------------

TEST_F(Share, NothingSavedShakesTheCameraButtonOnce)
{
    // Each ending is called on the photo object directly, in place of the plug-in or the capture,
    // and all three have to give the same sign.
    const struct {
        const char* what;
        std::function<void(Cmake_fb_photo&)> end;
    } endings[] = {
        {"the share failed", [](Cmake_fb_photo& p) { p.onSharedFailed("no"); }},
        {"the share sheet was closed", [](Cmake_fb_photo& p) { p.onSharedCancel(); }},
        {"the capture failed", [](Cmake_fb_photo& p) { p.afterCaptureScreen(false, ""); }},
    };
    RecordingSocial& social = recordSocial();
    social.loggedIn = true;
    for (const auto& e : endings) {
        SCOPED_TRACE(e.what);
        // Read again in each round. A shake that left the button displaced would be caught by the
        // exact comparison at the end of its own round.
        const engine::Vec2 rest = game().m_btn_share->position();
        const engine::Vec2 icon = game().m_share_icon->position();
        const float side = game().m_btn_share->contentSize().width * game().m_btn_share->scaleX();
        tap("m_btn_share");
        ASSERT_TRUE(frames(2));
        // Cleared after the capture frames, so that the shutter count below covers the outcome
        // alone.
        engine::Audio::clearLog();
        e.end(photo());
        float widest = 0;
        int turns = 0;
        float last = 0;
        for (int i = 0; i < 40; ++i) {  // 640 ms
            ASSERT_TRUE(frame());
            const float dx = game().m_btn_share->position().x - rest.x;
            EXPECT_EQ(game().m_btn_share->position().y, rest.y);
            // Button and icon are separate nodes, so the icon has to be moved by the same distance
            // or it would slide off the button.
            EXPECT_FLOAT_EQ(game().m_share_icon->position().x - icon.x, dx);
            widest = std::max(widest, std::fabs(dx));
            // Counts changes of side; frames at rest are skipped and leave the last side as it
            // was. Since last starts at 0, a first move to the right counts as well: offsets 5, 0,
            // -4, 3 give 3.
            turns += (dx > 0) != (last > 0) && dx != 0;
            if (dx != 0) last = dx;
        }
        EXPECT_GT(widest, 0.1f * side);
        EXPECT_GE(turns, 3) << "to and fro";
        EXPECT_EQ(game().m_btn_share->position(), rest);
        EXPECT_EQ(game().m_share_icon->position(), icon);
        EXPECT_FALSE(game().m_share_sign_picture);
        EXPECT_EQ(shutters(), 0);
        EXPECT_EQ(photo().m_bl_busy, 0);
    }
}

// ----- the browser's social plug-in -----------------------------------------

// The page's answers come back as the outcome the game shows: shared (or
// downloaded) is a success, a closed share sheet a cancel, anything else a
// failure; one answer per picture.
TEST_F(Share, InTheBrowserTheOutcomeIsWhatThePageAnswered)
{
    using Answer = plugin::WebSocial::Answer;
    const struct {
        const char* what;
        Answer answer;
        const char* callback;
        int sign;  // m_share_sign_kind: 1 the picture, 2 the shake
    } cases[] = {
        {"shared or downloaded", Answer::Shared, "onSharedSuccess(tallyvox-2024", 1},
        {"the share sheet closed", Answer::Cancelled, "onSharedCancel()", 2},
        {"the browser refused", Answer::Failed, "onSharedFailed(NotAllowedError)", 2},
    };
    std::vector<std::pair<std::string, std::string>> asked;
    // Stands in for the page: it notes the request and returns without an answer, so the test
    // decides when and how pageAnswered() comes.
    plugin::WebSocial::setPage(
        [&](const std::string& file, const std::string& name) { asked.emplace_back(file, name); });
    plugin::SocialPlugin::setInstance(std::make_unique<plugin::WebSocial>());
    plugin::WebSocial& web = *plugin::WebSocial::installed();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        asked.clear();
        tap("m_btn_share");
        ASSERT_TRUE(runUntil([&] { return !asked.empty(); }, 10));
        EXPECT_EQ(asked[0].first, capturePath());
        EXPECT_EQ(asked[0].second, plugin::DesktopSocial::pictureBaseName() + ".png");
        EXPECT_EQ(photo().m_bl_busy, 1);  // until the page answers
        web.pageAnswered(c.answer, "NotAllowedError");
        // Sent as a success on purpose. If it were heard after a cancel or a failure, the last
        // callback and the sign below would both be wrong.
        web.pageAnswered(Answer::Shared);  // a second answer is not heard
        ASSERT_TRUE(frames(2));
        EXPECT_EQ(photo().m_bl_busy, 0);
        ASSERT_FALSE(web.lastCallbacks().empty());
        // rfind() with position 0 tries the start of the text alone, so this means "begins with";
        // the rest of the callback may vary.
        EXPECT_EQ(web.lastCallbacks().back().rfind(c.callback, 0), 0u)
            << web.lastCallbacks().back();
        EXPECT_EQ(game().m_share_sign_kind, c.sign);
        // Long enough for the sign to run out, so the next round begins with the button at rest
        // and no picture on the way.
        ASSERT_TRUE(waitMs(2100));
    }
    // Without the page nothing can be shared: a failure at once.
    plugin::WebSocial::setPage(nullptr);
    tap("m_btn_share");
    ASSERT_TRUE(frames(4));
    EXPECT_EQ(web.lastCallbacks().back(), "onSharedFailed(no page to share from)");
    EXPECT_EQ(game().m_share_sign_kind, 2);
}

// ----- the desktop social plug-in -------------------------------------------

class DesktopShare : public Share {
protected:
    // Chosen in the constructor, before SetUp starts the game with its plug-ins.
    DesktopShare() { config.desktopPlugins = true; }
    // Lies inside the test's own data folder, so the real pictures folder of the user is not
    // touched.
    fs::path folder() const { return fs::path(dataDir()) / "Pictures" / "Tallyvox"; }
    // An empty string when nothing was called yet, so a "begins with" check fails plainly instead
    // of reading the last element of an empty list.
    std::string lastSocialCallback()
    {
        const auto& log = plugin::DesktopSocial::installed()->lastCallbacks();
        return log.empty() ? "" : log.back();
    }
};

TEST_F(DesktopShare, OneDecodablePictureOfTheWindowLandsInThePicturesFolder)
{
    ASSERT_EQ(runScript("tap m_btn_share\nwait 3000\n").exitCode, 0);
    const std::vector<fs::path> files = filesIn(folder());
    // Exactly one entry also proves that no temporary file stayed beside the picture.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".png");
    EXPECT_EQ(files[0].filename().string().rfind("tallyvox-2024", 0), 0u) << files[0];
    // Decoding the file shows that it is a whole image; the comparison of bytes below then shows
    // that it is the very capture.
    engine::Ref<engine::Texture> t = engine::Texture::fromFile(files[0].string());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 540);
    EXPECT_EQ(t->height(), 960);
    EXPECT_EQ(readAll(files[0]), readAll(capturePath()));
    EXPECT_EQ(value("share.last_saved_path").value, files[0].string());
    EXPECT_EQ(value("share.busy").value, 0);
    EXPECT_EQ(lastSocialCallback().rfind("onSharedSuccess(", 0), 0u);
}

TEST_F(DesktopShare, ASavedPictureShrinksIntoTheCameraButtonWithTheShutter)
{
    engine::Audio::clearLog();
    tap("m_btn_share");
    ASSERT_TRUE(runUntil([&] { return game().m_share_sign_picture != nullptr; }, 10));
    EXPECT_EQ(lastSocialCallback().rfind("onSharedSuccess(", 0), 0u);
    EXPECT_EQ(shutters(), 1);
    // The picture is the saved one, the window's size.
    const engine::Size cs = game().m_share_sign_picture->contentSize();
    EXPECT_EQ(cs, (engine::Size{540, 960}));

    const engine::Vec2 button = centreOf("m_btn_share");
    const float side = game().m_btn_share->contentSize().width * game().m_btn_share->scaleX();
    float lastWidth = 1e9f, lastDistance = 1e9f;
    // Nine looks, at 0 to 1600 ms. The start values of 1e9 let the first one pass; after that the
    // width may stand still but not grow, and the distance may grow by rounding alone.
    for (int ms = 0; ms < 1800; ms += 200) {
        SCOPED_TRACE(ms);
        ASSERT_TRUE(shown("m_share_sign_picture"));
        const float w = value("m_share_sign_picture.width").value;
        const float d = centreOf("m_share_sign_picture").distance(button);
        if (ms == 0) {
            EXPECT_GE(w, 0.4f * 540);  // big enough to be seen first
        }
        EXPECT_LE(w, lastWidth);
        EXPECT_LE(d, lastDistance + 0.01f);
        lastWidth = w;
        lastDistance = d;
        ASSERT_TRUE(waitMs(200));
    }
    EXPECT_LE(lastWidth, side + 1);  // inside the button by now
    EXPECT_LT(lastDistance, side / 2);
    // Together with the loop this is 2100 ms after the first look; the sign has to be gone by
    // then, picture and kind both.
    ASSERT_TRUE(waitMs(300));
    EXPECT_FALSE(game().m_share_sign_picture);
    EXPECT_EQ(value("m_share_sign_kind").value, 0);
    EXPECT_EQ(shutters(), 1);
}

TEST_F(DesktopShare, AnExistingPictureIsNeverOverwritten)
{
    // The desktop plug-in starts logged out, so a single tap has to pass through the log-in and
    // the saving within the three frames below.
    ASSERT_TRUE(plugin::SocialPlugin::instance().isLoggedIn() == false);
    fs::create_directories(folder());
    const std::string base = plugin::DesktopSocial::pictureBaseName();
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the tap.
    std::ofstream(folder() / (base + ".png")) << "first";
    std::ofstream(folder() / (base + "-2.png")) << "second";
    tap("m_btn_share");
    ASSERT_TRUE(frames(3));
    // The name depends on the current second. If that changed meanwhile, the share met no taken
    // name and the checks below would mean nothing, so the test stops with the reason.
    ASSERT_EQ(base, plugin::DesktopSocial::pictureBaseName()) << "the second turned while sharing";
    EXPECT_EQ(readAll(folder() / (base + ".png")), "first");
    EXPECT_EQ(readAll(folder() / (base + "-2.png")), "second");
    // Taken names are counted on from 2: with the plain name and "-2" present, the new picture
    // becomes "-3".
    EXPECT_EQ(readAll(folder() / (base + "-3.png")), readAll(capturePath()));
    EXPECT_EQ(filesIn(folder()).size(), 3u);  // no temporary file left
}

TEST_F(DesktopShare, AFolderThatCannotBeMadeFailsAndLeavesNothing)
{
    fs::create_directories(folder().parent_path());
    std::ofstream(folder()) << "in the way";  // a file where the folder should be
    ASSERT_EQ(runScript("tap m_btn_share\nwait 1000\n").exitCode, 0);
    EXPECT_EQ(lastSocialCallback().rfind("onSharedFailed(", 0), 0u) << lastSocialCallback();
    EXPECT_EQ(readAll(folder()), "in the way");
    // The blocking file is still the sole entry, so nothing was put next to it either.
    EXPECT_EQ(filesIn(folder().parent_path()).size(), 1u);
    EXPECT_EQ(photo().m_bl_busy, 0);
    EXPECT_FALSE(shown("m_progress_node"));
}

TEST_F(DesktopShare, AReadOnlyFolderFailsAndLeavesNothing)
{
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    fs::create_directories(folder());
    // Without the write permission the folder can be listed but no file can be made in it.
    fs::permissions(folder(), fs::perms::owner_read | fs::perms::owner_exec);
    ASSERT_EQ(runScript("tap m_btn_share\nwait 1000\n").exitCode, 0);
    // Given back before the checks, so that the folder can be handled normally again from here on.
    fs::permissions(folder(), fs::perms::owner_all);
    EXPECT_EQ(lastSocialCallback().rfind("onSharedFailed(", 0), 0u) << lastSocialCallback();
    EXPECT_TRUE(filesIn(folder()).empty());
}

// A file outside the pictures folder that a planted link points at.
class PlantedLinks : public DesktopShare {
protected:
    // The data folder comes from the base class, so the file is written after it. It exists before
    // any link does, so a write through a link would change its text.
    void SetUp() override
    {
        DesktopShare::SetUp();
        std::ofstream(victim()) << "precious";
    }
    std::string victim() const { return dataDir() + "victim"; }
    void plant(const fs::path& at)
    {
        fs::create_directories(at.parent_path());
        fs::create_symlink(victim(), at);
    }
};

TEST_F(PlantedLinks, TheShareNeverWritesThroughThemNorSavesOne)
{
    const std::string pid = std::to_string(getpid());
    const std::string base = plugin::DesktopSocial::pictureBaseName();
    // The temporary names of the old scheme, and the first picture's name.
    for (const std::string& n :
         {".tallyvox-" + pid + ".part", ".tallyvox." + pid + ".part", base + ".png"})
        plant(folder() / n);
    tap("m_btn_share");
    ASSERT_TRUE(frames(3));
    ASSERT_EQ(base, plugin::DesktopSocial::pictureBaseName()) << "the second turned while sharing";
    EXPECT_EQ(readAll(victim()), "precious");
    // A link counts as a taken name even though it is no picture: the save moves on to "-2" and
    // leaves the link in place.
    const fs::path saved = folder() / (base + "-2.png");
    EXPECT_EQ(value("share.last_saved_path").value, saved.string());
    EXPECT_FALSE(fs::is_symlink(saved));
    EXPECT_EQ(readAll(saved), readAll(capturePath()));
    EXPECT_TRUE(fs::is_symlink(folder() / (base + ".png")));
}

TEST_F(PlantedLinks, TheCaptureIsThisGamesOwnAndNeverWrittenThroughALink)
{
    // Another game's capture, one of a game that no longer runs, and links
    // at the shared name and at ours.
    const pid_t gone = ::fork();
    // The child leaves through _exit(), which skips exit handlers and the flushing of buffers that
    // it shares with the test by copy.
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // The parent process is still running, so its number stands for another live game whose
    // capture has to stay.
    const std::string other = dataDir() + "screen-" + std::to_string(getppid()) + ".png";
    // The child has ended and been waited for, so its number no longer belongs to a running
    // process and the file counts as left over.
    const std::string dead = dataDir() + "screen-" + std::to_string(gone) + ".png";
    std::ofstream(other) << "theirs";
    std::ofstream(dead) << "old";
    plant(dataDir() + "screen.png");
    plant(capturePath());
    tap("m_btn_share");
    ASSERT_TRUE(frames(3));
    EXPECT_EQ(readAll(victim()), "precious");
    // The link at our own name has to give way to a regular file; writing to it as it stood would
    // have changed the victim.
    EXPECT_FALSE(fs::is_symlink(capturePath()));
    EXPECT_TRUE(engine::Texture::fromFile(capturePath()));
    EXPECT_EQ(readAll(other), "theirs");
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_EQ(lastSocialCallback().rfind("onSharedSuccess(", 0), 0u) << lastSocialCallback();
}

// A disk that fills up during the copy: injected after 12,288 bytes, or a
// small tmpfs as the pictures folder (root only).
class FullDisk : public DesktopShare, public ::testing::WithParamInterface<bool> {
protected:
    // Undoes both ways before the base class tears down. The write limit holds beyond this test,
    // so -1 switches it off for the next; the folder is unmounted if this test mounted it.
    void TearDown() override
    {
        engine::SafeFile::failWritesAfter(-1);
        if (m_mounted) ::umount(folder().c_str());
        DesktopShare::TearDown();
    }
    bool m_mounted = false;
};

TEST_P(FullDisk, FailsSaysWhyAndLeavesNoCutPicture)
{
    // Needed in both cases; for the tmpfs it is the mount point.
    fs::create_directories(folder());
    if (GetParam()) {
        if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
        // 12k is 12 * 1024 = 12,288 bytes, the same limit as the injected one, so both ways cut
        // the copy at a comparable place.
        if (::mount("tmpfs", folder().c_str(), "tmpfs", 0, "size=12k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        // Set after the mount has succeeded, so a skipped test does not unmount anything.
        m_mounted = true;
    } else {
        engine::SafeFile::failWritesAfter(12'288);
    }
    std::vector<std::string> log;
    engine::setLogSink([&](const std::string& l) { log.push_back(l); });
    plugin::ShareInfo info;
    info.type = "photo";
    // Larger than the 12,288 bytes available, so the copy begins and then fails part of the way.
    info.image = sourceDir() + "/res/icon.png";  // 53 kB
    // Asked of the plug-in directly, without a tap, so no screen capture is written that could
    // meet the limit first.
    plugin::SocialPlugin::instance().dialog(info);
    ASSERT_TRUE(frames(2));
    // The sink refers to the local list, so it is removed before the list goes out of scope.
    engine::setLogSink(nullptr);
    EXPECT_EQ(lastSocialCallback().rfind("onSharedFailed(", 0), 0u) << lastSocialCallback();
    // GoogleTest evaluates the streamed part on failure alone, so front() is not called on an
    // empty list.
    EXPECT_TRUE(filesIn(folder()).empty()) << filesIn(folder()).front();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Share: the picture was not saved: cannot write the picture: No space "
                          "left on device"),
              std::string::npos)
        << log[0];
}

INSTANTIATE_TEST_SUITE_P(Ways, FullDisk, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Tmpfs" : "Injected"; });

struct XdgCase {
    const char* name;
    const char* userDirs;
    const char* folder;
};
// GoogleTest finds this by its name and prints the case's name in messages; without it the struct
// would be shown as raw bytes.
void PrintTo(const XdgCase& c, std::ostream* os) { *os << c.name; }

// Needs no game: the rule is a function of the home folder and the text of the settings, so no
// file is read here.
class PicturesFolder : public ::testing::TestWithParam<XdgCase> {};

TEST_P(PicturesFolder, FollowsTheDesktopsRule)
{
    EXPECT_EQ(plugin::DesktopSocial::picturesFolderFrom("/home/kid", GetParam().userDirs),
              GetParam().folder);
}

// $HOME is replaced by the home folder, so "$HOME/Bilder" gives /home/kid/Bilder, and an absolute
// path is taken as it is. A relative path, one with "..", a missing line and a missing closing
// quote each fall back to Pictures under the home folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, PicturesFolder,
    ::testing::Values(
        XdgCase{"UnderHome",
                "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
                "/home/kid/Bilder"},
        XdgCase{"Absolute", "XDG_PICTURES_DIR=\"/data/photos\"\n", "/data/photos"},
        XdgCase{"Relative", "XDG_PICTURES_DIR=\"photos\"\n", "/home/kid/Pictures"},
        XdgCase{"GoesUp", "XDG_PICTURES_DIR=\"$HOME/../other\"\n", "/home/kid/Pictures"},
        XdgCase{"Missing", "# nothing\n", "/home/kid/Pictures"},
        XdgCase{"Unterminated", "XDG_PICTURES_DIR=\"$HOME/Bilder\n", "/home/kid/Pictures"}),
    [](const auto& info) { return std::string(info.param.name); });
