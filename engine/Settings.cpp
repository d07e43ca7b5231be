// Settings.cpp - "settings.txt" in the writable folder, one key=value a line.
//
// Reading is forgiving: lines that do not parse are skipped, so a damaged
// file still yields every key that can be read. Writing is atomic (SafeFile):
// the new content goes to a temporary ".settings.txt.<pid>.XXXXXX", is
// flushed to disk, then renamed over the old file; on any failure the
// temporary file is removed and the old file stays. A game killed mid-save
// leaves its temporary file: the next start removes it.
#include "engine/Settings.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace engine {

namespace {

constexpr const char* kFileName = "settings.txt";
constexpr size_t kMaxFileBytes = 1 << 20;  // a settings file is tiny; more is garbage

// Values are escaped so that a string can hold any byte but a line break.
std::string escape(const std::string& v)
{
    std::string out;
    for (char c : v) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string unescape(const std::string& v)
{
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size()) {
            char n = v[++i];
            out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += v[i];
        }
    }
    return out;
}

bool validKey(const std::string& key)
{
    return !key.empty() && key.find_first_of("=\n\r") == std::string::npos && key[0] != '#';
}

// Temporary files of games killed while saving; the ones of a game that
// still runs stay. Earlier versions named them "settings.txt.XXXXXX",
// without their process: those go once they are an hour old (a save takes
// milliseconds).
void removeLeftovers(const std::string& dir)
{
    SafeFile::removeLeftovers(dir, SafeFile::tempPrefix(kFileName));
    namespace fs = std::filesystem;
    const std::string legacy = std::string(kFileName) + ".";
    std::error_code ec;
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        std::error_code st;
        if (name.size() != legacy.size() + 6 || name.compare(0, legacy.size(), legacy) != 0 ||
            !fs::is_regular_file(e.symlink_status(st)) || e.last_write_time(st) > hourAgo || st)
            continue;
        fs::remove(e.path(), st);
    }
}

}  // namespace

Settings& Settings::instance()
{
    static Settings s;
    std::string dir = Files::writablePath();
    if (dir != s.m_dir) {
        s.m_dir = dir;
        s.reload();
    }
    return s;
}

void Settings::reload()
{
    m_values.clear();
    m_dirty = false;
    removeLeftovers(m_dir);
    const std::string path = m_dir + kFileName;
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return;  // no file yet: every key has its default
    // A FIFO or a device would block or never end: only a plain file is read.
    if (!std::filesystem::is_regular_file(status)) {
        log("Settings: %s is not a regular file; using the defaults", path.c_str());
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::string data(kMaxFileBytes + 1, '\0');
    if (in) in.read(data.data(), static_cast<std::streamsize>(data.size()));
    if (!in && !in.eof()) {
        log("Settings: cannot read %s (%s); using the defaults", path.c_str(),
            std::strerror(errno));
        return;
    }
    data.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    if (data.size() > kMaxFileBytes) {
        data.resize(kMaxFileBytes);
        log("Settings: %s is over %zu bytes; only its start is read", path.c_str(), kMaxFileBytes);
    }
    // An editor may have put a byte-order mark before the first key.
    if (data.compare(0, 3, "\xEF\xBB\xBF") == 0) data.erase(0, 3);
    size_t skipped = 0;
    for (size_t start = 0; start < data.size();) {
        size_t end = data.find('\n', start);
        if (end == std::string::npos) end = data.size();
        std::string line = data.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        size_t eq = line.find('=');
        std::string key = eq == std::string::npos ? "" : line.substr(0, eq);
        if (!validKey(key) || line.find('\0') != std::string::npos) {
            ++skipped;
            continue;
        }
        m_values[key] = unescape(line.substr(eq + 1));
    }
    if (skipped)
        log("Settings: skipped %zu unreadable line(s) in %s%s", skipped, m_dir.c_str(), kFileName);
}

bool Settings::getBool(const std::string& key, bool def) const
{
    auto it = m_values.find(key);
    if (it == m_values.end()) return def;
    if (it->second == "true" || it->second == "1") return true;
    if (it->second == "false" || it->second == "0") return false;
    return def;
}

void Settings::setBool(const std::string& key, bool v) { setString(key, v ? "true" : "false"); }

int Settings::getInt(const std::string& key, int def) const
{
    auto it = m_values.find(key);
    if (it == m_values.end() || it->second.empty()) return def;
    const char* s = it->second.c_str();
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s, &end, 10);
    if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return def;
    return static_cast<int>(v);
}

void Settings::setInt(const std::string& key, int v) { setString(key, std::to_string(v)); }

std::string Settings::getString(const std::string& key, const std::string& def) const
{
    auto it = m_values.find(key);
    return it == m_values.end() ? def : it->second;
}

void Settings::setString(const std::string& key, const std::string& v)
{
    if (!validKey(key)) {
        log("Settings: ignored bad key \"%s\"", key.c_str());
        return;
    }
    auto it = m_values.find(key);
    if (it != m_values.end() && it->second == v) return;
    m_values[key] = v;
    m_dirty = true;
}

bool Settings::flush()
{
    if (!m_dirty) return true;
    std::string data;
    for (const auto& [k, v] : m_values) data += k + "=" + escape(v) + "\n";

    std::error_code ec;
    std::filesystem::create_directories(m_dir, ec);
    const std::string path = m_dir + kFileName;
    std::string why;
    if (!SafeFile::writeWhole(path, data.data(), data.size(), why)) {
        log("Settings: cannot save %s: %s", path.c_str(), why.c_str());
        return false;
    }
    m_dirty = false;
#ifdef __EMSCRIPTEN__
    // The writable folder lives in IndexedDB: copy it there now.
    EM_ASM({
        if (Module['tallyvoxSync']) Module['tallyvoxSync']();
    });
#endif
    return true;
}

}  // namespace engine
