// Files.cpp - search-path resolution and the writable folder.
//
// Resolution order: the resource root, then each added search path in the
// order added. Names with a ".." segment never resolve, so data-driven names
// cannot reach outside the resource tree.
#include "engine/Files.h"

#include "engine/Log.h"

#include <SDL.h>  // SDL_GetPrefPath

#include <filesystem>
#include <system_error>
#include <unordered_map>

namespace engine::Files {

namespace fs = std::filesystem;

namespace {

std::string g_root;                // empty: the working directory
std::vector<std::string> g_paths;  // as given to addSearchPath
std::string g_writable;            // with a trailing '/'; empty until asked

#ifdef __EMSCRIPTEN__
// The browser's resources come from data packages into memory and none goes
// away (a stand-in is replaced where it stands): a name found there is found
// at the same place again, while each look-up through the file system takes
// long on a phone (a sixth of the start-up). A name not found is looked up
// again, as a later package may bring it.
constexpr bool kKeepFound = true;
#else
constexpr bool kKeepFound = false;
#endif
std::unordered_map<std::string, std::string> g_found;  // relative name -> full path

bool hasDotDotSegment(const std::string& name)
{
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

bool isFile(const fs::path& p)
{
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

bool isDir(const fs::path& p)
{
    std::error_code ec;
    return fs::is_directory(p, ec);
}

fs::path rootPath() { return g_root.empty() ? fs::path(".") : fs::path(g_root); }

std::string withSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace

void setResourceRoot(const std::string& dir)
{
    // Kept absolute: a resolved path is a name again for the next lookup
    // (a font, a sound), and a relative one would resolve against the root
    // a second time.
    std::error_code ec;
    const fs::path full = dir.empty() ? fs::path() : fs::absolute(dir, ec);
    g_root = ec ? dir : full.lexically_normal().string();
    if (g_root.size() > 1 && g_root.back() == '/') g_root.pop_back();
    g_found.clear();
}

const std::string& resourceRoot() { return g_root; }

void addSearchPath(const std::string& path)
{
    if (path.empty()) return;
    for (const auto& p : g_paths)
        if (p == path) return;  // adding twice changes nothing
    g_paths.push_back(path);
    g_found.clear();
}

void clearSearchPaths()
{
    g_paths.clear();
    g_found.clear();
}

namespace {

// The first of root/name, then path/name for each search path, that passes test.
template <class Test>
std::string resolve(const std::string& name, Test test)
{
    if (name.empty()) return {};
    if (hasDotDotSegment(name)) {
        logOnce("Files: rejected name with '..': %s", name.c_str());
        return {};
    }
    fs::path n(name);
    if (n.is_absolute()) return test(n) ? name : std::string();

    fs::path root = rootPath();
    fs::path candidate = root / n;
    if (test(candidate)) return candidate.lexically_normal().string();
    for (const auto& p : g_paths) {
        fs::path base = fs::path(p).is_absolute() ? fs::path(p) : root / p;
        candidate = base / n;
        if (test(candidate)) return candidate.lexically_normal().string();
    }
    return {};
}

}  // namespace

std::string fullPath(const std::string& name)
{
    if (!kKeepFound) return resolve(name, isFile);
    if (auto it = g_found.find(name); it != g_found.end()) return it->second;
    std::string path = resolve(name, isFile);
    // Absolute names are the user's own files, which may go.
    if (!path.empty() && !fs::path(name).is_absolute()) g_found.emplace(name, path);
    return path;
}

bool exists(const std::string& name) { return !fullPath(name).empty(); }

std::string fullDirPath(const std::string& name) { return resolve(name, isDir); }

std::string writablePath()
{
    if (g_writable.empty()) {
        if (char* pref = SDL_GetPrefPath("Tallyvox", "Tallyvox")) {
            g_writable = withSlash(pref);
            SDL_free(pref);
        } else {
            log("Files: no user data folder (%s); using the working directory", SDL_GetError());
            g_writable = "./";
        }
    }
    return g_writable;
}

void setWritablePath(const std::string& dir)
{
    if (dir.empty()) {
        g_writable.clear();  // back to SDL's pref path on next use
        return;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);  // --data-dir may name a folder not made yet
    // Captures report their full path to the share dialog: keep it absolute.
    const fs::path full = fs::absolute(dir, ec);
    g_writable = withSlash(ec ? dir : full.lexically_normal().string());
}

}  // namespace engine::Files
