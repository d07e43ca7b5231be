// Audio.cpp - sound effects over SDL_mixer.
//
// Every play gets a new id and takes a mixing channel; the channel remembers
// which id it plays (main thread only). stop(id) halts the channel only while
// it still belongs to that id and still plays that id's chunk, so an id
// whose sound ended, or whose channel was taken by a later play, stops
// nothing. This needs no Mix_ChannelFinished callback (which runs on the
// audio thread) and so no locking.
//
// The voice plays on channel 0, reserved so that no effect takes it; the
// effects have channels 1 to 32. An utterance is one chunk of its own: the
// decoded words copied one after another with silence between them. Ducking
// is a mixer effect on each effect channel that scales its samples while the
// voice channel's own (empty) effect says it is mixing; both run on the
// audio thread and meet in one atomic flag.
//
// Devices: the system's default audio driver first; when it gives no
// device, SDL's silent "dummy" driver, so decoding, preloading and channel
// timing still work and nothing is heard. Only when even that fails (or
// setDeviceEnabled(false)) does it run with no device at all: ids and the
// play log still work, nothing plays.
#include "engine/Audio.h"

#include "engine/Files.h"
#include "engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace engine::Audio {

namespace {

constexpr int kChannels = 32;            // the effects', 1..32
constexpr int kVoiceChannel = 0;         // reserved: Mix_PlayChannel(-1) never takes it
constexpr size_t kMaxLogEntries = 4096;  // the log is for tests; keep a long run bounded

enum class State { Closed, Open, NoDevice };

struct Channel {
    int id = 0;                  // the play that owns the channel; 0: none
    Mix_Chunk* chunk = nullptr;  // what that play plays
};

void closeEverything();

struct Mixer {
    ~Mixer() { closeEverything(); }  // a run that never called end() still frees its chunks

    State state = State::Closed;
    bool deviceEnabled = true;
    bool subsystemInited = false;  // SDL_InitSubSystem(AUDIO) succeeded
    int nextId = 1;
    Channel channels[kChannels + 1];          // by mixer channel; [0] is the voice's, unused here
    std::map<int, int> channelOf;             // live id -> channel
    std::map<std::string, Mix_Chunk*> cache;  // resolved path -> chunk (null: bad file)
    std::vector<LogEntry> log;
    // The voice: the utterance playing and the samples it points into.
    Mix_Chunk* voiceChunk = nullptr;
    std::vector<Uint8> voicePcm;
    bool canDuck = false;  // 16-bit samples, which the duck effect scales
    float duckStep = 1;    // gain change per sample: a 10 ms ramp
};

// Set by the voice channel's effect while it mixes, cleared when it stops.
std::atomic<bool> g_voiceSpeaking{false};
// The effects' gain now, by channel (audio thread only, once registered).
float g_duckGain[kChannels + 1];

Mixer& mixer()
{
    static Mixer m;
    return m;
}

void record(LogEntry::Kind kind, int id, const std::string& file)
{
    auto& log = mixer().log;
    if (log.size() >= kMaxLogEntries) log.erase(log.begin(), log.begin() + kMaxLogEntries / 2);
    log.push_back({kind, id, file});
}

bool openMixer()
{
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return false;
    Mix_AllocateChannels(kChannels + 1);
    Mix_ReserveChannels(1);
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    Mixer& m = mixer();
    m.canDuck = format == AUDIO_S16SYS && freq > 0 && channels > 0;
    if (m.canDuck) m.duckStep = (1 - kVoiceDuckGain) / (0.01f * freq * channels);
    return true;
}

// The voice channel's effect: it changes nothing, it only tells the effect
// channels (mixed after channel 0 in every pass) that the voice is on.
void voiceMixing(int, void*, int, void*) { g_voiceSpeaking.store(true, std::memory_order_relaxed); }
void voiceDone(int, void*) { g_voiceSpeaking.store(false, std::memory_order_relaxed); }

// An effect channel's samples, softened while the voice speaks.
void duckEffect(int, void* stream, int len, void* udata)
{
    float& gain = *static_cast<float*>(udata);
    const float target = g_voiceSpeaking.load(std::memory_order_relaxed) ? kVoiceDuckGain : 1.0f;
    if (gain == 1.0f && target == 1.0f) return;
    const float step = mixer().duckStep;
    Sint16* s = static_cast<Sint16*>(stream);
    for (int i = 0, n = len / 2; i < n; ++i) {
        gain = gain < target ? std::min(target, gain + step) : std::max(target, gain - step);
        s[i] = static_cast<Sint16>(s[i] * gain);
    }
}

// The full path of a sound, or empty with one log line per name.
std::string resolveSound(const std::string& file)
{
    std::string path = Files::fullPath(file);
    if (path.empty()) logOnce("Audio: missing sound file \"%s\"", file.c_str());
    return path;
}

// The cached chunk of a resolved path, decoded on first use; null (one log
// line) when it does not decode.
Mix_Chunk* chunkFor(const std::string& path)
{
    Mixer& m = mixer();
    auto it = m.cache.find(path);
    if (it != m.cache.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) log("Audio: cannot decode %s: %s", path.c_str(), Mix_GetError());
    m.cache[path] = c;
    return c;
}

// Without a mixer we cannot decode; a known container header is the best check.
bool looksLikeSound(const std::string& path)
{
    unsigned char h[12] = {};
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    size_t n = std::fread(h, 1, sizeof h, f);
    std::fclose(f);
    if (n < 4) return false;
    bool id3 = std::memcmp(h, "ID3", 3) == 0;
    bool mpegSync = h[0] == 0xFF && (h[1] & 0xE0) == 0xE0;
    bool wav = n >= 12 && std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "WAVE", 4) == 0;
    bool ogg = std::memcmp(h, "OggS", 4) == 0;
    return id3 || mpegSync || wav || ogg;
}

