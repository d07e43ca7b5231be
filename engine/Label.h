// Label.h - a text node.
//
// Default anchor (0.5, 0.5). Text is UTF-8, shaped (Arabic joins and runs
// right to left), with glyph fallback (see Font.h). The text is drawn white
// and tinted by the node colour, so setColor() colours it. Content size is
// the rendered text's size (or the box size when one is set). The text is
// re-rendered only when text, font, size or box change, and labels that show
// the same text in the same font and size share one rendered image.
#pragma once

#include "engine/Font.h"  // HAlign, VAlign
#include "engine/Node.h"

#include <memory>
#include <string>

namespace engine {

class Label : public Node {
public:
    // From a TrueType file; box (0, 0) means the text's own size. Null
    // (one log line) when the font cannot be opened.
    static Ref<Label> createWithTTF(const std::string& text, const std::string& fontFile,
                                    float size, Size box = {}, HAlign h = HAlign::Left,
                                    VAlign v = VAlign::Top);
    // From a system font name ("Arial", "Arial Bold") or a font file path.
    // An unknown name falls back to "Arial" (one log line); null only when
    // no font at all can be opened.
    static Ref<Label> createWithSystemFont(const std::string& text, const std::string& font,
                                           float size, Size box = {}, HAlign h = HAlign::Left,
                                           VAlign v = VAlign::Top);

    // Setters return early when nothing changes; the content size is up to
    // date when they return.
    void setString(const std::string& text);
    const std::string& string() const { return m_text; }
    void setFontSize(float size);  // points
    float fontSize() const { return m_size; }
    // Aligns the lines within the text, and the text within the box.
    void setHorizontalAlignment(HAlign h);
    HAlign horizontalAlignment() const { return m_h; }
    void setVerticalAlignment(VAlign v);  // within the box
    VAlign verticalAlignment() const { return m_v; }
    // The box the text sits in; a zero width or height follows the text.
    // Text larger than the box overflows it (no wrapping).
    void setDimensions(Size box);
    Size dimensions() const { return m_box; }
    const std::string& fontFile() const { return m_font; }  // the name given at creation
    // Size of the rendered text in points (the content size without a box).
    Size textSize() const;
    // Times the label took a new image of its text, rendered or the same
    // text's image from the cache (tests check that unchanged text takes none).
    int renderCount() const;

    struct Impl;
    ~Label() override;

protected:
    Label();
    void draw(Renderer& r, const Affine& world) override;

private:
    static Ref<Label> make(const std::string& text, const std::string& path, float size, Size box,
                           HAlign h, VAlign v);
    void refresh();  // re-renders when dirty; updates content size
    std::string m_text, m_font;
    float m_size = 12;
    Size m_box;
    HAlign m_h = HAlign::Left;
    VAlign m_v = VAlign::Top;
    bool m_dirty = true;
    std::unique_ptr<Impl> m_impl;
};

// Why: the game makes every text through these few calls and measures
// labels right after making them (content size), so rendering happens in
// the setters, once per change, at the screen's pixel density.
//
//   auto l = Label::createWithSystemFont("VOIR LA PUBLICITÉ", "Arial", 100);
//   l->setColor(Color3B::black());
//   parent->addChild(l, 30);

}  // namespace engine
