// Audio: ids name one play each, even after their channel is reused; the
// no-device mode; missing and broken files.
#include "engine/Audio.h"
#include "engine/Files.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <unistd.h>  // getpid: parallel runs of the suite use folders of their own
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Writes a mono 16-bit 22050 Hz WAV tone of the given length.
void writeWav(const fs::path& path, int ms)
{
    const uint32_t rate = 22050, samples = rate * static_cast<uint32_t>(ms) / 1000;
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(path, std::ios::binary);
    o.write("RIFF", 4);
    u32(o, 36 + samples * 2);
    o.write("WAVEfmt ", 8);
    u32(o, 16);
    u16(o, 1);  // PCM
    u16(o, 1);  // mono
    u32(o, rate);
    u32(o, rate * 2);
    u16(o, 2);
    u16(o, 16);
    o.write("data", 4);
    u32(o, samples * 2);
    for (uint32_t i = 0; i < samples; ++i)
        u16(o, static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.1))));
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("tallyvox_audio_" + std::to_string(getpid()) + "_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(m_dir / "mp3");
        writeWav(m_dir / "mp3/short.wav", 30);
        writeWav(m_dir / "mp3/long.wav", 5000);
        std::ofstream(m_dir / "mp3/broken.mp3") << "this is not a sound at all";
        Files::setResourceRoot(m_dir.string());
        Files::clearSearchPaths();
        setLogQuiet(true);
        setLogSink([this](const std::string& l) { m_log.push_back(l); });
        Audio::setDeviceEnabled(true);
        Audio::clearLog();
    }
    void TearDown() override
    {
        Audio::end();
        Audio::setDeviceEnabled(true);
        Audio::clearLog();
        setLogSink(nullptr);
        setLogQuiet(false);
        Files::setResourceRoot("");
        fs::remove_all(m_dir);
    }
    // Waits (real time: the mixer plays at its own pace) until id has ended.
    static bool waitUntilEnded(int id)
    {
        for (int i = 0; i < 300 && Audio::isPlaying(id); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !Audio::isPlaying(id);
    }
    // Opens the mixer; false on a machine that has none at all.
    bool haveMixer()
    {
        bool ok = Audio::init();
        m_log.clear();
        return ok;
    }

    fs::path m_dir;
    std::vector<std::string> m_log;
};

}  // namespace

TEST_F(AudioTest, StoppingAnEndedIdSparesTheSoundNowOnItsChannel)
{
    if (!haveMixer()) GTEST_SKIP() << "no mixer on this machine";
    // Ended by stop(): the channel is free and the next play takes it.
    int a = Audio::play("mp3/long.wav");
    ASSERT_GT(a, 0);
    ASSERT_TRUE(Audio::isPlaying(a));
    Audio::stop(a);
    EXPECT_FALSE(Audio::isPlaying(a));
    int b = Audio::play("mp3/long.wav");
    ASSERT_GT(b, a);
    Audio::stop(a);
    EXPECT_TRUE(Audio::isPlaying(b));

    // Ended on its own: the same holds.
    int c = Audio::play("mp3/short.wav");
    ASSERT_TRUE(waitUntilEnded(c));
    int d = Audio::play("mp3/long.wav");
    Audio::stop(c);
    EXPECT_TRUE(Audio::isPlaying(d));
    EXPECT_TRUE(Audio::isPlaying(b));

    Audio::stop(b);
    EXPECT_FALSE(Audio::isPlaying(b));
    EXPECT_TRUE(Audio::isPlaying(d));
    Audio::stopAll();
    EXPECT_FALSE(Audio::isPlaying(d));
    EXPECT_TRUE(m_log.empty());
}

TEST_F(AudioTest, MorePlaysThanChannelsCutTheOldestOnly)
{
    if (!haveMixer()) GTEST_SKIP() << "no mixer on this machine";
    std::vector<int> ids;
    for (int i = 0; i < 40; ++i) ids.push_back(Audio::play("mp3/long.wav", 0.5f));
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_GT(ids[i], ids[i - 1]);
    int playing = 0;
    for (int id : ids) playing += Audio::isPlaying(id);
    EXPECT_EQ(playing, 32);
    EXPECT_FALSE(Audio::isPlaying(ids.front()));
    EXPECT_TRUE(Audio::isPlaying(ids.back()));
    // Stopping a cut id leaves the sound that took its channel alone.
    for (int i = 0; i < 8; ++i) Audio::stop(ids[static_cast<size_t>(i)]);
    playing = 0;
    for (int id : ids) playing += Audio::isPlaying(id);
    EXPECT_EQ(playing, 32);
}

TEST_F(AudioTest, MissingAndBrokenFilesGiveZeroAndOneLogLine)
{
    for (bool device : {true, false}) {
        Audio::setDeviceEnabled(device);
        SCOPED_TRACE(device ? "with mixer" : "without mixer");
        Audio::init();
        m_log.clear();
        const std::string missing = device ? "mp3/none1.mp3" : "mp3/none2.mp3";
        EXPECT_EQ(Audio::play(missing), 0);
        EXPECT_EQ(Audio::play(missing), 0);  // asked again: no second line
        EXPECT_FALSE(Audio::preload(missing));
        EXPECT_FALSE(Audio::canDecode(missing));
        EXPECT_FALSE(Audio::canDecode("mp3/broken.mp3"));
        EXPECT_TRUE(Audio::canDecode("mp3/short.wav"));
        EXPECT_EQ(m_log.size(), 1u);
        if (Audio::hasDevice()) {
            EXPECT_EQ(Audio::play("mp3/broken.mp3"), 0);
            EXPECT_FALSE(Audio::preload("mp3/broken.mp3"));
            EXPECT_EQ(m_log.size(), 2u);
        }
        EXPECT_TRUE(Audio::preload("mp3/short.wav"));
        Audio::stop(12345);  // unknown ids are fine
        Audio::stop(0);
    }
}

