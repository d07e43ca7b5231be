// Audio.h - sound effects over SDL_mixer.
//
// play() returns an id naming exactly that one play: stopping an id whose
// sound ended, or whose mixing channel now plays another sound, stops
// nothing else. Ids are never reused. With no audio device (headless runs,
// CI) every call works and nothing is heard: the mixer then runs on SDL's
// silent driver, or, when even that is missing, not at all (ids are still
// handed out and the play log still fills).
#pragma once

#include <string>
#include <vector>

namespace engine {

namespace Audio {

// Opens the device on first use (every other call does it too); false when
// there is no mixer at all (calls still work). 32 mixing channels.
bool init();
// Decodes a file into the cache; false (one log line) when missing or bad.
bool preload(const std::string& file);
// Plays once at volume 0..1; returns an id > 0, or 0 (one log line) when the
// file is missing or does not decode. When every channel is busy the oldest
// sound is cut.
int play(const std::string& file, float volume = 1.0f);
// Stops that one play; ids that ended, were cut, or are unknown stop nothing.
void stop(int id);
void stopAll();
// Stops everything, frees the cache and closes the device; the next call
// opens it again.
void end();
// True while id's sound is still playing (always false without a mixer).
bool isPlaying(int id);
// True when the file exists and decodes (used by resource checks). Without
// a mixer only the file's header is checked.
bool canDecode(const std::string& file);

// --- the voice -------------------------------------------------------------
// Says the files one after another with gapMs of silence between them, at
// full volume on the voice channel, cutting whatever it was saying. False
// (one log line) when a file is missing or does not decode: nothing is said
// then. Without a mixer it only checks that the files exist.
bool say(const std::vector<std::string>& files, int gapMs);
// Stops what the voice is saying (the sound switch does; end() too).
void stopVoice();
// True while the voice speaks (always false without a mixer).
bool isSpeaking();
// Gain of the effects while the voice speaks (about -6 dB).
inline constexpr float kVoiceDuckGain = 0.5f;

// --- tests and silent runs -------------------------------------------------
// false: closes the device and runs with no mixer at all until set back.
void setDeviceEnabled(bool on);
// True while a mixer is open (on a real or the silent driver).
bool hasDevice();

// Every play() and stop since the last clearLog(), for tests.
struct LogEntry {
    enum Kind { Play, Stop, StopAll, End } kind;
    int id;
    std::string file;  // as given to play(); empty for the others
};
const std::vector<LogEntry>& playLog();
void clearLog();

}  // namespace Audio

}  // namespace engine
