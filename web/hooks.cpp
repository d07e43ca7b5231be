// hooks.cpp - what the page (and its tests) may read of the running game:
// the state dump the desktop writes with --state, and where a named node
// stands, in CSS pixels from the canvas's top-left; and the page's side of
// the share button.
#include "app/App.h"
#include "app/StateDump.h"
#include "engine/Texture.h"
#include "game/HelloWorld.h"
#include "share/WebSocial.h"

#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

// The page's share: the browser's share sheet with the picture as a file
// where it offers one (phones, tablets), else a download under the same
// name. The answer goes back through tallyvox_share_answer: 1 shared or
// downloaded, 2 failed, 3 the share sheet was closed. Module.tallyvoxShares
// lists what was offered, for the page's tests.
// clang-format off
EM_JS(void, tallyvox_page_share, (const char* file, const char* name), {
  var path = UTF8ToString(file), title = UTF8ToString(name);
  var answer = function(a, why) {
    ccall('tallyvox_share_answer', null, ['number', 'string'], [a, String(why || "")]);
  };
  var shares = Module['tallyvoxShares'] = Module['tallyvoxShares'] || [];
  var bytes;
  try {
    bytes = FS.readFile(path);
  } catch (e) {
    answer(2, 'cannot read the picture');
    return;
  }
  var blob = new Blob([bytes], {type: 'image/png'});
  var picture = null;
  try {
    picture = new File([blob], title, {type: 'image/png'});
  } catch (e) {}
  if (picture && navigator.share && navigator.canShare && navigator.canShare({files: [picture]})) {
    shares.push({name: title, bytes: bytes.length, via: 'share'});
    navigator.share({files: [picture], title: 'Tallyvox'}).then(
      function() { answer(1); },
      function(e) { answer(e && e.name === 'AbortError' ? 3 : 2, e && e.message); });
    return;
  }
  var url = URL.createObjectURL(blob);
  var a = document.createElement('a');
  a.href = url;
  a.download = title;
  a.style.display = 'none';
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
  shares.push({name: title, bytes: bytes.length, via: 'download'});
  answer(1);
});
// clang-format on

namespace {
std::string g_reply;  // the last answer, alive until the next call

// The social plug-in shares through the page.
[[maybe_unused]] const bool g_pageWired =
    (plugin::WebSocial::setPage([](const std::string& file, const std::string& name) {
         tallyvox_page_share(file.c_str(), name.c_str());
     }),
     true);

// The page fetches the later data package once the game runs (for some
// languages before): the game starts without it unless it is in already.
[[maybe_unused]] const bool g_laterAtStart = [] {
    app::setLaterResourcesHere(EM_ASM_INT({ return Module['tallyvoxLaterHere'] ? 1 : 0; }) != 0);
    return true;
}();
}  // namespace

extern "C" {

// The whole dump as JSON; "null" before the game exists.
EMSCRIPTEN_KEEPALIVE const char* tallyvox_state()
{
    g_reply = gp_this ? app::stateDump(*gp_this).dump() : "null";
    return g_reply.c_str();
}

// {"known", "exists", "shown", "x", "y"} of a handle such as "m_btn_digit[3]";
// x and y are its centre.
EMSCRIPTEN_KEEPALIVE const char* tallyvox_node(const char* name)
{
    nlohmann::json j = {{"known", false}, {"exists", false}, {"shown", false}};
    if (gp_this && name) {
        bool known = false;
        engine::Node* n = app::namedNode(*gp_this, name, &known);
        j["known"] = known;
        if (n) {
            const engine::Vec2 c = app::screenCentre(n);
            j["exists"] = true;
            j["shown"] = app::isShownOnScreen(n);
            j["x"] = c.x;
            j["y"] = c.y;
        }
    }
    g_reply = j.dump();
    return g_reply.c_str();
}

// The few fields start-up and play are timed by, cheap enough to ask each
// frame: [m_stage, m_preload_step, m_bl_boxes_loaded, m_answer_count,
// m_right_answer, m_anim_step]; "null" before the game exists.
EMSCRIPTEN_KEEPALIVE const char* tallyvox_probe()
{
    g_reply = gp_this ? nlohmann::json::array({gp_this->m_stage, gp_this->m_preload_step,
                                               gp_this->m_bl_boxes_loaded, gp_this->m_answer_count,
                                               gp_this->m_right_answer, gp_this->m_anim_step})
                            .dump()
                      : "null";
    return g_reply.c_str();
}

// The page's answer to a share (see tallyvox_page_share).
EMSCRIPTEN_KEEPALIVE void tallyvox_share_answer(int answer, const char* why)
{
    using Answer = plugin::WebSocial::Answer;
    plugin::WebSocial* social = plugin::WebSocial::installed();
    if (!social) return;
    const Answer a = answer == 1   ? Answer::Shared
                     : answer == 3 ? Answer::Cancelled
                                   : Answer::Failed;
    social->pageAnswered(a, why ? why : "");
}

// The page's word that the soon data package is in the file system: its
// pictures take the place of their stand-ins.
EMSCRIPTEN_KEEPALIVE void tallyvox_soon_here() { engine::Texture::refreshStandIns(); }

// The same for the later data package, which the gift boxes wait for.
EMSCRIPTEN_KEEPALIVE void tallyvox_later_here()
{
    engine::Texture::refreshStandIns();
    app::setLaterResourcesHere(true);
}

}  // extern "C"
