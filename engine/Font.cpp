// Font.cpp - font resolution, the face cache, glyph fallback and shaping.
//
// Text is cut into runs: each codepoint goes to the first face that has its
// glyph (the label's own face, then the fallbacks), spaces and punctuation
// stay with the run around them, and a run also keeps one script and one
// direction, so HarfBuzz (inside SDL_ttf) can shape it: Arabic joins, and an
// RTL run comes out right to left. Runs are rendered white with
// TTF_RenderUTF8_Blended and composed onto one coverage buffer per label.
//
// Sections: names and files / the face cache / codepoints and scripts /
// runs and bidi order / rendering.
#include "engine/Font.h"

#include "engine/Files.h"
#include "engine/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>  // TTF_Font, HarfBuzz shaping

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

namespace engine::Font {

namespace fs = std::filesystem;

// ===========================================================================
// Names and files
// ===========================================================================

namespace {

struct SystemFont {
    const char* name;      // the name the game asks for
    const char* file;      // our stand-in under res/fonts/
    const char* fallback;  // the system file to use until res/fonts exists
};

constexpr SystemFont kSystemFonts[] = {
    {"Arial", "Arial.ttf", "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"},
    {"Arial Bold", "Arial Bold.ttf",
     "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"},
};

// Last-resort fallbacks after res/fonts/fallback/, when the system has them.
constexpr const char* kSystemFallbacks[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
};

bool isFile(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// res/fonts/<file>, whether "res" is a search path or the root holds res/.
std::string inFontsFolder(const std::string& file)
{
    std::string p = Files::fullPath("fonts/" + file);
    return p.empty() ? Files::fullPath("res/fonts/" + file) : p;
}

bool isFontFile(const fs::path& p)
{
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

}  // namespace

std::string resolve(const std::string& nameOrFile)
{
    if (nameOrFile.empty()) return {};
    for (const auto& sf : kSystemFonts) {
        if (nameOrFile != sf.name) continue;
        std::string p = inFontsFolder(sf.file);
        if (p.empty() && isFile(sf.fallback)) p = sf.fallback;
        if (!p.empty()) return p;
    }
    std::string p = Files::fullPath(nameOrFile);
    // Another system font name dropped into res/fonts/ as "<name>.ttf".
    if (p.empty() && fs::path(nameOrFile).extension().empty())
        p = inFontsFolder(nameOrFile + ".ttf");
    return p;
}

std::vector<std::string> fallbackFiles()
{
    // Listed once per folder: labels re-render often, the folder never changes.
    static std::string cachedDir = "\x01";
    static std::vector<std::string> cached;
    std::string dir = Files::fullDirPath("fonts/fallback");
    if (dir.empty()) dir = Files::fullDirPath("res/fonts/fallback");
    if (dir == cachedDir) return cached;
    std::vector<std::string> files;
    if (!dir.empty()) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (e.is_regular_file(ec) && isFontFile(e.path())) files.push_back(e.path().string());
        std::sort(files.begin(), files.end());
    }
    for (const char* f : kSystemFallbacks)
        if (isFile(f) && std::find(files.begin(), files.end(), f) == files.end())
            files.push_back(f);
    cachedDir = dir;
    cached = files;
    return files;
}

// ===========================================================================
// The face cache
// ===========================================================================

namespace {

class FaceCache {
public:
    ~FaceCache() { clear(); }

