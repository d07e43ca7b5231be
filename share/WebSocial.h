// WebSocial.h - the browser's social plug-in: "sharing" hands the picture
// to the page, which offers it to the browser's own share sheet (the Web
// Share API with a file, on phones and tablets) or, where there is none,
// saves it as a download; the outcome follows what the browser answered.
//
// login() answers onLogin(true, ...) on the next frame. dialog(photo) asks
// the page (setPage) to share the file under the name
// tallyvox-YYYYMMDD-HHMMSS.png; the page's answer (pageAnswered) arrives as
// onSharedSuccess (shared or downloaded), onSharedCancel (the share sheet
// was closed) or onSharedFailed on the next frame. Without a page, or for
// anything but a photo, the dialog fails at once.
//
//   plugin::WebSocial::setPage([](const std::string& file, const std::string& name) {...});
//   plugin::SocialPlugin::setInstance(std::make_unique<plugin::WebSocial>());
#pragma once

#include "ads/PluginLayer.h"
#include "ads/Plugins.h"

#include <deque>
#include <functional>
#include <string>

namespace plugin {

class WebSocial : public SocialPlugin {
public:
    enum class Answer { Shared = 1, Failed = 2, Cancelled = 3 };
    // What the page does with a picture: file is its path in the game's
    // file system, name the name to offer it under.
    using Page = std::function<void(const std::string& file, const std::string& name)>;
    static void setPage(Page page);

    ~WebSocial() override;
    bool isLoggedIn() override { return m_loggedIn; }
    void login() override;
    void dialog(const ShareInfo& info) override;

    // The installed social plug-in when it is this one, else null.
    static WebSocial* installed();
    // The page's answer to the last dialog; one answer per dialog, later
    // ones are ignored.
    void pageAnswered(Answer answer, const std::string& why = {});

    const std::deque<std::string>& lastCallbacks() const { return m_callbacks.log(); }

private:
    void post(std::string what, std::function<void(SocialListener&)> call);

    bool m_loggedIn = false;
    bool m_waiting = false;  // a dialog is with the page
    std::string m_name;      // the name it was offered under
    CallbackQueue<SocialListener> m_callbacks;
    engine::Ref<PluginLayer> m_layer;
};

}  // namespace plugin
