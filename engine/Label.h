// Label.h - a text node.
//
// Default anchor (0.5, 0.5). Text is UTF-8, shaped (Arabic joins and runs
// right to left), with glyph fallback (see Font.h). The text is drawn white
// and tinted by the node colour, so setColor() colours it. Content size is
// the rendered text's size (or the box size when one is set). The text is
// re-rendered only when text, font, size or box change.
#pragma once

#include "engine/Node.h"

#include <memory>
#include <string>

namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

class Label : public Node {
public:
    // From a TrueType file; box (0, 0) means the text's own size. Null
    // (one log line) when the font cannot be opened.
    static Ref<Label> createWithTTF(const std::string& text, const std::string& fontFile,
                                    float size, Size box = {}, HAlign h = HAlign::Left,
                                    VAlign v = VAlign::Top);
    // From a system font name ("Arial", "Arial Bold") or a font file path.
    static Ref<Label> createWithSystemFont(const std::string& text, const std::string& font,
                                           float size, Size box = {},
                                           HAlign h = HAlign::Left, VAlign v = VAlign::Top);

    void setString(const std::string& text);
    const std::string& string() const { return m_text; }
    void setFontSize(float size);
    float fontSize() const { return m_size; }
    void setHorizontalAlignment(HAlign h);
    void setVerticalAlignment(VAlign v);
    void setDimensions(Size box);
    const std::string& fontFile() const { return m_font; }

    struct Impl;
    ~Label() override;

protected:
    Label();
    void draw(Renderer& r, const Affine& world) override;

private:
    void refresh();  // re-renders when dirty; updates content size
    std::string m_text, m_font;
    float m_size = 12;
    Size m_box;
    HAlign m_h = HAlign::Left;
    VAlign m_v = VAlign::Top;
    bool m_dirty = true;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
