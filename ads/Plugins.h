// Plugins.h - our plug-in layer: the framework start, the ad plug-in and the
// social plug-in, and the game's two listener classes (their behaviour is
// in ads/AdPolicy.cpp and share/FbPhoto.cpp; the desktop plug-ins are
// ads/DesktopAds.h and share/DesktopSocial.h).
//
// The game talks to plug-ins only through AdPlugin and SocialPlugin. Each is
// a small virtual interface with one installed instance; the default one is
// a silent stand-in, which reports no ad available, is never logged in and
// never calls back, so the game plays without advertising or sharing. The
// application installs the desktop plug-ins at start (app::StartOptions);
// tests may keep the stand-in or install a fake with setInstance(). Every
// callback reaches the listener on the main thread.
//
//   plugin::PluginFramework::init("", plugin::PluginFramework::appKey(), "all", false);
//   plugin::AdPlugin::instance().init();
//   if (!plugin::AdPlugin::instance().isAvailable("ad_video_1"))
//       plugin::AdPlugin::instance().cache("ad_video_1");
#pragma once

#include <memory>
#include <string>

class IMListener_AdMob;
class Cmake_fb_photo;

namespace plugin {

// ===== framework =============================================================
namespace PluginFramework {

// Starts the framework once; later calls are ignored. The key is a secret:
// it is kept here and never logged or shown.
void init(const std::string& token, const std::string& appKey, const std::string& store,
          bool debug);
bool isStarted();
// The application key from the settings key "plugin_app_key" (the shipped
// value when unset).
std::string appKey();
// Forgets the start (tests start the application more than once per process).
void reset();

}  // namespace PluginFramework

// ===== ad plug-in ============================================================
class AdPlugin {
public:
    virtual ~AdPlugin() = default;
    virtual void init() {}  // once, after the design size is set
    virtual void setListener(IMListener_AdMob* l) { m_listener = l; }  // not owned
    virtual void cache(const std::string& /*unit*/) {}  // starts loading; nothing returned
    virtual bool isAvailable(const std::string& /*unit*/) { return false; }
    virtual void show(const std::string& /*unit*/) {}  // full-screen ad, if available
    virtual void hide(const std::string& /*unit*/) {}  // removes the banner "home"
    IMListener_AdMob* listener() const { return m_listener; }

    // The installed plug-in (the stand-in until one is installed).
    static AdPlugin& instance();
    // Installs p; null puts the stand-in back. The listener carries over.
    static void setInstance(std::unique_ptr<AdPlugin> p);

private:
    IMListener_AdMob* m_listener = nullptr;
};

// ===== social plug-in ========================================================
// What the share dialog posts.
struct ShareInfo {
    std::string type = "photo";
    std::string title;
    std::string image;  // full path of the picture
};

class SocialPlugin {
public:
    virtual ~SocialPlugin() = default;
    virtual void init() {}
    virtual void setListener(Cmake_fb_photo* l) { m_listener = l; }  // not owned
    virtual bool isLoggedIn() { return false; }
    virtual void login() {}                            // the outcome comes through onLogin
    virtual void dialog(const ShareInfo& /*info*/) {}  // outcome: onShared* callbacks
    Cmake_fb_photo* listener() const { return m_listener; }

    static SocialPlugin& instance();
    static void setInstance(std::unique_ptr<SocialPlugin> p);

private:
    Cmake_fb_photo* m_listener = nullptr;
};

}  // namespace plugin

// ===== listeners =============================================================

// The ad plug-in's callbacks, unit name first. The default slots do nothing.
class AdListener {
public:
    virtual ~AdListener() = default;
    virtual void adViewDidReceiveAd(const std::string&) {}
    virtual void adViewDidFailToReceiveAdWithError(const std::string&, const std::string&) {}
    virtual void adViewWillPresentScreen(const std::string&) {}
    virtual void adViewDidPresentScreen(const std::string&) {}
    virtual void adViewDidDismissScreen(const std::string&) {}
    virtual void adViewWillDismissScreen(const std::string&) {}
    virtual void adViewWillLeaveApplication(const std::string&) {}
    virtual void reward(const std::string&, const std::string& /*currency*/, double /*amount*/) {}
    virtual void adViewDidFailToPresentWithError(const std::string&, const std::string&) {}
};

// The game's ad listener: made once at scene construction, never freed.
class IMListener_AdMob : public AdListener {
public:
    void adViewDidReceiveAd(const std::string& name) override;
    void adViewDidFailToReceiveAdWithError(const std::string& name,
                                           const std::string& msg) override;
    void adViewWillPresentScreen(const std::string& name) override;  // ignored
    void adViewDidDismissScreen(const std::string& name) override;
    void adViewWillDismissScreen(const std::string& name) override;
    void adViewWillLeaveApplication(const std::string& name) override;  // ignored
    void reward(const std::string& name, const std::string& currency, double amount) override;
};

// The social plug-in's callbacks. The default slots do nothing.
class SocialListener {
public:
    virtual ~SocialListener() = default;
    virtual void onLogin(bool /*ok*/, const std::string& /*msg*/) {}
    virtual void onSharedSuccess(const std::string&) {}
    virtual void onSharedFailed(const std::string&) {}
    virtual void onSharedCancel() {}
    virtual void onAPI(const std::string& /*tag*/, const std::string& /*json*/) {}
    virtual void onPermission(bool, const std::string&) {}
    virtual void onFetchFriends(bool, const std::string&) {}
    virtual void onRequestInvitableFriends(const std::string&) {}
    virtual void onInviteFriendsWithInviteIdsResult(bool, const std::string&) {}
    virtual void onInviteFriendsResult(bool, const std::string&) {}
    virtual void onGetUserInfo(const std::string&) {}
};

// The photo-share controller: log-in, capture and share dialog. Made once
// at scene construction (m_fb_photo), the social plug-in's listener.
class Cmake_fb_photo : public SocialListener {
public:
    int m_bl_busy = 0;         // 1 from the share request until the flow ends
    std::string m_photo_path;  // full path of the last captured picture

    // The share button: log in when needed, else capture and share.
    void f_post_a_screenshot();
    // The steps: capture the next frame (banner shown, busy indicator hidden
    // in the picture only), then open the share dialog with the picture.
    void onCaptureScreen();
    void afterCaptureScreen(bool ok, const std::string& path);
    void onDialogPhoto();

    void onLogin(bool ok, const std::string& msg) override;
    void onSharedSuccess(const std::string& msg) override;
    void onSharedFailed(const std::string& msg) override;
    void onSharedCancel() override;
    void onAPI(const std::string& tag, const std::string& json) override;
    void onPermission(bool ok, const std::string& msg) override;
    void onFetchFriends(bool ok, const std::string& msg) override;
    void onRequestInvitableFriends(const std::string& json) override;
    void onInviteFriendsWithInviteIdsResult(bool ok, const std::string& msg) override;
    void onInviteFriendsResult(bool ok, const std::string& msg) override;
    void onGetUserInfo(const std::string& json) override;
};
