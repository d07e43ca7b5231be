// ShareSign.cpp - what a parent sees once a share has ended, so that one
// press is enough: after a saved picture, a small copy of it shrinks into
// the camera button over two seconds with a camera's shutter sound; when
// nothing was saved, the camera button shakes once. The share steps
// themselves do not wait for it.
//
// The sign has a layer of its own above the game, ticking every frame; its
// state is in the m_share_sign fields.
#include "game/HelloWorld.h"

#include "ads/PluginLayer.h"
#include "ads/Plugins.h"  // Cmake_fb_photo, the picture's path
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Texture.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr int64_t kShrinkMs = 2000;
constexpr int64_t kShakeMs = 500;
constexpr float kShakeTurns = 3;       // to and fro, three times, dying away
constexpr float kShakeWidth = 0.2f;    // of the button's width
constexpr float kPictureStart = 0.5f;  // of the screen, before it shrinks
constexpr float kPhotoEdge = 0.03f;    // white edge, of the picture's longer side
constexpr int kSignZ = 10030;          // above the promotional banner
constexpr const char* kShutterSound = "mp3/__snd__camera_shutter.mp3";

enum Kind { kNone = 0, kSaved = 1, kNotSaved = 2 };

float smooth(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

engine::Size screenSize(const HelloWorld& g)
{
    return gp_director ? gp_director->visibleSize() : g.contentSize();
}

// The camera button's displayed height (its icon sits on it).
float buttonSide(const HelloWorld& g)
{
    if (!g.m_btn_share) return 0;
    const engine::Size cs = g.m_btn_share->contentSize();
    return std::max(cs.width * g.m_btn_share->scaleX(), cs.height * g.m_btn_share->scaleY());
}

}  // namespace

void HelloWorld::f_show_share_sign(bool saved)
{
    f_end_share_sign();
    if (!m_share_sign || m_share_sign->parent() != this) {
        engine::Ref<plugin::PluginLayer> layer = plugin::PluginLayer::create();
        if (!layer) return;
        addChild(layer, kSignZ);
        layer->scheduleUpdate([this](float) { f_share_sign_frame(); });
        m_share_sign = layer;
    }
    m_share_sign_start_ms = engine::Clock::nowMs();
    m_share_sign_kind = saved ? kSaved : kNotSaved;
    if (!saved) return;

    // The picture as saved: the capture file is written anew each time, so
    // its old image must not come from the texture cache.
    const std::string path = m_fb_photo ? m_fb_photo->m_photo_path : std::string();
    engine::Texture::purgeUnused();
    if (engine::Ref<engine::Texture> t = path.empty() ? nullptr : engine::Texture::fromFile(path))
        m_share_sign_picture = engine::Sprite::createWithTexture(t);
    if (m_share_sign_picture) {
        // A white edge, so that it reads as a photo of the screen.
        const engine::Size cs = m_share_sign_picture->contentSize();
        const float edge = kPhotoEdge * std::max(cs.width, cs.height);
        if (engine::Ref<engine::DrawNode> frame = engine::DrawNode::create()) {
            frame->drawSolidRect({-edge, -edge}, {cs.width + edge, cs.height + edge},
                                 {0.45f, 0.45f, 0.45f, 1});
            frame->drawSolidRect({-edge + 2, -edge + 2},
                                 {cs.width + edge - 2, cs.height + edge - 2}, {1, 1, 1, 1});
            m_share_sign_picture->addChild(frame, -1);
        }
        m_share_sign->addChild(m_share_sign_picture, 1);
    }
    if (m_sound_on) engine::Audio::play(kShutterSound, 1.0f);
    f_share_sign_frame();
}

void HelloWorld::f_end_share_sign()
{
    for (const NodeRef& n : {NodeRef(m_btn_share), NodeRef(m_share_icon)})
        if (n) n->setPosition(n->position() - m_share_shake_offset);
    m_share_shake_offset = {};
    if (m_share_sign_picture) m_share_sign_picture->removeFromParent();
    m_share_sign_picture.reset();
    m_share_sign_kind = kNone;
}

void HelloWorld::f_share_sign_frame()
{
    if (m_share_sign_kind == kNone) return;
    const int64_t elapsed = engine::Clock::nowMs() - m_share_sign_start_ms;
    const int64_t length = m_share_sign_kind == kSaved ? kShrinkMs : kShakeMs;
    if (elapsed >= length || elapsed < 0) {
        f_end_share_sign();
        return;
    }
    const float t = static_cast<float>(elapsed) / static_cast<float>(length);

    if (m_share_sign_kind == kNotSaved) {
        // Side to side on its place, smaller each time.
        const float x = kShakeWidth * buttonSide(*this) * (1 - t) *
                        std::sin(t * kShakeTurns * 2 * std::numbers::pi_v<float>);
        const Vec2 offset{x, 0};
        for (const NodeRef& n : {NodeRef(m_btn_share), NodeRef(m_share_icon)})
            if (n) n->setPosition(n->position() - m_share_shake_offset + offset);
        m_share_shake_offset = offset;
        return;
    }

    // The picture: a moment at half the screen, then into the button.
    engine::Sprite* pic = m_share_sign_picture.get();
    if (!pic) return;
    const engine::Size screen = screenSize(*this), cs = pic->contentSize();
    if (cs.width <= 0 || cs.height <= 0) return;
    const float big = kPictureStart * std::min(screen.width / cs.width, screen.height / cs.height);
    const float small = buttonSide(*this) / std::max(cs.width, cs.height);
    const Vec2 from{screen.width / 2, screen.height / 2};
    const Vec2 to = m_btn_share ? m_btn_share->position() : from;
    const float e = smooth((t - 0.2f) / 0.75f);
    pic->setScale(big + (small - big) * e);
    pic->setPosition(from + (to - from) * e);
    const auto opacity = static_cast<uint8_t>(255 * (1 - smooth((t - 0.85f) / 0.15f)));
    pic->setOpacity(opacity);
    for (const auto& child : pic->children()) child->setOpacity(opacity);
}
