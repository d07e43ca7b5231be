// Font.h - TrueType faces with glyph fallback, shaped with HarfBuzz.
//
// A font is named by a file under the search paths ("ttf/0.ttf") or by a
// system font name ("Arial", "Arial Bold"), which maps to the stand-ins in
// res/fonts/. A path given as a name works too. Glyphs the face lacks are
// taken from the fallback fonts in res/fonts/fallback/ (CJK, Cyrillic,
// Arabic...), so mixed text renders with no missing-glyph boxes.
#pragma once

#include <string>

namespace engine {

namespace Font {

// Resolved file of a font name; empty (one log line) when none is found.
std::string resolve(const std::string& nameOrFile);
// Codepoints of utf8 that neither the font nor any fallback can draw.
// A font that cannot be opened makes every codepoint missing.
std::u32string missingGlyphs(const std::string& nameOrFile, const std::string& utf8);

} // namespace Font

} // namespace engine