TEST_F(AudioTest, WithoutADeviceEveryCallWorksAndTheLogFills)
{
    Audio::setDeviceEnabled(false);
    Audio::clearLog();
    EXPECT_FALSE(Audio::init());
    EXPECT_FALSE(Audio::hasDevice());
    EXPECT_TRUE(Audio::preload("mp3/long.wav"));
    int a = Audio::play("mp3/long.wav");
    int b = Audio::play("mp3/short.wav", 0.3f);
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    EXPECT_FALSE(Audio::isPlaying(a));
    Audio::stop(a);
    Audio::stopAll();
    Audio::end();
    int c = Audio::play("mp3/long.wav");  // works after end() too
    EXPECT_GT(c, b);

    using K = Audio::LogEntry::Kind;
    const auto& log = Audio::playLog();
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0].kind, K::Play);
    EXPECT_EQ(log[0].id, a);
    EXPECT_EQ(log[0].file, "mp3/long.wav");
    EXPECT_EQ(log[1].id, b);
    EXPECT_EQ(log[2].kind, K::Stop);
    EXPECT_EQ(log[2].id, a);
    EXPECT_EQ(log[3].kind, K::StopAll);
    EXPECT_EQ(log[4].kind, K::End);
    EXPECT_EQ(log[5].id, c);
}

TEST_F(AudioTest, EndClosesAndTheNextPlayReopens)
{
    if (!haveMixer()) GTEST_SKIP() << "no mixer on this machine";
    int a = Audio::play("mp3/long.wav");
    ASSERT_TRUE(Audio::isPlaying(a));
    Audio::end();
    EXPECT_FALSE(Audio::hasDevice());
    EXPECT_FALSE(Audio::isPlaying(a));
    int b = Audio::play("mp3/long.wav");
    EXPECT_GT(b, a);
    EXPECT_TRUE(Audio::isPlaying(b));
}

// The voice: its own channel, which effects neither take nor stop, one
// utterance at a time.
TEST_F(AudioTest, TheVoiceKeepsItsChannelBesideTheEffects)
{
    if (!haveMixer()) GTEST_SKIP() << "no mixer on this machine";
    ASSERT_TRUE(Audio::say({"mp3/long.wav", "mp3/short.wav"}, 120));
    EXPECT_TRUE(Audio::isSpeaking());

    // All 32 effect channels fill and stop around it.
    std::vector<int> ids;
    for (int i = 0; i < 32; ++i) ids.push_back(Audio::play("mp3/long.wav"));
    int playing = 0;
    for (int id : ids) playing += Audio::isPlaying(id);
    EXPECT_EQ(playing, 32);
    EXPECT_TRUE(Audio::isSpeaking());
    Audio::stop(ids.front());
    Audio::stopAll();
    EXPECT_TRUE(Audio::isSpeaking());

    // A new utterance replaces the last; stopVoice() and end() silence it.
    ASSERT_TRUE(Audio::say({"mp3/short.wav"}, 0));
    EXPECT_TRUE(Audio::isSpeaking());
    for (int i = 0; i < 100 && Audio::isSpeaking(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(Audio::isSpeaking()) << "a 30 ms word still speaking after a second";
    ASSERT_TRUE(Audio::say({"mp3/long.wav"}, 0));
    Audio::stopVoice();
    EXPECT_FALSE(Audio::isSpeaking());
    ASSERT_TRUE(Audio::say({"mp3/long.wav"}, 0));
    Audio::end();
    EXPECT_FALSE(Audio::isSpeaking());
    // What the voice says stays out of the effects' play log.
    for (const Audio::LogEntry& e : Audio::playLog())
        EXPECT_EQ(e.file.find("short"), std::string::npos);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(AudioTest, TheVoiceSaysNothingWhenAWordIsMissingOrBroken)
{
    for (bool device : {true, false}) {
        Audio::setDeviceEnabled(device);
        SCOPED_TRACE(device ? "with mixer" : "without mixer");
        Audio::init();
        EXPECT_FALSE(Audio::say({"mp3/short.wav", "mp3/none.mp3"}, 100));
        EXPECT_FALSE(Audio::say({}, 100));
        EXPECT_FALSE(Audio::isSpeaking());
        EXPECT_EQ(Audio::say({"mp3/long.wav"}, 100), true);
        EXPECT_EQ(Audio::isSpeaking(), Audio::hasDevice());
        if (Audio::hasDevice()) {
            // A broken word keeps the voice from starting, and what it said goes on.
            EXPECT_FALSE(Audio::say({"mp3/broken.mp3"}, 0));
            EXPECT_TRUE(Audio::isSpeaking());
        }
        Audio::stopVoice();
    }
}
