// Audio.cpp - placeholder until the mixer lands: ids and the play log work.
#include "engine/Audio.h"

#include "engine/Files.h"

namespace engine::Audio {

namespace {
int g_nextId = 1;
std::vector<LogEntry> g_log;
}  // namespace

bool init() { return false; }
bool preload(const std::string& file) { return Files::exists(file); }
int play(const std::string& file, float)
{
    if (!Files::exists(file)) return 0;
    int id = g_nextId++;
    g_log.push_back({LogEntry::Play, id, file});
    return id;
}
void stop(int id) { g_log.push_back({LogEntry::Stop, id, {}}); }
void stopAll() { g_log.push_back({LogEntry::StopAll, 0, {}}); }
void end() { g_log.push_back({LogEntry::End, 0, {}}); }
bool isPlaying(int) { return false; }
bool canDecode(const std::string& file) { return Files::exists(file); }
const std::vector<LogEntry>& playLog() { return g_log; }
void clearLog() { g_log.clear(); }

}  // namespace engine::Audio
