// SoundSetting.test.cpp - the stored "sound" setting at start: the start
// sound, m_sound_on and the speaker icon a child sees.
#include "engine/Audio.h"
#include "engine/Settings.h"
#include "sound/SoundCatalogue.h"
#include "tests/support/GameFixture.h"

#include <algorithm>
#include <string>

namespace {

using engine::Audio::LogEntry;

// The play log can hold entries of other kinds too, so both the kind and the file have to match.
bool startSoundPlayed()
{
    const auto& log = engine::Audio::playLog();
    return std::any_of(log.begin(), log.end(), [](const LogEntry& e) {
        return e.kind == LogEntry::Play && e.file == sound::kStartSound;
    });
}

bool endsWith(const std::string& s, const std::string& tail)
{
    // The size check comes first because size() is unsigned: with a tail longer than s the
    // subtraction would wrap round.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string speakerImage(HelloWorld& g)
{
    // Without an icon or texture the path is empty, so the endsWith() checks fail with a message
    // instead of dereferencing null.
    if (!g.m_speaker_icon || !g.m_speaker_icon->texture()) return {};
    return g.m_speaker_icon->texture()->path();
}

class SoundSettingTest : public GameFixture {
protected:
    // The game must not run before a test has stored its setting, so startAndBuild() starts it
    // later.
    SoundSettingTest() { config.start = false; }

    // Starts with a clean play log and builds the scene.
    void startAndBuild()
    {
        // startSoundPlayed() searches the whole log, so an entry left from earlier would count as
        // this start's sound.
        engine::Audio::clearLog();
        ASSERT_TRUE(startGame());
        ASSERT_TRUE(runUntil([] { return gp_this->m_stage == 3; }));
    }
};

TEST_F(SoundSettingTest, FirstStartWithoutSettingsHasSoundOn)
{
    startAndBuild();
    EXPECT_EQ(game().m_sound_on, 1);
    EXPECT_EQ(g__Ad_shown_times, 0);
    EXPECT_TRUE(startSoundPlayed());
    EXPECT_TRUE(endsWith(speakerImage(game()), "/speaker.png")) << speakerImage(game());
    EXPECT_TRUE(shown("m_speaker_icon"));
}

TEST_F(SoundSettingTest, StoredSoundOffMeansNoStartSoundAndTheCrossedSpeaker)
{
    // Flushing and reloading makes the start read the stored value, not just one set in memory.
    engine::Settings::instance().setBool("sound", false);
    ASSERT_TRUE(engine::Settings::instance().flush());
    engine::Settings::instance().reload();

    startAndBuild();
    EXPECT_EQ(game().m_sound_on, 0);
    EXPECT_FALSE(startSoundPlayed());
    EXPECT_TRUE(endsWith(speakerImage(game()), "/speaker_no.png")) << speakerImage(game());
    EXPECT_TRUE(shown("m_speaker_icon"));

    // Nothing plays during start-up either.
    ASSERT_TRUE(runStartUp());
    // The log was last cleared before the start, so this covers the start and the start-up
    // together.
    const auto& log = engine::Audio::playLog();
    EXPECT_TRUE(std::none_of(log.begin(), log.end(),
                             [](const LogEntry& e) { return e.kind == LogEntry::Play; }));
}

}  // namespace
