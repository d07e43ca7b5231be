// DesktopSocial.h - the desktop social plug-in: "sharing" keeps the picture
// in the user's pictures folder, offline.
//
// login() answers onLogin(true, ...) on the next frame. dialog(photo) copies
// the picture to <pictures>/Tallyvox/tallyvox-YYYYMMDD-HHMMSS.png (with a
// counter suffix when that name exists; no file or link is ever overwritten
// or followed), written whole through a temporary file of its own
// (engine/SafeFile.h) so no half-written picture is left, then answers
// onSharedSuccess, or onSharedFailed (and one log line why) when the folder
// cannot be made or the copy fails. <pictures> is the XDG pictures folder (user-dirs.dirs), else
// ~/Pictures; headless runs use <writable folder>/Pictures so tests never
// touch the real home.
//
//   plugin::SocialPlugin::setInstance(std::make_unique<plugin::DesktopSocial>());
#pragma once

#include "ads/PluginLayer.h"
#include "ads/Plugins.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace plugin {

class DesktopSocial : public SocialPlugin {
public:
    ~DesktopSocial() override;
    bool isLoggedIn() override { return m_loggedIn; }
    void login() override;
    void dialog(const ShareInfo& info) override;

    // The installed social plug-in when it is this one, else null.
    static DesktopSocial* installed();

    // The folder pictures go to (without the "Tallyvox" part); empty when
    // no home folder is known.
    static std::string picturesFolder();
    // The desktop's rule: XDG_PICTURES_DIR of user-dirs.dirs (its text),
    // else <home>/Pictures.
    static std::string picturesFolderFrom(const std::string& home, const std::string& userDirs);
    // "tallyvox-YYYYMMDD-HHMMSS" of the game clock in local time: the name of
    // a picture shared now, before a counter suffix and ".png".
    static std::string pictureBaseName();

    // --- what the state dump and tests read -------------------------------
    const std::string& lastSavedPath() const { return m_lastSaved; }
    const std::deque<std::string>& lastCallbacks() const { return m_callbacks.log(); }

private:
    // The saved picture's path; empty (and why in `error`) on failure.
    std::string savePicture(const std::string& source, std::string& error);
    void post(std::string what, std::function<void(SocialListener&)> call);
    void frame();

    bool m_loggedIn = false;
    std::string m_lastSaved;
    CallbackQueue<SocialListener> m_callbacks;
    engine::Ref<PluginLayer> m_layer;
};

}  // namespace plugin
