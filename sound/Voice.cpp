// Voice.cpp - the game says the digit a child holds and, once answered, the
// exercise with its right answer ("three plus four is seven"), from the
// twelve recorded words of the device language (voice/<lang>/).
//
// The voice is an addition beside the effects: it follows the sound switch,
// the stored setting "voice" and --no-voice turn it alone off, and it plays
// on the audio engine's voice channel, so no effect cuts it or is cut by it.
// Nothing is said before the child answers but the digit under the finger.
#include "sound/Voice.h"

#include "game/HelloWorld.h"

#include "engine/Audio.h"
#include "engine/Files.h"
#include "engine/Settings.h"

#include <algorithm>
#include <iterator>

namespace sound {

namespace {

bool g_voice_allowed = true;

// Languages that put "is" after the result: Turkish says "üç artı dört yedi
// eder" (three plus four seven makes).
bool isAtTheEnd(const std::string& lang) { return lang == "tr"; }

}  // namespace

std::string voiceLanguage(const std::string& lang)
{
    const bool known = std::find(std::begin(kVoiceLanguages), std::end(kVoiceLanguages), lang) !=
                       std::end(kVoiceLanguages);
    if (known && engine::Files::exists(voiceFile(lang + "/0"))) return lang;
    return "en";
}

std::vector<std::string> voiceWords(const std::string& lang, int a, int b, int c)
{
    const std::string sa = std::to_string(a), sb = std::to_string(b), sc = std::to_string(c);
    if (a < 0) return {sc};
    if (isAtTheEnd(lang)) return {sa, "plus", sb, sc, "is"};
    return {sa, "plus", sb, "is", sc};
}

std::string voiceFile(const std::string& clip) { return "voice/" + clip + ".mp3"; }

void setVoiceAllowed(bool allowed) { g_voice_allowed = allowed; }
bool voiceAllowed() { return g_voice_allowed; }

}  // namespace sound

namespace {

// The list is for tests and state dumps; a soak run keeps only the latest.
constexpr size_t kMaxSaid = 20000;

bool voiceOn(const HelloWorld& g)
{
    return g.m_sound_on != 0 && sound::voiceAllowed() &&
           engine::Settings::instance().getBool("voice", true);
}

std::string sayingLanguage()
{
    return sound::voiceLanguage(gp_director ? gp_director->deviceLanguage() : std::string("en"));
}

// Says the words of lang as one utterance, noting each clip at the frame time.
void say(HelloWorld& g, const std::string& lang, const std::vector<std::string>& words)
{
    std::vector<std::string> files;
    for (const std::string& w : words) {
        const std::string clip = lang + "/" + w;
        if (g.m_voice_said.size() >= kMaxSaid)
            g.m_voice_said.erase(g.m_voice_said.begin(), g.m_voice_said.begin() + kMaxSaid / 2);
        g.m_voice_said.push_back({clip, g.m_frame_ms});
        files.push_back(sound::voiceFile(clip));
    }
    engine::Audio::say(files, sound::kVoiceGapMs);
}

}  // namespace

void HelloWorld::f_voice_say_held_digit(int d)
{
    // Once a hold: sliding off the button and back onto it says nothing new.
    if (d < 1 || d > 9 || d == m_voice_hold_digit) return;
    m_voice_hold_digit = d;
    if (!voiceOn(*this)) return;
    say(*this, sayingLanguage(), {std::to_string(d)});
}

void HelloWorld::f_voice_say_answer()
{
    if (!voiceOn(*this) || m_right_answer < 0 || m_right_answer > 9) return;
    const bool sum = m_shown_exercise_kind != 0 && m_a >= 0 && m_a <= 9 && m_b >= 0 && m_b <= 9;
    const std::string lang = sayingLanguage();
    say(*this, lang, sound::voiceWords(lang, sum ? m_a : -1, m_b, m_right_answer));
}
