// Audio.h - sound effects over SDL_mixer.
//
// play() returns an id naming exactly that one play: stopping an id whose
// sound ended, or whose mixing channel now plays another sound, stops
// nothing else. With no audio device (headless runs, CI) every call works
// and plays nothing; ids are still handed out and the play log still fills.
#pragma once

#include <string>
#include <vector>

namespace engine {

namespace Audio {

// Opens the device on first use; false when there is none (calls still work).
bool init();
// Decodes a file into the cache; false (one log line) when missing or bad.
bool preload(const std::string& file);
// Plays once at volume 0..1; returns an id > 0, or 0 when the file is missing.
int play(const std::string& file, float volume = 1.0f);
void stop(int id);
void stopAll();
// Stops everything, frees the cache and closes the device.
void end();
// True while id's sound is still playing (always false without a device).
bool isPlaying(int id);
// True when the file exists and decodes (used by resource checks).
bool canDecode(const std::string& file);

// Every play() and stop since the last clearLog(), for tests.
struct LogEntry {
    enum Kind { Play, Stop, StopAll, End } kind;
    int id;
    std::string file;
};
const std::vector<LogEntry>& playLog();
void clearLog();

} // namespace Audio

} // namespace engine
