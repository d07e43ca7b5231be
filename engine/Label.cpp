// Label.cpp - a text node: renders through Font into one texture.
//
// The text is rendered white at the window's pixel density (pixels per
// point) and drawn as one textured quad tinted by the node colour and
// opacity. Rendering happens only when text, font, size, box or density
// change, and a text already rendered in the same font and size (the layout
// makes its labels anew each time it runs) is taken from a small cache.
#include "engine/Label.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <unordered_map>

namespace engine {

struct Label::Impl {
    std::string path;      // resolved font file
    Ref<Texture> texture;  // null for empty text
    Size textSize;         // points
    float density = 1;     // pixels per point the texture was made at
    int renders = 0;
};

namespace {

// Rendered texts by font file, pixel size, alignment and text. Textures of
// text are never changed once made, so labels share them; past its budget
// the cache lets go of the least recently used (labels keep theirs).
class TextCache {
public:
    struct Text {
        Ref<Texture> texture;
        int w = 0, h = 0;  // pixels
    };

    static std::string key(const std::string& path, int px, HAlign h, const std::string& text)
    {
        // Alignment moves the lines of a longer text only.
        const bool lines = text.find('\n') != std::string::npos;
        return path + '\0' + std::to_string(px) + '\0' +
               std::to_string(lines ? static_cast<int>(h) : 0) + '\0' + text;
    }
    const Text* find(const std::string& key)
    {
        auto it = m_index.find(key);
        if (it == m_index.end()) return nullptr;
        m_order.splice(m_order.begin(), m_order, it->second);
        return &it->second->second;
    }
    void add(const std::string& key, Text t)
    {
        if (!t.texture || m_index.count(key)) return;
        m_bytes += bytes(t);
        m_order.emplace_front(key, std::move(t));
        m_index[key] = m_order.begin();
        while (m_bytes > kBudget && m_order.size() > 1) {
            m_bytes -= bytes(m_order.back().second);
            m_index.erase(m_order.back().first);
            m_order.pop_back();
        }
    }

private:
    // At a phone's two pixels per point the start-up's texts (the ad label
    // alone is 12 MB here) fill 25 MB: the layout, which runs again on the
    // first quiet frame and at every turn of the phone, must find them all.
    static constexpr size_t kBudget = 32u << 20;
    // The pixels and, once drawn, the renderer's copy of them.
    static size_t bytes(const Text& t) { return static_cast<size_t>(t.w) * t.h * 8; }
    std::list<std::pair<std::string, Text>> m_order;  // most recently used first
    std::unordered_map<std::string, std::list<std::pair<std::string, Text>>::iterator> m_index;
    size_t m_bytes = 0;
};

TextCache& textCache()
{
    static TextCache cache;
    return cache;
}

// Pixels per point of the window (1 without a director or window).
float pixelDensity()
{
    Director* d = Director::getInstance();
    if (!d) return 1;
    Size px = d->windowSizeInPixels(), pt = d->frameSize();
    if (px.width <= 0 || pt.width <= 0) return 1;
    return std::clamp(px.width / pt.width, 1.0f, 4.0f);
}

}  // namespace

Label::Label() : m_impl(std::make_unique<Impl>()) { setAnchorPoint({0.5f, 0.5f}); }

Label::~Label() = default;

Ref<Label> Label::make(const std::string& text, const std::string& path, float size, Size box,
                       HAlign h, VAlign v)
{
    Ref<Label> l(new Label());
    l->m_text = text;
    l->m_size = size;
    l->m_box = box;
    l->m_h = h;
    l->m_v = v;
    l->m_impl->path = path;
    l->refresh();
    return l;
}

Ref<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float size,
                                Size box, HAlign h, VAlign v)
{
    std::string path = Font::resolve(fontFile);
    if (path.empty() || !Font::isUsable(path)) {
        logOnce("Label: cannot open font \"%s\"", fontFile.c_str());
        return nullptr;
    }
    Ref<Label> l = make(text, path, size, box, h, v);
    l->m_font = fontFile;
    return l;
}