    // The face of a resolved file at a pixel size; null when it cannot be
    // opened (silent: the label that wanted it logs).
    TTF_Font* get(const std::string& path, int px)
    {
        if (path.empty() || px <= 0) return nullptr;
        if (!m_ttfReady) {
            if (TTF_Init() != 0) {
                log("Font: TTF_Init failed: %s", TTF_GetError());
                return nullptr;
            }
            m_ttfReady = true;
        }
        auto key = std::make_pair(path, px);
        auto it = m_faces.find(key);
        if (it != m_faces.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(path.c_str(), px);
        m_faces[key] = f;  // failures are cached too, so a bad file is tried once
        return f;
    }

    void clear()
    {
        for (auto& [key, f] : m_faces)
            if (f) TTF_CloseFont(f);
        m_faces.clear();
        if (m_ttfReady) TTF_Quit();
        m_ttfReady = false;
    }

private:
    std::map<std::pair<std::string, int>, TTF_Font*> m_faces;
    bool m_ttfReady = false;
};

FaceCache& faces()
{
    static FaceCache cache;
    return cache;
}

// Glyph coverage does not depend on size; this size keeps probing cheap.
constexpr int kProbeSize = 16;

bool isBold(TTF_Font* f)
{
    const char* style = TTF_FontFaceStyleName(f);
    return style && std::strstr(style, "Bold");
}

// The label's face followed by the fallbacks. Faces open lazily: coverage
// is probed at one small size, and a face opens at the text's size only when
// a run uses it (most texts never touch a fallback).
class FaceChain {
public:
    FaceChain(const std::string& primary, int px) : m_px(px)
    {
        TTF_Font* face = primary.empty() ? nullptr : faces().get(primary, kProbeSize);
        if (!face) return;
        m_paths.push_back(primary);
        // Fallbacks of the primary's weight first, so bold text stays bold.
        const bool bold = isBold(face);
        std::vector<std::string> other;
        for (const auto& f : fallbackFiles()) {
            if (f == primary) continue;
            TTF_Font* fb = faces().get(f, kProbeSize);
            if (fb) (isBold(fb) == bold ? m_paths : other).push_back(f);
        }
        m_paths.insert(m_paths.end(), other.begin(), other.end());
    }
    bool empty() const { return m_paths.empty(); }
    size_t size() const { return m_paths.size(); }
    bool provides(size_t i, char32_t cp) const
    {
        TTF_Font* f = faces().get(m_paths[i], kProbeSize);
        return f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp)) != 0;
    }
    // Face i at the text's size (null when it fails to open).
    TTF_Font* face(size_t i) const { return faces().get(m_paths[i], m_px); }
    // The first face that has the glyph; the primary when none has.
    size_t faceFor(char32_t cp) const
    {
        for (size_t i = 0; i < m_paths.size(); ++i)
            if (provides(i, cp)) return i;
        return 0;
    }

private:
    std::vector<std::string> m_paths;
    int m_px;
};

}  // namespace

bool isUsable(const std::string& nameOrFile)
{
    return faces().get(resolve(nameOrFile), kProbeSize) != nullptr;
}

bool prepare(const std::string& nameOrFile, int pixelSize, char32_t cp)
{
    TTF_Font* f = faces().get(resolve(nameOrFile), pixelSize);
    if (!f) return false;
    int minX, maxX, minY, maxY, advance;
    (void)TTF_GlyphMetrics32(f, static_cast<Uint32>(cp), &minX, &maxX, &minY, &maxY, &advance);
    return true;
}

void clearCache() { faces().clear(); }

// ===========================================================================
// Codepoints and scripts
// ===========================================================================

namespace {

// Decodes UTF-8; malformed bytes become U+FFFD, one per bad byte.
std::u32string decodeUtf8(const std::string& s)
{
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80           ? 1
                  : (c >> 5) == 0x6  ? 2
                  : (c >> 4) == 0xE  ? 3
                  : (c >> 3) == 0x1E ? 4
                                     : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc >> 6) != 0x2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        out += cp;
        i += static_cast<size_t>(len);
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool isSpace(char32_t cp) { return cp == ' ' || cp == '\n' || cp == '\r' || cp == '\t'; }

enum class Dir { Neutral, LTR, RTL };

struct ScriptInfo {
    const char* script;  // ISO 15924 tag for HarfBuzz; null: common (inherits)
    Dir dir;
};

ScriptInfo scriptOf(char32_t cp)
{
    auto in = [cp](char32_t a, char32_t b) { return cp >= a && cp <= b; };
    if (in(0x0600, 0x06FF) || in(0x0750, 0x077F) || in(0x08A0, 0x08FF) || in(0xFB50, 0xFDFF) ||
        in(0xFE70, 0xFEFF))
        return {"Arab", Dir::RTL};
    if (in(0x0590, 0x05FF) || in(0xFB1D, 0xFB4F)) return {"Hebr", Dir::RTL};
    if (in('A', 'Z') || in('a', 'z') || in(0xC0, 0x24F) || in(0x1E00, 0x1EFF))
        return cp == 0xD7 || cp == 0xF7 ? ScriptInfo{nullptr, Dir::Neutral}
                                        : ScriptInfo{"Latn", Dir::LTR};
    if (in(0x0370, 0x03FF)) return {"Grek", Dir::LTR};
    if (in(0x0400, 0x052F)) return {"Cyrl", Dir::LTR};
    if (in(0x3040, 0x309F)) return {"Hira", Dir::LTR};
    if (in(0x30A0, 0x30FF)) return {"Kana", Dir::LTR};
    if (in(0x1100, 0x11FF) || in(0x3130, 0x318F) || in(0xAC00, 0xD7AF)) return {"Hang", Dir::LTR};
    if (in(0x3400, 0x4DBF) || in(0x4E00, 0x9FFF) || in(0xF900, 0xFAFF)) return {"Hani", Dir::LTR};
    // Digits read left to right even inside right-to-left text.
    if (in('0', '9')) return {nullptr, Dir::LTR};
    // Everything else we meet is a letter of some LTR script, or common.
    if (cp >= 0x2E80 || (cp >= 0x0250 && cp < 0x2000 && !in(0x0300, 0x036F)))
        return {nullptr, Dir::LTR};
    return {nullptr, Dir::Neutral};
}

// ===========================================================================
// Runs and bidi order
// ===========================================================================

struct Run {
    size_t face = 0;  // index in the face chain
    const char* script = nullptr;
    Dir dir = Dir::LTR;
    std::u32string text;
};

// Resolves each codepoint's direction: a neutral between two strong ones of
// the same direction takes it, any other neutral takes the line's direction
// (that of its first strong character).
std::vector<Dir> resolveDirections(const std::u32string& line, Dir& base)
{
    std::vector<Dir> dirs(line.size());
    base = Dir::LTR;
    bool baseFound = false;
    for (size_t i = 0; i < line.size(); ++i) {
        dirs[i] = scriptOf(line[i]).dir;
        if (!baseFound && dirs[i] != Dir::Neutral && (line[i] < '0' || line[i] > '9')) {
            base = dirs[i];
            baseFound = true;
        }
    }
    for (size_t i = 0; i < dirs.size();) {
        if (dirs[i] != Dir::Neutral) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < dirs.size() && dirs[j] == Dir::Neutral) ++j;
        Dir before = i == 0 ? base : dirs[i - 1];
        Dir after = j == dirs.size() ? base : dirs[j];
        Dir d = before == after ? before : base;
        std::fill(dirs.begin() + static_cast<long>(i), dirs.begin() + static_cast<long>(j), d);
        i = j;
    }
    return dirs;
}

// Cuts one line into runs in logical order.
std::vector<Run> splitRuns(const std::u32string& line, const FaceChain& chain, Dir& base)
{
    std::vector<Dir> dirs = resolveDirections(line, base);
    std::vector<Run> runs;
    for (size_t i = 0; i < line.size(); ++i) {
        char32_t cp = line[i];
        ScriptInfo si = scriptOf(cp);
        Run* cur = runs.empty() ? nullptr : &runs.back();
        // Common characters (spaces, punctuation) stay in the current run when
        // its face has them, so words of one script shape as one piece.
        bool common = si.script == nullptr;
        size_t face = common && cur && cur->dir == dirs[i] && chain.provides(cur->face, cp)
                          ? cur->face
                          : chain.faceFor(cp);
        bool sameScript =
            common || !cur || !cur->script || std::strcmp(cur->script, si.script) == 0;
        if (!cur || cur->face != face || cur->dir != dirs[i] || !sameScript) {
            runs.push_back({face, si.script, dirs[i], {}});
            cur = &runs.back();
        }
        if (!cur->script) cur->script = si.script;
        cur->text += cp;
    }
    return runs;
}

// Visual order of a line's runs: groups of one direction keep their place
// in an LTR line and reverse in an RTL line; within a group, RTL runs
// reverse. (Each RTL run is itself laid out right to left by HarfBuzz.)
std::vector<const Run*> visualOrder(const std::vector<Run>& runs, Dir base)
{
    std::vector<std::vector<const Run*>> groups;
    for (const Run& r : runs) {
        if (groups.empty() || groups.back().front()->dir != r.dir) groups.emplace_back();
        groups.back().push_back(&r);
    }
    for (auto& g : groups)
        if (g.front()->dir == Dir::RTL) std::reverse(g.begin(), g.end());
    if (base == Dir::RTL) std::reverse(groups.begin(), groups.end());
    std::vector<const Run*> order;
    for (auto& g : groups) order.insert(order.end(), g.begin(), g.end());
    return order;
}

// ===========================================================================
// Rendering
// ===========================================================================

// A rendered run: coverage (alpha) of its glyphs, baseline at `ascent`.
struct RunImage {
    int w = 0, h = 0, ascent = 0;
    std::vector<uint8_t> alpha;
};

RunImage renderRun(const Run& run, TTF_Font* face)
{
    RunImage img;
    std::string utf8;
    for (char32_t cp : run.text) appendUtf8(utf8, cp);
    TTF_SetFontDirection(face, run.dir == Dir::RTL ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(face, run.script ? run.script : "Latn");
    img.ascent = TTF_FontAscent(face);
    SDL_Surface* s = TTF_RenderUTF8_Blended(face, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return img;  // only spaces of zero width, or a render failure
    SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? s
                            : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb) {
        img.w = argb->w;
        img.h = argb->h;
        img.alpha.resize(static_cast<size_t>(img.w) * static_cast<size_t>(img.h));
        SDL_LockSurface(argb);
        for (int y = 0; y < img.h; ++y) {
            auto* row = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(argb->pixels) +
                                                        static_cast<ptrdiff_t>(y) * argb->pitch);
            uint8_t* out = img.alpha.data() + static_cast<size_t>(y) * img.w;
            for (int x = 0; x < img.w; ++x) out[x] = static_cast<uint8_t>(row[x] >> 24);
        }
        SDL_UnlockSurface(argb);
        if (argb != s) SDL_FreeSurface(argb);
    }
    SDL_FreeSurface(s);
    return img;
}

struct LineImage {
    std::vector<std::pair<int, RunImage>> runs;  // x offset, image
    int width = 0, ascent = 0, descent = 0;
};

// Guards against absurd surfaces (a huge size or text).
constexpr int64_t kMaxPixels = 64LL * 1024 * 1024;
constexpr int kMaxSide = 16384;

}  // namespace

