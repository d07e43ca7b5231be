// Voice.test.cpp - what the game says: a held digit once a hold, the right
// equation when an answer screen opens or a verdict of modes 3 and 4 falls,
// in the device language's words and order (English without them), and
// nothing with sound or voice off. Read from the state dump's "voice" list.
#include "sound/Voice.h"
#include "engine/Audio.h"
#include "engine/Settings.h"
#include "tests/anim/SequenceFixture.h"

#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

}  // namespace

class VoiceTest : public SequenceTest {
protected:
    // The clips said since the start, as "<lang>/<word>".
    Words said()
    {
        Words out;
        const nlohmann::json dump = state();
        for (const auto& c : dump["voice"]) out.push_back(c["clip"].get<std::string>());
        return out;
    }
    // The frame times they were asked for.
    std::vector<int64_t> saidAt()
    {
        std::vector<int64_t> out;
        const nlohmann::json dump = state();
        for (const auto& c : dump["voice"]) out.push_back(c["ms"].get<int64_t>());
        return out;
    }
    // The clips said from the n-th on.
    Words saidFrom(size_t n)
    {
        Words all = said();
        return n < all.size() ? Words(all.begin() + static_cast<long>(n), all.end()) : Words{};
    }
    static Words in(const std::string& lang, const Words& words)
    {
        Words out;
        for (const std::string& w : words) out.push_back(lang + "/" + w);
        return out;
    }

    // A digit exercise b = ? in mode 0.
    void digitExercise(int b)
    {
        HelloWorld& g = game();
        if (g.m_exercise_kind != 0) {
            press(g.m_btn_kind_digit);
            ASSERT_TRUE(settle());
        }
        g.m_a = 0;
        g.m_b = b;
        g.m_right_answer = b;
        g.f_refresh_screen_after_animation();
        ASSERT_TRUE(frame());
    }

    // Answers a + b with d in mode 0 and returns what the answer screen said.
    Words answerScreenSays(int a, int b, int d)
    {
        exercise(0, a, b);
        const size_t before = said().size();
        answer(d);
        EXPECT_TRUE(runToStep(10098));
        const Words words = saidFrom(before);
        // All at the frame the screen opened, and nothing more while it stays.
        const int64_t opened = game().m_frame_ms;
        for (int64_t ms : saidAt()) EXPECT_LE(ms, opened);
        EXPECT_TRUE(waitMs(3000));
        EXPECT_EQ(saidFrom(before), words);
        return words;
    }
};

TEST_F(VoiceTest, AHeldDigitIsSaidOnceAHoldAndAgainAtTheNextHold)
{
    // Sliding off the button and back onto it keeps the one hold.
    const engine::Vec2 five = centreOf("m_btn_digit[5]");
    touchDown(five.x, five.y);
    ASSERT_TRUE(frames(5));
    EXPECT_EQ(said(), in("en", {"5"}));
    EXPECT_EQ(game().m_pressed_digit_shown, 5);
    touchMove(five.x, five.y - 300);
    ASSERT_TRUE(frames(3));
    EXPECT_EQ(game().m_pressed_digit_shown, 0) << "the finger slid off";
    touchMove(five.x, five.y);
    ASSERT_TRUE(frames(3));
    EXPECT_EQ(game().m_pressed_digit_shown, 5);
    ASSERT_TRUE(waitMs(2000));
    EXPECT_EQ(said(), in("en", {"5"}));

    // Let go off the button: no answer; the next hold says it again.
    touchMove(five.x, five.y - 300);
    ASSERT_TRUE(frame());
    touchUp(five.x, five.y - 300);
    ASSERT_TRUE(frames(3));
    EXPECT_EQ(game().m_anim_step, 0);
    touchDown(five.x, five.y);
    ASSERT_TRUE(frames(3));
    EXPECT_EQ(said(), in("en", {"5", "5"}));
    touchUp(five.x, five.y);
    ASSERT_TRUE(frame());
}

TEST_F(VoiceTest, AHeldNumberKeySaysItsDigit)
{
    ASSERT_EQ(runScript("keydown 3\nframes 5\n").exitCode, 0);
    EXPECT_EQ(said(), in("en", {"3"}));
    ASSERT_EQ(runScript("frames 60\nkeyup 3\nframes 2\n").exitCode, 0);
    EXPECT_EQ(said(), in("en", {"3"}));
}

TEST_F(VoiceTest, TheAnswerScreenSaysTheRightEquation)
{
    // Right or wrong, the child hears what the sum makes; never "wrong".
    EXPECT_EQ(answerScreenSays(3, 4, 7), in("en", {"3", "plus", "4", "is", "7"}));
    ASSERT_TRUE(runToStep(0));
    EXPECT_EQ(answerScreenSays(3, 4, 5), in("en", {"3", "plus", "4", "is", "7"}));
}

TEST_F(VoiceTest, ADigitExerciseSaysOnlyItsNumber)
{
    digitExercise(6);
    const size_t before = said().size();
    answer(6);
    ASSERT_TRUE(runToStep(10098));
    EXPECT_EQ(saidFrom(before), in("en", {"6"}));
}

