// DesktopSocial.cpp - the desktop social plug-in: log-in at once, and the
// share dialog as a safe copy into the pictures folder.
#include "share/DesktopSocial.h"

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/SafeFile.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace plugin {

namespace {

constexpr int kLayerZ = (1 << 30) - 1;  // only ticks; draws nothing
constexpr int kMaxCounter = 9999;       // names tried for one second

// Only an absolute path counts: a relative or missing HOME falls through to the passwd entry of
// the current user, and an empty result means neither gave one.
std::string homeFolder()
{
    if (const char* h = std::getenv("HOME"); h && *h == '/') return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir == '/')
        return pw->pw_dir;
    return {};
}

// A missing or unreadable file gives empty text, which picturesFolderFrom then answers with the
// Pictures folder under home.
std::string userDirsText(const std::string& home)
{
    std::string config;
    if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && *c == '/')
        config = c;
    else
        config = home + "/.config";
    std::ifstream in(config + "/user-dirs.dirs");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Copies the file at from into f, every byte or false.
bool copyInto(const fs::path& from, engine::SafeFile& f)
{
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    std::vector<char> buf(1 << 16);
    while (in) {
        // The last read normally comes up short and sets eof and fail together, yet gcount still
        // tells how many bytes arrived. A 100000-byte file gives 65536, then 34464, and that tail
        // must be written before the loop test ends the copy.
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        const std::streamsize n = in.gcount();
        if (n > 0 && !f.write(buf.data(), static_cast<size_t>(n))) return false;
    }
    // End of file also ends the loop, so only bad() tells a real read error from a finished copy.
    return !in.bad();
}

}  // namespace

DesktopSocial::~DesktopSocial()
{
    // The layer's update callback holds this object's address, so it has to stop before the object
    // goes.
    if (m_layer) {
        m_layer->unscheduleUpdate();
        m_layer->removeFromParent();
    }
}

DesktopSocial* DesktopSocial::installed()
{
    return dynamic_cast<DesktopSocial*>(&SocialPlugin::instance());
}

std::string DesktopSocial::picturesFolder()
{
    engine::Director* d = engine::Director::getInstance();
    if (!d || d->isHeadless()) return engine::Files::writablePath() + "Pictures";
    const std::string home = homeFolder();
    if (home.empty()) return {};
    return picturesFolderFrom(home, userDirsText(home));
}

// The first line that starts with the key decides; commented or indented lines don't match. When
// its value is unusable the search stops and the default under home is used.
std::string DesktopSocial::picturesFolderFrom(const std::string& home, const std::string& userDirs)
{
    // XDG_PICTURES_DIR="$HOME/..." or an absolute path; anything else is
    // ignored, as the XDG rules say.
    std::istringstream in(userDirs);
    const std::string key = "XDG_PICTURES_DIR=\"";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) != 0) continue;
        const size_t end = line.find('"', key.size());
        if (end == std::string::npos) break;
        std::string v = line.substr(key.size(), end - key.size());
        // "$HOME" is five characters, so with home /home/u the value "$HOME/Bilder" becomes
        // /home/u plus "/Bilder".
        if (v == "$HOME" || v.rfind("$HOME/", 0) == 0) v = home + v.substr(5);
        const fs::path p(v);
        // Checked before lexically_normal, which would fold the ".." parts away and hide them.
        const bool up =
            std::any_of(p.begin(), p.end(), [](const fs::path& s) { return s == ".."; });
        if (!v.empty() && v[0] == '/' && !up) return fs::path(v).lexically_normal().string();
        break;
    }
    return home + "/Pictures";
}

void DesktopSocial::login()
{
    // Set before post, which may call the listener before it returns.
    m_loggedIn = true;
    post("onLogin(true)", [](SocialListener& l) { l.onLogin(true, "logged in on this computer"); });
}

void DesktopSocial::dialog(const ShareInfo& info)
{
    std::string error;
    // Every failure in savePicture fills error, so an empty path with an empty error can only mean
    // that the type was not "photo".
    const std::string saved = info.type == "photo" ? savePicture(info.image, error) : "";
    if (saved.empty()) {
        if (error.empty()) error = "only photos can be shared";
        engine::log("Share: the picture was not saved: %s", error.c_str());
        post("onSharedFailed(" + error + ")",
             [error](SocialListener& l) { l.onSharedFailed(error); });
        return;
    }
    // Changed only on success, so a failed share keeps the path of the previous one.
    m_lastSaved = saved;
    post("onSharedSuccess(" + saved + ")",
         [saved](SocialListener& l) { l.onSharedSuccess(saved); });
}

// The name is only as fine as one second, so two shares within the same second get the same base;
// savePicture's counter separates them.
std::string DesktopSocial::pictureBaseName()
{
    const std::time_t t = static_cast<std::time_t>(engine::Clock::nowMs() / 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "tallyvox-%Y%m%d-%H%M%S", &tm);
    return buf;
}

std::string DesktopSocial::savePicture(const std::string& source, std::string& error)
{
    std::error_code ec;
    if (source.empty() || !fs::is_regular_file(source, ec)) {
        error = "no picture to share";
        return {};
    }
    const std::string pictures = picturesFolder();
    if (pictures.empty()) {
        error = "no pictures folder";
        return {};
    }
    const fs::path folder = fs::path(pictures) / "Tallyvox";
    fs::create_directories(folder, ec);
    // This check decides, not the result of create_directories, so a folder that already exists is
    // fine.
    if (!fs::is_directory(folder, ec)) {
        error = "cannot make the pictures folder";
        return {};
    }

    // Written whole under a temporary name of its own first, then given the
    // first free name: a failed copy leaves nothing, and nothing planted in
    // the folder is followed or overwritten. Games killed mid-copy left
    // their temporary files: those go now.
    for (const char* leftovers : {".tallyvox-", ".tallyvox."})
        engine::SafeFile::removeLeftovers(folder.string(), leftovers);
    engine::SafeFile part(folder.string(), "tallyvox");
    if (!copyInto(source, part) || !part.finish()) {
        error = "cannot write the picture" + (part.error().empty() ? "" : ": " + part.error());
        return {};
    }
    const std::string base = pictureBaseName();
    // The first try has no suffix, then come "-2", "-3" and so on up to "-9999".
    for (int n = 1; n <= kMaxCounter; ++n) {
        const fs::path name =
            folder / (n == 1 ? base + ".png" : base + "-" + std::to_string(n) + ".png");
        if (part.publish(name.string(), false)) return name.string();
        // Only a taken name is worth another number; a different failure ends the search with its
        // reason.
        if (!part.nameTaken()) {
            error = "cannot name the picture: " + part.error();
            return {};
        }
    }
    error = "cannot name the picture";
    return {};
}

// Queues first and arranges delivery second, because without a running scene frame() delivers
// inside this very call. The layer is made on the first post and reused afterwards.
void DesktopSocial::post(std::string what, std::function<void(SocialListener&)> call)
{
    m_callbacks.post(std::move(what), std::move(call));
    if (!m_layer) {
        m_layer = PluginLayer::create();
        m_layer->setVisible(false);
        m_layer->scheduleUpdate([this](float) { frame(); });
    }
    // Without a running scene no frame comes: answer at once.
    if (!attachToRunningScene(m_layer, kLayerZ)) frame();
}

// The listener is looked up at delivery, so one set after the post still gets the answer.
void DesktopSocial::frame() { m_callbacks.deliver(listener()); }

}  // namespace plugin