// The channel id still owns and plays; -1 otherwise.
int liveChannel(int id)
{
    Mixer& m = mixer();
    auto it = m.channelOf.find(id);
    if (it == m.channelOf.end()) return -1;
    int ch = it->second;
    const Channel& c = m.channels[ch];
    if (c.id != id || !Mix_Playing(ch) || Mix_GetChunk(ch) != c.chunk) {
        m.channelOf.erase(it);  // ended or taken over: forget it
        return -1;
    }
    return ch;
}

// Every effect; the voice goes on.
void haltAll()
{
    Mixer& m = mixer();
    if (m.state == State::Open)
        for (int ch = 1; ch <= kChannels; ++ch) Mix_HaltChannel(ch);
    for (auto& c : m.channels) c = {};
    m.channelOf.clear();
}

}  // namespace

bool init()
{
    Mixer& m = mixer();
    if (m.state != State::Closed) return m.state == State::Open;
    m.state = State::NoDevice;
    if (!m.deviceEnabled) return false;

    m.subsystemInited = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (m.subsystemInited && openMixer()) {
        m.state = State::Open;
        return true;
    }
    // No device from the system's driver: run on the silent one.
    std::string why = SDL_GetError();
    if (m.subsystemInited) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    m.subsystemInited = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    bool silent = m.subsystemInited && openMixer();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (silent) {
        log("Audio: no audio device (%s); sounds are silent", why.c_str());
        m.state = State::Open;
        return true;
    }
    log("Audio: no audio device (%s); sounds are off", why.c_str());
    Mix_Quit();
    if (m.subsystemInited) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m.subsystemInited = false;
    return false;
}

bool preload(const std::string& file)
{
    std::string path = resolveSound(file);
    if (path.empty()) return false;
    if (!init()) return looksLikeSound(path);
    return chunkFor(path) != nullptr;
}