std::u32string missingGlyphs(const std::string& nameOrFile, const std::string& utf8)
{
    std::u32string missing;
    std::u32string text = decodeUtf8(utf8);
    FaceChain chain(resolve(nameOrFile), kProbeSize);
    for (char32_t cp : text) {
        if (isSpace(cp) || missing.find(cp) != std::u32string::npos) continue;
        bool found = false;
        for (size_t i = 0; i < chain.size() && !found; ++i) found = chain.provides(i, cp);
        if (!found) missing += cp;
    }
    return missing;
}

Image renderText(const std::string& nameOrFile, int pixelSize, const std::string& utf8, HAlign h)
{
    Image out;
    if (utf8.empty() || pixelSize <= 0) return out;
    FaceChain chain(resolve(nameOrFile), pixelSize);
    TTF_Font* primary = chain.empty() ? nullptr : chain.face(0);
    if (!primary) return out;

    // Lay out every line.
    std::vector<LineImage> lines;
    std::u32string text = decodeUtf8(utf8);
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find(U'\n', start);
        if (nl == std::u32string::npos) nl = text.size();
        std::u32string line = text.substr(start, nl - start);
        if (!line.empty() && line.back() == U'\r') line.pop_back();
        LineImage li;
        li.ascent = TTF_FontAscent(primary);
        li.descent = -TTF_FontDescent(primary);
        Dir base = Dir::LTR;
        std::vector<Run> runs = splitRuns(line, chain, base);
        for (const Run* r : visualOrder(runs, base)) {
            TTF_Font* face = chain.face(r->face);
            if (!face) face = primary;
            RunImage ri = renderRun(*r, face);
            li.ascent = std::max(li.ascent, TTF_FontAscent(face));
            li.descent = std::max(li.descent, -TTF_FontDescent(face));
            int x = li.width;
            li.width += ri.w;
            li.runs.emplace_back(x, std::move(ri));
        }
        lines.push_back(std::move(li));
        start = nl + 1;
    }

    int width = 0, height = 0;
    const int lineSkip = TTF_FontLineSkip(primary);
    for (size_t i = 0; i < lines.size(); ++i) {
        width = std::max(width, lines[i].width);
        int lh = lines[i].ascent + lines[i].descent;
        height += i + 1 < lines.size() ? std::max(lh, lineSkip) : lh;
    }
    if (width <= 0 || height <= 0) return out;
    if (width > kMaxSide || height > kMaxSide || int64_t{width} * height > kMaxPixels) {
        log("Font: text too large to render (%d x %d pixels)", width, height);
        return out;
    }

    // Compose the coverage of every run at its place.
    std::vector<uint8_t> cover(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    int top = 0;
    for (const LineImage& li : lines) {
        int x0 = h == HAlign::Left     ? 0
                 : h == HAlign::Center ? (width - li.width) / 2
                                       : width - li.width;
        int baseline = top + li.ascent;
        for (const auto& [rx, ri] : li.runs) {
            const int oy = baseline - ri.ascent, ox = x0 + rx;
            // The run's columns that land inside the text.
            const int xa = std::max(0, -ox), xb = std::min(ri.w, width - ox);
            for (int y = 0; y < ri.h && xa < xb; ++y) {
                const int dy = oy + y;
                if (dy < 0 || dy >= height) continue;
                const uint8_t* src = &ri.alpha[static_cast<size_t>(y) * ri.w];
                uint8_t* dst = &cover[static_cast<size_t>(dy) * width];
                for (int x = xa; x < xb; ++x) {
                    const unsigned a = src[x], d = dst[ox + x];
                    // Runs rarely overlap: most pixels land on nothing.
                    dst[ox + x] = static_cast<uint8_t>(d == 0 ? a : a + d * (255 - a) / 255);
                }
            }
        }
        top += std::max(li.ascent + li.descent, lineSkip);
    }

    out.width = width;
    out.height = height;
    out.rgba.assign(cover.size() * 4, 255);
    uint8_t* rgba = out.rgba.data();
    for (size_t i = 0; i < cover.size(); ++i) rgba[i * 4 + 3] = cover[i];
    return out;
}

}  // namespace engine::Font
