// Voice.h - the words the game says, and in which order.
//
// Each language has twelve recorded words under "voice/<lang>/": "0" to "9",
// "plus" and "is". A sum is said from them in the language's own order;
// a language without its recordings is said in English. Plain functions, so
// tests can walk every language without a game.
#pragma once

#include <string>
#include <vector>

namespace sound {

// The languages with recordings, English first.
inline constexpr const char* kVoiceLanguages[] = {"en", "zh", "fr", "it", "de", "es", "nl",
                                                  "ru", "ko", "ja", "hu", "pt", "ar", "nb",
                                                  "pl", "tr", "uk", "ro", "bg", "be"};
// Silence between two joined words, ms.
inline constexpr int kVoiceGapMs = 120;

// The language whose recordings say things for the device language lang:
// lang itself when its words are in the resources, else "en".
std::string voiceLanguage(const std::string& lang);
// The words of "a plus b is c" in lang's order ("3", "plus", "4", "is", "7"
// in English); a = -1 gives the single number c.
std::vector<std::string> voiceWords(const std::string& lang, int a, int b, int c);
// The file of a clip "<lang>/<word>": "voice/<lang>/<word>.mp3".
std::string voiceFile(const std::string& clip);

// --no-voice: false keeps the voice silent for the run (start() sets it).
void setVoiceAllowed(bool allowed);
bool voiceAllowed();

}  // namespace sound