TEST_F(VoiceTest, ModesThreeAndFourSayTheEquationAtTheVerdict)
{
    for (int mode : {3, 4}) {
        for (int d : {5, 6}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", answer " + std::to_string(d));
            exercise(mode, 2, 3);
            const size_t before = said().size();
            answer(d);
            ASSERT_TRUE(frame());
            EXPECT_EQ(saidFrom(before), in("en", {"2", "plus", "3", "is", "5"}));
            EXPECT_EQ(saidAt().back(), game().m_frame_ms);
            ASSERT_TRUE(frame());
        }
    }
}

TEST_F(VoiceTest, NothingIsSaidWithSoundOrVoiceOff)
{
    struct Case {
        const char* what;
        bool sound, setting;
    };
    for (const Case& c :
         {Case{"sound off", false, true}, Case{"setting voice false", true, false}}) {
        SCOPED_TRACE(c.what);
        game().m_sound_on = c.sound ? 1 : 0;
        engine::Settings::instance().setBool("voice", c.setting);
        const size_t before = said().size();
        exercise(0, 1, 2);
        answer(3);
        ASSERT_TRUE(runToStep(10098));
        ASSERT_TRUE(frame());
        EXPECT_EQ(saidFrom(before), Words{});
        ASSERT_TRUE(runToStep(0));
    }
    EXPECT_FALSE(engine::Audio::isSpeaking());
}

TEST_F(VoiceTest, TheSoundButtonSilencesWhatTheVoiceSays)
{
    exercise(3, 2, 3);
    answer(5);
    ASSERT_TRUE(frame());
    if (!engine::Audio::hasDevice()) GTEST_SKIP() << "no mixer on this machine";
    ASSERT_TRUE(engine::Audio::isSpeaking());
    press(game().m_btn_sound);
    EXPECT_FALSE(engine::Audio::isSpeaking());
}

TEST_F(VoiceTest, NoVoiceOptionSaysNothing)
{
    config.voice = false;
    ASSERT_TRUE(restart());
    ASSERT_TRUE(runStartUp());
    ASSERT_TRUE(frame());
    exercise(3, 2, 3);
    answer(5);
    ASSERT_TRUE(frames(3));
    EXPECT_EQ(said(), Words{});
    config.voice = true;
    ASSERT_TRUE(restart());
    EXPECT_TRUE(sound::voiceAllowed()) << "the next start speaks again";
}

// The device language's own words, in its order; English where a language
// has no recordings (unknown to the game, or its folder missing).
TEST_F(VoiceTest, EachLanguageSaysItsOwnWordsInItsOrder)
{
    struct Case {
        std::string language;
        bool dropClips;
        std::string saidIn;
        Words words;
    };
    const Case cases[] = {
        {"de", false, "de", {"3", "plus", "4", "is", "7"}},
        {"ja", false, "ja", {"3", "plus", "4", "is", "7"}},
        {"tr", false, "tr", {"3", "plus", "4", "7", "is"}},
        {"sv", false, "en", {"3", "plus", "4", "is", "7"}},
        {"de", true, "en", {"3", "plus", "4", "is", "7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language + (c.dropClips ? " without its clips" : ""));
        config.language = c.language;
        config.resourceRoot = c.dropClips ? resourceRootWithout({"voice/" + c.language}) : "";
        ASSERT_TRUE(restart());
        ASSERT_TRUE(runStartUp());
        ASSERT_TRUE(frame());
        exercise(3, 3, 4);
        answer(7);
        ASSERT_TRUE(frame());
        EXPECT_EQ(said(), in(c.saidIn, c.words));
    }
}

// Every language has its twelve words in the shipped resources.
TEST_F(VoiceTest, EveryLanguageHasItsTwelveWords)
{
    for (const char* lang : sound::kVoiceLanguages) {
        EXPECT_EQ(sound::voiceLanguage(lang), lang);
        for (const char* w : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "plus", "is"})
            EXPECT_TRUE(engine::Audio::canDecode(sound::voiceFile(std::string(lang) + "/" + w)))
                << lang << "/" << w;
    }
}

// The voice adds what it says and nothing else: the effects and the frames
// of a whole answer are the same with it and without it.
TEST_F(VoiceTest, TheEffectsAndFramesAreTheSameWithoutTheVoice)
{
    struct Run {
        std::vector<std::string> effects;
        std::vector<uint32_t> pixels;
    };
    auto play = [this](bool voice) {
        config.voice = voice;
        EXPECT_TRUE(restart());
        EXPECT_TRUE(runStartUp());
        EXPECT_TRUE(frame());
        exercise(0, 2, 3);
        engine::Audio::clearLog();
        answer(4);
        Run r;
        EXPECT_TRUE(runToStep(10098));
        EXPECT_TRUE(waitMs(1500));
        const engine::Image img = captureFrame();
        for (int y = 0; y < img.height; y += 7)
            for (int x = 0; x < img.width; x += 7) {
                const engine::Color4B c = img.at(x, y);
                r.pixels.push_back(uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 |
                                   c.a);
            }
        for (const engine::Audio::LogEntry& e : engine::Audio::playLog())
            r.effects.push_back(std::to_string(static_cast<int>(e.kind)) + " " + e.file);
        return r;
    };
    const Run with = play(true);
    EXPECT_FALSE(said().empty());
    const Run without = play(false);
    EXPECT_TRUE(said().empty());
    EXPECT_EQ(with.effects, without.effects);
    EXPECT_EQ(with.pixels, without.pixels);
    config.voice = true;
}
