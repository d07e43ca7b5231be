// SafeFile.h - a file written whole or not at all, never through a link.
//
// The bytes go into a temporary file in the target's own folder, named
// ".<stem>.<pid>.<random>" and created exclusively (it can neither follow a
// link planted at its name nor reuse a file that is there); every write,
// the flush to disk and the close are checked. Only a file written whole is
// published: under a name that must be new (a link that fails when the name
// is taken, so nothing is ever overwritten), or replacing the file of that
// name (a rename, which replaces a link without following it). Anything
// that fails removes the temporary file and says why.
//
//   engine::SafeFile f(folder, "tallyvox");
//   if (f.write(png.data(), png.size()) && f.finish() && f.publish(name, false)) ...
//   else if (f.nameTaken()) ...try the next name
#pragma once

#include <cstddef>
#include <string>

namespace engine {

class SafeFile {
public:
    // Creates the temporary file in folder (which must exist).
    SafeFile(const std::string& folder, const std::string& stem);
    // Removes the temporary file unless it was published.
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // All of the bytes, or false (and the file is of no more use).
    bool write(const void* data, size_t size);
    // Flushes the file to disk and closes it; false when either fails.
    bool finish();
    // Gives the finished file the name path (in the same folder). Without
    // replace an existing name is left alone: false, with nameTaken(), and
    // the file can be published under another name. With replace only a
    // regular file or a link at path is replaced.
    bool publish(const std::string& path, bool replace);

    bool nameTaken() const { return m_nameTaken; }
    // Why the last step failed ("No space left on device"); empty when none did.
    const std::string& error() const { return m_error; }

    // Writes data to path whole, replacing the file there; false with why.
    static bool writeWhole(const std::string& path, const void* data, size_t size,
                           std::string& why);

    // Removes the files of folder named prefix + <pid> + "." + anything whose
    // process no longer runs (left by a game killed mid-write); files of
    // running processes, ours included, stay. Returns how many went.
    static int removeLeftovers(const std::string& folder, const std::string& prefix);
    // The prefix of the temporary files of a stem, for removeLeftovers.
    static std::string tempPrefix(const std::string& stem) { return "." + stem + "."; }

    // Tests: every write fails with "No space left on device" once this
    // many bytes have been written in the process (a full disk); negative
    // (the default) turns it off.
    static void failWritesAfter(long long bytes);

private:
    bool fail(const std::string& why);

    int m_fd = -1;
    std::string m_folder, m_temp;  // m_temp empty once published or removed
    bool m_finished = false, m_nameTaken = false;
    std::string m_error;
};

}  // namespace engine
