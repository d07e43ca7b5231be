// FbPhoto.cpp - the photo share: log in when needed, capture the next frame
// to "screen-<pid>.png" with the promotional banner laid over it (and the busy
// indicator out of the picture), open the share dialog with it, and end the
// busy indicator whatever the outcome, with a sign of it (ShareSign.cpp).
#include "ads/Plugins.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/SafeFile.h"
#include "game/HelloWorld.h"

#include <unistd.h>  // getpid

#include <string>

namespace {

// The only file the share writes, in the writable folder: a name of this
// process's own, so two games sharing the folder never write one file.
constexpr const char* kCapturePrefix = "screen-";

std::string captureFile() { return kCapturePrefix + std::to_string(::getpid()) + ".png"; }

void setShown(const NodeRef& n, bool shown)
{
    if (n) n->setVisible(shown);
}

void startBusy()
{
    if (gp_this) gp_this->f_progress_bar__count_Ratio_from_Step__Start();
}

// Every way out of the flow: not busy, no indicator, and no banner left on
// the live screen (a failed capture never took it off again); then the sign
// of what came of it.
void endFlow(Cmake_fb_photo& photo, bool saved)
{
    photo.m_bl_busy = 0;
    if (!gp_this) return;
    setShown(gp_this->m_promo_banner, false);
    gp_this->f_progress_bar__count_Ratio_from_Step__End();
    gp_this->f_show_share_sign(saved);
}

}  // namespace

void Cmake_fb_photo::f_post_a_screenshot()
{
    if (gp_this) gp_this->f_end_share_sign();  // out of the next picture
    m_bl_busy = 1;
    plugin::SocialPlugin& social = plugin::SocialPlugin::instance();
    if (!social.isLoggedIn()) {
        social.login();  // the flow goes on in onLogin
        return;
    }
    startBusy();
    onCaptureScreen();
}

void Cmake_fb_photo::onLogin(bool ok, const std::string&)
{
    if (!ok || m_bl_busy == 0) return;
    startBusy();
    onCaptureScreen();
}

void Cmake_fb_photo::onCaptureScreen()
{
    if (gp_this) {
        setShown(gp_this->m_progress_node, false);
        setShown(gp_this->m_promo_banner, true);
    }
    engine::Director* d = engine::Director::getInstance();
    if (!d) {
        afterCaptureScreen(false, {});
        return;
    }
    // Captures of games that no longer run are of no more use.
    engine::SafeFile::removeLeftovers(engine::Files::writablePath(), kCapturePrefix);
    d->captureScreen(captureFile(),
                     [this](bool ok, const std::string& path) { afterCaptureScreen(ok, path); });
}

void Cmake_fb_photo::afterCaptureScreen(bool ok, const std::string& path)
{
    if (!ok) {
        endFlow(*this, false);
        return;
    }
    m_photo_path = path;
    if (gp_this) {
        setShown(gp_this->m_progress_node, true);
        setShown(gp_this->m_promo_banner, false);
    }
    onDialogPhoto();
}

void Cmake_fb_photo::onDialogPhoto()
{
    if (m_photo_path.empty() || !engine::Files::exists(m_photo_path)) {
        endFlow(*this, false);
        return;
    }
    plugin::ShareInfo info;
    info.type = "photo";
    info.title = "capture screen";
    info.image = m_photo_path;
    plugin::SocialPlugin::instance().dialog(info);
}

void Cmake_fb_photo::onSharedSuccess(const std::string&) { endFlow(*this, true); }
void Cmake_fb_photo::onSharedFailed(const std::string&) { endFlow(*this, false); }
void Cmake_fb_photo::onSharedCancel() { endFlow(*this, false); }

void Cmake_fb_photo::onAPI(const std::string&, const std::string&) {}
void Cmake_fb_photo::onPermission(bool, const std::string&) {}
void Cmake_fb_photo::onFetchFriends(bool, const std::string&) {}
void Cmake_fb_photo::onRequestInvitableFriends(const std::string&) {}
void Cmake_fb_photo::onInviteFriendsWithInviteIdsResult(bool, const std::string&) {}
void Cmake_fb_photo::onInviteFriendsResult(bool, const std::string&) {}
void Cmake_fb_photo::onGetUserInfo(const std::string&) {}