Ref<Label> Label::createWithSystemFont(const std::string& text, const std::string& font, float size,
                                       Size box, HAlign h, VAlign v)
{
    std::string path = Font::resolve(font);
    if (path.empty() || !Font::isUsable(path)) {
        path = Font::resolve("Arial");
        bool ok = !path.empty() && Font::isUsable(path);
        logOnce(ok ? "Label: no font \"%s\"; using Arial" : "Label: no font \"%s\" and no Arial",
                font.c_str());
        if (!ok) return nullptr;
    }
    Ref<Label> l = make(text, path, size, box, h, v);
    l->m_font = font;
    return l;
}

void Label::setString(const std::string& text)
{
    if (text == m_text) return;
    m_text = text;
    m_dirty = true;
    refresh();
}

void Label::setFontSize(float size)
{
    if (size == m_size) return;
    m_size = size;
    m_dirty = true;
    refresh();
}

void Label::setHorizontalAlignment(HAlign h)
{
    if (h == m_h) return;
    m_h = h;
    // One line has nothing to align inside the texture; the quad just moves.
    if (m_text.find('\n') != std::string::npos) m_dirty = true;
    changed();
    refresh();
}

void Label::setVerticalAlignment(VAlign v)
{
    if (v == m_v) return;
    m_v = v;
    changed();
}

void Label::setDimensions(Size box)
{
    if (box == m_box) return;
    m_box = box;
    changed();
    refresh();
}

Size Label::textSize() const { return m_impl->textSize; }

int Label::renderCount() const { return m_impl->renders; }

void Label::refresh()
{
    if (m_dirty) {
        m_dirty = false;
        changed();
        Impl& im = *m_impl;
        im.density = pixelDensity();
        im.texture.reset();
        im.textSize = {};
        int px = static_cast<int>(std::lround(m_size * im.density));
        if (!m_text.empty() && px > 0) {
            const std::string key = TextCache::key(im.path, px, m_h, m_text);
            TextCache::Text text;
            if (const TextCache::Text* known = textCache().find(key)) {
                text = *known;
            } else {
                Image img = Font::renderText(im.path, px, m_text, m_h);
                if (!img.empty())
                    text = {Texture::fromPixels(img.width, img.height, img.rgba.data()), img.width,
                            img.height};
                textCache().add(key, text);
            }
            ++im.renders;
            im.texture = text.texture;
            if (text.texture)
                im.textSize = {static_cast<float>(text.w) / im.density,
                               static_cast<float>(text.h) / im.density};
        }
    }
    Size ts = m_impl->textSize;
    setContentSize(
        {m_box.width > 0 ? m_box.width : ts.width, m_box.height > 0 ? m_box.height : ts.height});
}

void Label::draw(Renderer& r, const Affine& world)
{
    // The window may have moved to a screen of another density.
    if (!m_text.empty() && pixelDensity() != m_impl->density) {
        m_dirty = true;
        refresh();
    }
    const Impl& im = *m_impl;
    if (!im.texture || opacity() == 0) return;

    Size box = contentSize(), ts = im.textSize;
    float x = m_h == HAlign::Left     ? 0
              : m_h == HAlign::Center ? (box.width - ts.width) / 2
                                      : box.width - ts.width;
    float y = m_v == VAlign::Bottom   ? 0
              : m_v == VAlign::Center ? (box.height - ts.height) / 2
                                      : box.height - ts.height;
    Color3B c = color();
    Color4B tint{c.r, c.g, c.b, opacity()};
    // uv v = 0 is the image's top row, which sits at the top of the quad.
    Vertex bl{world.apply({x, y}), tint, {0, 1}};
    Vertex br{world.apply({x + ts.width, y}), tint, {1, 1}};
    Vertex tl{world.apply({x, y + ts.height}), tint, {0, 0}};
    Vertex tr{world.apply({x + ts.width, y + ts.height}), tint, {1, 0}};
    static std::vector<Vertex> quad;  // drawing is on the main thread; no allocation a frame
    quad.assign({bl, br, tr, bl, tr, tl});
    r.drawTriangles(im.texture.get(), quad);
}

}  // namespace engine
