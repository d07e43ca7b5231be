// WebSocial.cpp - the browser's social plug-in: the picture goes to the
// page, the outcome comes back from it.
#include "share/WebSocial.h"

#include "engine/Files.h"
#include "share/DesktopSocial.h"  // the pictures' names

namespace plugin {

namespace {

constexpr int kLayerZ = (1 << 30) - 1;  // only ticks; draws nothing

// Set before main() by the page's hooks: a function's static, so that it
// exists whichever file's start-up runs first.
WebSocial::Page& page()
{
    static WebSocial::Page p;
    return p;
}

}  // namespace

void WebSocial::setPage(Page p) { page() = std::move(p); }

WebSocial::~WebSocial()
{
    if (m_layer) {
        m_layer->unscheduleUpdate();
        m_layer->removeFromParent();
    }
}

WebSocial* WebSocial::installed() { return dynamic_cast<WebSocial*>(&SocialPlugin::instance()); }

void WebSocial::login()
{
    m_loggedIn = true;
    post("onLogin(true)", [](SocialListener& l) { l.onLogin(true, "logged in in this browser"); });
}

void WebSocial::dialog(const ShareInfo& info)
{
    std::string why;
    if (info.type != "photo")
        why = "only photos can be shared";
    else if (info.image.empty() || !engine::Files::exists(info.image))
        why = "no picture to share";
    else if (!page())
        why = "no page to share from";
    if (!why.empty()) {
        post("onSharedFailed(" + why + ")", [why](SocialListener& l) { l.onSharedFailed(why); });
        return;
    }
    m_waiting = true;
    m_name = DesktopSocial::pictureBaseName() + ".png";
    page()(info.image, m_name);
}

void WebSocial::pageAnswered(Answer answer, const std::string& why)
{
    if (!m_waiting) return;
    m_waiting = false;
    switch (answer) {
        case Answer::Shared:
            post("onSharedSuccess(" + m_name + ")",
                 [name = m_name](SocialListener& l) { l.onSharedSuccess(name); });
            break;
        case Answer::Cancelled:
            post("onSharedCancel()", [](SocialListener& l) { l.onSharedCancel(); });
            break;
        case Answer::Failed:
            post("onSharedFailed(" + why + ")",
                 [why](SocialListener& l) { l.onSharedFailed(why); });
            break;
    }
}

void WebSocial::post(std::string what, std::function<void(SocialListener&)> call)
{
    m_callbacks.post(std::move(what), std::move(call));
    if (!m_layer) {
        m_layer = PluginLayer::create();
        m_layer->setVisible(false);
        m_layer->scheduleUpdate([this](float) { m_callbacks.deliver(listener()); });
    }
    // Without a running scene no frame comes: answer at once.
    if (!attachToRunningScene(m_layer, kLayerZ)) m_callbacks.deliver(listener());
}

}  // namespace plugin
