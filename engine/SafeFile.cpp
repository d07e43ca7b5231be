// SafeFile.cpp - exclusive temporary files, checked writes, publishing by
// link or rename, and the leftovers of killed processes.
#include "engine/SafeFile.h"

#include <fcntl.h>
#include <signal.h>    // kill(pid, 0): does the process still run?
#include <sys/stat.h>  // fchmod, lstat
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>  // rename, renameat2
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::atomic<long long> g_writeLimit{-1};  // tests: the disk is full after this many bytes
std::atomic<long long> g_written{0};

std::string folderOf(const std::string& path)
{
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// Makes a rename or a new link in folder durable.
void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Nothing but a file of ours (or a link, which is replaced, not followed)
// may be replaced: never a device, a folder or a pipe.
bool replaceable(const std::string& path, std::string& why)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return true;  // nothing there yet
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) return true;
    why = "not a regular file";
    return false;
}

// The name without its folder: publishing stays in the file's own folder.
bool inFolder(const std::string& path, const std::string& folder)
{
    return fs::path(folderOf(path)).lexically_normal() == fs::path(folder).lexically_normal();
}

}  // namespace

SafeFile::SafeFile(const std::string& folder, const std::string& stem) : m_folder(folder)
{
    std::string name =
        (fs::path(folder) / (tempPrefix(stem) + std::to_string(::getpid()) + ".XXXXXX")).string();
    // O_EXCL under the hood: never through a link, never an existing file.
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_error = std::strerror(errno);
        return;
    }
    m_temp = name;
    ::fchmod(m_fd, 0644);
}

SafeFile::~SafeFile()
{
    if (m_fd >= 0) ::close(m_fd);
    if (!m_temp.empty()) ::unlink(m_temp.c_str());
}

bool SafeFile::fail(const std::string& why)
{
    m_error = why;
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_temp.empty()) ::unlink(m_temp.c_str());
    m_temp.clear();
    return false;
}

bool SafeFile::write(const void* data, size_t size)
{
    if (m_fd < 0 || m_finished) return m_error.empty() ? fail("the file is closed") : false;
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        size_t chunk = size - done;
        bool full = false;
        if (const long long limit = g_writeLimit.load(); limit >= 0) {
            const long long room = std::max(0LL, limit - g_written.load());
            if (static_cast<long long>(chunk) >= room) {
                chunk = static_cast<size_t>(room);
                full = true;
            }
        }
        if (chunk == 0 && full) return fail(std::strerror(ENOSPC));
        const ssize_t n = ::write(m_fd, p + done, chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(n < 0 ? std::strerror(errno) : "nothing was written");
        done += static_cast<size_t>(n);
        g_written += n;
    }
    return true;
}

bool SafeFile::finish()
{
    if (m_fd < 0) return m_error.empty() ? fail("the file is closed") : false;
    // A full disk may show only here: at the flush or the close.
    if (::fsync(m_fd) != 0) return fail(std::strerror(errno));
    const int rc = ::close(m_fd);
    m_fd = -1;
    if (rc != 0) return fail(std::strerror(errno));
    m_finished = true;
    return true;
}

bool SafeFile::publish(const std::string& path, bool replace)
{
    m_nameTaken = false;
    if (!m_finished || m_temp.empty()) {
        m_error = "the file was not written whole";
        return false;
    }
    if (!inFolder(path, m_folder)) {
        m_error = "not in the folder of the file";
        return false;
    }
    if (replace) {
        if (!replaceable(path, m_error)) return false;
        if (std::rename(m_temp.c_str(), path.c_str()) != 0) {
            m_error = std::strerror(errno);
            return false;
        }
    } else {
        // A new link never replaces what is at the name, a link included.
        if (::link(m_temp.c_str(), path.c_str()) == 0) {
            ::unlink(m_temp.c_str());
        } else if (errno == EEXIST) {
            m_nameTaken = true;
            m_error = std::strerror(EEXIST);
            return false;
        } else {
#ifdef __EMSCRIPTEN__
            // One page, one game: no one else writes to its folder.
            struct stat st {};
            const bool taken = ::lstat(path.c_str(), &st) == 0;
            const int rc = taken ? -1 : std::rename(m_temp.c_str(), path.c_str());
            if (taken) errno = EEXIST;
#else
            // Folders without hard links (some removable disks).
            const int rc =
                ::renameat2(AT_FDCWD, m_temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
#endif
            if (rc != 0) {
                m_nameTaken = errno == EEXIST;
                m_error = std::strerror(errno);
                return false;
            }
        }
    }
    m_temp.clear();
    m_error.clear();
    syncFolder(m_folder);
    return true;
}

bool SafeFile::writeWhole(const std::string& path, const void* data, size_t size, std::string& why)
{
    // Checked first: a device's folder must not even get our temporary file.
    if (!replaceable(path, why)) return false;
    const std::string folder = folderOf(path);
    SafeFile f(folder, fs::path(path).filename().string());
    if (f.write(data, size) && f.finish() && f.publish(path, true)) return true;
    why = f.error();
    return false;
}

int SafeFile::removeLeftovers(const std::string& folder, const std::string& prefix)
{
    int removed = 0;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const size_t dot = name.find('.', prefix.size());
        if (dot == std::string::npos || dot == prefix.size() ||
            name.find_first_not_of("0123456789", prefix.size()) != dot)
            continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid <= 0 || pid == ::getpid()) continue;
        // Only a process that is surely gone: kill() says so with ESRCH.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code rm;
        if (fs::is_directory(e.symlink_status(rm))) continue;
        if (fs::remove(e.path(), rm)) ++removed;
    }
    return removed;
}

void SafeFile::failWritesAfter(long long bytes)
{
    g_written = 0;
    g_writeLimit = bytes;
}

}  // namespace engine
