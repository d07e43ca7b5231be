// Files.h - resource search paths and the writable folder.
//
// Names resolve against the resource root first, then each added search
// path in order; so once "res" is added, "b/07.png", "mp3/t0.mp3" and
// "res/g/1/1/0/0.png" all resolve inside res/.
#pragma once

#include <string>
#include <vector>

namespace engine {

namespace Files {

// The folder names are relative to (default: the working directory); a
// relative dir is taken from the working directory now and kept absolute.
void setResourceRoot(const std::string& dir);
const std::string& resourceRoot();
// Appends a search path (relative to the root unless absolute); adding
// one that is already there changes nothing.
void addSearchPath(const std::string& path);
void clearSearchPaths();
// Full path of an existing file; empty when not found (no log line: callers
// that load say what failed). Absolute names pass through when they exist.
// A name with a ".." segment never resolves (one log line per such name).
std::string fullPath(const std::string& name);
bool exists(const std::string& name);
// Full path of an existing folder, resolved like fullPath; empty when none.
std::string fullDirPath(const std::string& name);
// The user's data folder (settings, captures), with a trailing '/'.
// Defaults to SDL's pref path; setWritablePath replaces it (tests, --data-dir).
std::string writablePath();
// Creates the folder when missing; an empty dir goes back to the pref path.
void setWritablePath(const std::string& dir);

}  // namespace Files

}  // namespace engine
