// Font.h - TrueType faces with glyph fallback, shaped with HarfBuzz.
//
// A font is named by a file under the search paths ("ttf/0.ttf") or by a
// system font name ("Arial", "Arial Bold"), which maps to the stand-ins in
// res/fonts/ (or the system's Liberation Sans until those exist). A path
// given as a name works too. Glyphs the face lacks are taken from the
// fallback fonts: every .ttf/.otf/.ttc in res/fonts/fallback/ in
// alphabetical order, then DejaVu Sans and Liberation Sans when the system
// has them, so mixed text renders with no missing-glyph boxes.
//
// Opened faces are cached per (file, pixel size) for the whole run.
#pragma once

#include "engine/Image.h"

#include <string>
#include <vector>

namespace engine {

// Alignment of text lines (and of the text inside a label's box).
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

namespace Font {

// Resolved file of a font name; empty when none is found. Font functions
// never log: the label (or other caller) that needed the font says so.
std::string resolve(const std::string& nameOrFile);
// True when the name resolves and the file opens as a font.
bool isUsable(const std::string& nameOrFile);
// The fallback font files, in the order they are asked for a missing glyph.
std::vector<std::string> fallbackFiles();
// Codepoints of utf8 that neither the font nor any fallback can draw, each
// once, spaces and line breaks ignored. A font that cannot be opened makes
// every codepoint missing.
std::u32string missingGlyphs(const std::string& nameOrFile, const std::string& utf8);

// Renders utf8 in white on transparent at pixelSize pixels per em: lines
// split at '\n', each line shaped in runs of one font, script and direction
// (right-to-left runs are laid out right to left), lines aligned by h within
// the widest one. Empty image for empty text or a font that cannot be opened.
Image renderText(const std::string& nameOrFile, int pixelSize, const std::string& utf8,
                 HAlign h = HAlign::Left);

// Opens the face at pixelSize and loads the glyph of cp in it, as the first
// text at that size does: that text then only shapes and draws (so a
// start-up can do the two in pieces of its own). False when the font cannot
// be opened.
bool prepare(const std::string& nameOrFile, int pixelSize, char32_t cp);
// Closes every cached face (tests; fonts reopen on next use).
void clearCache();

}  // namespace Font

}  // namespace engine
