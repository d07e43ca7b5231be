// Settings.h - the key-value settings store.
//
// A small text file "settings.txt" in the writable folder, one "key=value"
// per line, written atomically (temporary file, fsync, then rename), so a
// crash never leaves a broken file. An unreadable or corrupt file gives the
// defaults and keeps the keys it can read; an unwritable one makes flush()
// return false and the game runs on.
#pragma once

#include <map>
#include <string>

namespace engine {

class Settings {
public:
    // The store of the current writable folder. When the folder changed
    // since the last call (tests, --data-dir) the store is read again from
    // the new folder; values set but not flushed for the old one are dropped.
    static Settings& instance();

    // A missing key, or a stored value that does not parse as the type
    // asked for, gives def. Bools are stored as "true"/"false".
    bool getBool(const std::string& key, bool def) const;
    void setBool(const std::string& key, bool v);
    int getInt(const std::string& key, int def) const;
    void setInt(const std::string& key, int v);
    std::string getString(const std::string& key, const std::string& def) const;
    // Any value; line breaks and backslashes are escaped in the file. Keys
    // must be non-empty without '=', line breaks or a leading '#' (others
    // are ignored with one log line).
    void setString(const std::string& key, const std::string& v);
    // Writes pending changes; false (one log line) when the file could not
    // be written, and the changes stay pending for the next flush. True
    // when there was nothing to write.
    bool flush();
    // Forgets the loaded values (and pending changes) and reads the file again.
    void reload();

private:
    Settings() = default;
    std::string m_dir;
    std::map<std::string, std::string> m_values;
    bool m_dirty = false;
};

}  // namespace engine
