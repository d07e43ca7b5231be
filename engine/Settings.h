// Settings.h - the key-value settings store.
//
// A small text file "settings.txt" in the writable folder, one "key=value"
// per line, written atomically (temporary file, then rename), so a crash
// never leaves a broken file. An unreadable or corrupt file gives the
// defaults and keeps the keys it can read; an unwritable one makes flush()
// return false and the game runs on.
#pragma once

#include <map>
#include <string>

namespace engine {

class Settings {
public:
    // The store of the current writable folder (reloaded when it changes).
    static Settings& instance();

    bool getBool(const std::string& key, bool def) const;
    void setBool(const std::string& key, bool v);
    int getInt(const std::string& key, int def) const;
    void setInt(const std::string& key, int v);
    std::string getString(const std::string& key, const std::string& def) const;
    void setString(const std::string& key, const std::string& v);
    // Writes pending changes; false when the file could not be written.
    bool flush();
    // Forgets the loaded values and reads the file again.
    void reload();

private:
    Settings() = default;
    std::string m_dir;
    std::map<std::string, std::string> m_values;
    bool m_dirty = false;
};

}  // namespace engine