int play(const std::string& file, float volume)
{
    std::string path = resolveSound(file);
    if (path.empty()) return 0;
    Mixer& m = mixer();
    if (!init()) {
        int id = m.nextId++;
        record(LogEntry::Play, id, file);
        return id;
    }
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return 0;
    int ch = Mix_PlayChannel(-1, chunk, 0);
    if (ch < 0) {
        // Every channel busy: the oldest play (lowest id) makes room. Ids
        // order plays exactly, where the mixer's start times tie within a ms.
        int oldest = -1;
        for (int i = 1; i <= kChannels; ++i)
            if (m.channels[i].id && (oldest < 0 || m.channels[i].id < m.channels[oldest].id))
                oldest = i;
        if (oldest < 0) oldest = 1;
        Mix_HaltChannel(oldest);
        ch = Mix_PlayChannel(oldest, chunk, 0);
    }
    int id = m.nextId++;
    record(LogEntry::Play, id, file);
    if (ch < 1 || ch > kChannels) {
        log("Audio: cannot play %s: %s", file.c_str(), Mix_GetError());
        return id;  // a valid id that names a play that already ended
    }
    float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    Mix_Volume(ch, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
    if (m.canDuck) {
        // Effects end with their sound, so each play registers its own.
        g_duckGain[ch] = g_voiceSpeaking.load(std::memory_order_relaxed) ? kVoiceDuckGain : 1.0f;
        Mix_RegisterEffect(ch, duckEffect, nullptr, &g_duckGain[ch]);
    }
    if (int old = m.channels[ch].id) m.channelOf.erase(old);
    m.channels[ch] = {id, chunk};
    m.channelOf[id] = ch;
    return id;
}

void stop(int id)
{
    if (id <= 0) return;
    record(LogEntry::Stop, id, {});
    int ch = liveChannel(id);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    mixer().channels[ch] = {};
    mixer().channelOf.erase(id);
}

void stopAll()
{
    record(LogEntry::StopAll, 0, {});
    haltAll();
}

bool say(const std::vector<std::string>& files, int gapMs)
{
    std::vector<std::string> paths;
    for (const std::string& f : files) {
        paths.push_back(resolveSound(f));
        if (paths.back().empty()) return false;
    }
    if (!init()) return !paths.empty();
    std::vector<Mix_Chunk*> chunks;
    for (const std::string& p : paths) {
        chunks.push_back(chunkFor(p));
        if (!chunks.back()) return false;
    }
    if (chunks.empty()) return false;

    // Every cached chunk is in the device's format, so words join as bytes.
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    const size_t frame = static_cast<size_t>(channels) * (SDL_AUDIO_BITSIZE(format) / 8);
    const size_t gap =
        static_cast<size_t>(freq) * static_cast<size_t>(std::max(gapMs, 0)) / 1000 * frame;
    size_t total = gap * (chunks.size() - 1);
    for (const Mix_Chunk* c : chunks) total += c->alen;

    stopVoice();
    Mixer& m = mixer();
    m.voicePcm.assign(total, format == AUDIO_U8 ? 0x80 : 0);  // silence
    size_t at = 0;
    for (size_t i = 0; i < chunks.size(); ++i) {
        if (i > 0) at += gap;
        std::copy(chunks[i]->abuf, chunks[i]->abuf + chunks[i]->alen, m.voicePcm.begin() + at);
        at += chunks[i]->alen;
    }
    m.voiceChunk = Mix_QuickLoad_RAW(m.voicePcm.data(), static_cast<Uint32>(total));
    if (!m.voiceChunk) {
        m.voicePcm.clear();
        return false;
    }
    Mix_Volume(kVoiceChannel, MIX_MAX_VOLUME);
    // Registered while the channel is idle, so its first pass already ducks.
    if (m.canDuck) Mix_RegisterEffect(kVoiceChannel, voiceMixing, voiceDone, nullptr);
    if (Mix_PlayChannel(kVoiceChannel, m.voiceChunk, 0) < 0) {
        log("Audio: cannot say %s: %s", files.front().c_str(), Mix_GetError());
        stopVoice();
        return false;
    }
    return true;
}

void stopVoice()
{
    Mixer& m = mixer();
    if (m.state == State::Open) {
        Mix_HaltChannel(kVoiceChannel);  // before its samples go
        Mix_UnregisterAllEffects(kVoiceChannel);
    }
    g_voiceSpeaking.store(false, std::memory_order_relaxed);
    if (m.voiceChunk)
        Mix_FreeChunk(m.voiceChunk);  // quick-loaded: frees the chunk, not the samples
    m.voiceChunk = nullptr;
    m.voicePcm.clear();
}

bool isSpeaking()
{
    Mixer& m = mixer();
    return m.state == State::Open && m.voiceChunk && Mix_Playing(kVoiceChannel) &&
           Mix_GetChunk(kVoiceChannel) == m.voiceChunk;
}

void end()
{
    record(LogEntry::End, 0, {});
    closeEverything();
}

namespace {

void closeEverything()
{
    Mixer& m = mixer();
    haltAll();
    stopVoice();
    for (auto& [path, chunk] : m.cache)
        if (chunk) Mix_FreeChunk(chunk);
    m.cache.clear();
    if (m.state == State::Open) {
        Mix_CloseAudio();
        Mix_Quit();
        if (m.subsystemInited) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    m.subsystemInited = false;
    m.state = State::Closed;  // the next call opens the device again
}

}  // namespace

bool isPlaying(int id) { return id > 0 && mixer().state == State::Open && liveChannel(id) >= 0; }

bool canDecode(const std::string& file)
{
    std::string path = Files::fullPath(file);
    if (path.empty()) return false;
    if (!init()) return looksLikeSound(path);
    auto it = mixer().cache.find(path);
    if (it != mixer().cache.end()) return it->second != nullptr;
    // Checked, not cached: resource checks walk every sound once.
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (c) Mix_FreeChunk(c);
    return c != nullptr;
}

void setDeviceEnabled(bool on)
{
    if (on == mixer().deviceEnabled) return;
    end();
    mixer().deviceEnabled = on;
}

bool hasDevice() { return mixer().state == State::Open; }

const std::vector<LogEntry>& playLog() { return mixer().log; }

void clearLog() { mixer().log.clear(); }

}  // namespace engine::Audio
