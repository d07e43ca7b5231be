// FrameList.cpp - a frame's draws written down, compared with the last
// frame's, and drawn again where they differ.
#include "engine/detail/FrameList.h"

#include "engine/detail/SdlRenderer.h"
#include "engine/detail/SdlTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::detail {

namespace {

// Copies, fills and turns round their corners to whole pixels and sample
// half a pixel off: a box this much larger than the vertices holds them.
constexpr int kSlack = 2;
// Frames a draw is drawn again after it first appears (see damage()).
constexpr int kSettled = 3;
// More rectangles than this are merged into fewer, larger ones.
constexpr size_t kMaxRects = 8;

uint64_t mixIn(uint64_t h, uint64_t v)
{
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0x100000001b3ull;
}

bool empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b)
{
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b)
{
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

int64_t area(const SDL_Rect& r) { return static_cast<int64_t>(r.w) * r.h; }

// Merges rectangles that overlap or lie so close that one costs less
// than two, then the cheapest pairs until few are left.
std::vector<SDL_Rect> merged(std::vector<SDL_Rect> rects)
{
    constexpr int64_t kNear = 32 * 32;  // what a rectangle of its own costs, in pixels
    for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size();) {
                const SDL_Rect u = unite(rects[i], rects[j]);
                if (area(u) <= area(rects[i]) + area(rects[j]) + kNear) {
                    rects[i] = u;
                    rects.erase(rects.begin() + static_cast<long>(j));
                    again = true;
                } else {
                    ++j;
                }
            }
    }
    if (rects.size() > 4 * kMaxRects) {
        SDL_Rect all = rects[0];
        for (const SDL_Rect& r : rects) all = unite(all, r);
        return {all};
    }
    while (rects.size() > kMaxRects) {
        size_t bi = 0, bj = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const int64_t waste =
                    area(unite(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
                if (waste < best) {
                    best = waste;
                    bi = i;
                    bj = j;
                }
            }
        rects[bi] = unite(rects[bi], rects[bj]);
        rects.erase(rects.begin() + static_cast<long>(bj));
    }
    return rects;
}

}  // namespace

void FrameList::visibleOnly(const Texture& t, const std::vector<Vertex>& v, float& x0, float& y0,
                            float& x1, float& y1) const
{
    // A picture mostly transparent (a segment of a ring as large as the
    // screen) touches only the pixels of its visible part.
    float u0, v0, u1, v1;
    if (!textureVisible(t, u0, v0, u1, v1) || (u0 <= 0 && v0 <= 0 && u1 >= 1 && v1 >= 1)) return;
    // The quad's map from texture to pixels, from its first triangle; the
    // other one must follow it.
    auto px = [&](const Vertex& a) { return Vec2{a.pos.x * m_scale, m_h - a.pos.y * m_scale}; };
    const Vec2 p0 = px(v[0]), e1 = px(v[1]) - p0, e2 = px(v[2]) - p0;
    const float du1 = v[1].uv.x - v[0].uv.x, dv1 = v[1].uv.y - v[0].uv.y;
    const float du2 = v[2].uv.x - v[0].uv.x, dv2 = v[2].uv.y - v[0].uv.y;
    const float det = du1 * dv2 - du2 * dv1;
    if (std::fabs(det) < 1e-9f) return;
    // pixel = p0 + (u - u_0) * A + (v - v_0) * B
    const Vec2 A = (e1 * dv2 - e2 * dv1) * (1 / det), B = (e2 * du1 - e1 * du2) * (1 / det);
    auto at = [&](float u, float w) { return p0 + A * (u - v[0].uv.x) + B * (w - v[0].uv.y); };
    for (int i = 3; i < 6; ++i) {
        const Vec2 d = at(v[i].uv.x, v[i].uv.y) - px(v[i]);
        if (std::fabs(d.x) > 0.5f || std::fabs(d.y) > 0.5f) return;
    }
    // A texel more on every side: scaled pictures are sampled between texels.
    const float tu = 1.0f / std::max(1, t.width()), tv = 1.0f / std::max(1, t.height());
    u0 -= tu;
    v0 -= tv;
    u1 += tu;
    v1 += tv;
    float nx0 = 1e30f, ny0 = 1e30f, nx1 = -1e30f, ny1 = -1e30f;
    for (Vec2 c : {at(u0, v0), at(u1, v0), at(u0, v1), at(u1, v1)}) {
        nx0 = std::min(nx0, c.x);
        nx1 = std::max(nx1, c.x);
        ny0 = std::min(ny0, c.y);
        ny1 = std::max(ny1, c.y);
    }
    x0 = std::max(x0, nx0);
    y0 = std::max(y0, ny0);
    x1 = std::min(x1, nx1);
    y1 = std::min(y1, ny1);
}

SDL_Rect FrameList::cover(const Texture* t, const std::vector<Vertex>& v, size_t n) const
{
    // One opaque rectangle, square to the screen: a fill, or a picture of
    // one opaque colour (drawn as a fill). Its edge pixels may be blended
    // or rounded either way: two pixels in from every side.
    if (n != 6) return {};
    Color4B c;
    if (t && !(textureUniform(*t, c) && c.a == 255)) return {};
    for (size_t i = 0; i < n; ++i)
        if (v[i].color.a != 255) return {};
    float xs[2], ys[2];
    int nx = 0, ny = 0;
    for (size_t i = 0; i < n; ++i) {
        const float x = v[i].pos.x * m_scale, y = m_h - v[i].pos.y * m_scale;
        bool seen = false;
        for (int k = 0; k < nx; ++k) seen = seen || xs[k] == x;
        if (!seen && nx == 2) return {};  // not square to the screen
        if (!seen) xs[nx++] = x;
        seen = false;
        for (int k = 0; k < ny; ++k) seen = seen || ys[k] == y;
        if (!seen && ny == 2) return {};
        if (!seen) ys[ny++] = y;
    }
    if (nx != 2 || ny != 2) return {};
    const int x0 = static_cast<int>(std::ceil(std::min(xs[0], xs[1]))) + 2;
    const int x1 = static_cast<int>(std::floor(std::max(xs[0], xs[1]))) - 2;
    const int y0 = static_cast<int>(std::ceil(std::min(ys[0], ys[1]))) + 2;
    const int y1 = static_cast<int>(std::floor(std::max(ys[0], ys[1]))) - 2;
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

FrameList::~FrameList()
{
    if (s_listing == this) s_listing = nullptr;
}

void FrameList::begin(float scale, int w, int h, const FrameList* from)
{
    static uint64_t numbers = 0;
    clear();
    m_scale = scale;
    m_w = w;
    m_h = h;
    m_number = ++numbers;
    m_from = from && from != this && from->m_number != 0 && from->sameFrame(*this) ? from : nullptr;
    s_listing = this;
}

void FrameList::finish()
{
    if (s_listing == this) s_listing = nullptr;
    m_from = nullptr;
}

bool FrameList::reuse(const Node& n, const Affine& parentWorld)
{
    const Node::Listing& l = n.listing();
    const FrameList* old = m_from;
    if (!old || l.list != old->m_number || l.stamp != n.changeStamp() ||
        l.end > old->m_items.size())
        return false;
    const Affine& w = l.world;
    if (w.a != parentWorld.a || w.b != parentWorld.b || w.c != parentWorld.c ||
        w.d != parentWorld.d || w.tx != parentWorld.tx || w.ty != parentWorld.ty)
        return false;
    const SDL_Rect* around = m_clipStack.empty() ? nullptr : &m_clips[m_clipStack.back()];
    if (around ? (l.clip[0] != around->x || l.clip[1] != around->y || l.clip[2] != around->w ||
                  l.clip[3] != around->h)
               : l.clip[2] >= 0)
        return false;
    for (uint32_t i = l.first; i < l.end; ++i) {
        const Item& it = old->m_items[i];
        // Draws still new to the renderer's caches are listed afresh: their
        // pictures' visible parts and colours are known only once drawn.
        if (it.age < kSettled) return false;
        if (it.texture && textureKey(*it.texture) != it.pixels) return false;
    }
    const uint32_t first = mark();
    m_clipMap.assign(old->m_clips.size(), -1);
    for (uint32_t i = l.first; i < l.end; ++i) {
        Item it = old->m_items[i];
        if (it.clip >= 0) {
            int& to = m_clipMap[it.clip];
            if (to < 0) {
                const SDL_Rect& c = old->m_clips[it.clip];
                if (around && c.x == around->x && c.y == around->y && c.w == around->w &&
                    c.h == around->h) {
                    to = m_clipStack.back();
                } else {
                    m_clips.push_back(c);
                    to = static_cast<int>(m_clips.size()) - 1;
                }
            }
            it.clip = to;
        }
        const auto from = old->m_vertices.begin() + it.first;
        it.first = static_cast<uint32_t>(m_vertices.size());
        it.age = 0;  // as a draw listed afresh, until damage() matches it
        m_vertices.insert(m_vertices.end(), from, from + it.count);
        m_items.push_back(it);
    }
    listed(n, parentWorld, first);
    return true;
}

void FrameList::listed(const Node& n, const Affine& parentWorld, uint32_t first)
{
    Node::Listing& l = n.listing();
    l.list = m_number;
    l.stamp = n.changeStamp();
    l.first = first;
    l.end = mark();
    l.world = parentWorld;
    if (m_clipStack.empty()) {
        l.clip[2] = l.clip[3] = -1;
    } else {
        const SDL_Rect& c = m_clips[m_clipStack.back()];
        l.clip[0] = c.x;
        l.clip[1] = c.y;
        l.clip[2] = c.w;
        l.clip[3] = c.h;
    }
}

void FrameList::clear()
{
    m_number = 0;  // no node's listing points here any more
    m_items.clear();
    m_vertices.clear();
    m_clips.clear();
    m_clipStack.clear();
}

void FrameList::drawTriangles(const Texture* texture, const std::vector<Vertex>& vertices)
{
    add(texture, nullptr, vertices);
}

void FrameList::drawSolidShape(const void* owner, const std::vector<Vertex>& vertices)
{
    add(nullptr, owner, vertices);
}

void FrameList::pushClip(const Rect& w)
{
    const SDL_Rect* outer = m_clipStack.empty() ? nullptr : &m_clips[m_clipStack.back()];
    m_clips.push_back(SdlRenderer::pixelClip(w, m_scale, m_h, outer));
    m_clipStack.push_back(static_cast<int>(m_clips.size()) - 1);
}

void FrameList::popClip()
{
    if (!m_clipStack.empty()) m_clipStack.pop_back();
}

void FrameList::add(const Texture* texture, const void* owner, const std::vector<Vertex>& v)
{
    const size_t n = v.size() - v.size() % 3;
    if (n == 0) return;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (size_t i = 0; i < n; ++i) {
        const float x = v[i].pos.x * m_scale, y = m_h - v[i].pos.y * m_scale;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    if (texture && n == 6) visibleOnly(*texture, v, x0, y0, x1, y1);
    const int clip = m_clipStack.empty() ? -1 : m_clipStack.back();
    // Far outside the frame, or nothing at all: in the list for nobody.
    const float big = 4.0f * (m_w + m_h);
    x0 = std::max(x0, -big);
    y0 = std::max(y0, -big);
    x1 = std::min(x1, big);
    y1 = std::min(y1, big);
    SDL_Rect box{static_cast<int>(std::floor(x0)) - kSlack,
                 static_cast<int>(std::floor(y0)) - kSlack, 0, 0};
    box.w = static_cast<int>(std::ceil(x1)) + kSlack - box.x;
    box.h = static_cast<int>(std::ceil(y1)) + kSlack - box.y;
    box = intersect(box, {0, 0, m_w, m_h});
    if (clip >= 0) box = intersect(box, m_clips[clip]);
    if (empty(box)) return;

    const uint64_t pixels = texture ? textureKey(*texture) : 0;
    uint64_t h = 0xcbf29ce484222325ull;
    h = mixIn(h, pixels);
    h = mixIn(h, owner ? 1 : 2);
    if (clip >= 0) {
        const SDL_Rect& c = m_clips[clip];
        h = mixIn(h, (static_cast<uint64_t>(static_cast<uint32_t>(c.x)) << 32) |
                         static_cast<uint32_t>(c.y));
        h = mixIn(h, (static_cast<uint64_t>(static_cast<uint32_t>(c.w)) << 32) |
                         static_cast<uint32_t>(c.h));
    }
    static_assert(sizeof(Vertex) == 20, "a vertex is hashed as five words");
    for (size_t i = 0; i < n; ++i) {
        uint32_t words[5];
        std::memcpy(words, &v[i], sizeof words);
        h = mixIn(h, (static_cast<uint64_t>(words[0]) << 32) | words[1]);
        h = mixIn(h, (static_cast<uint64_t>(words[2]) << 32) | words[3]);
        h = mixIn(h, words[4]);
    }
    m_items.push_back({texture, owner, static_cast<uint32_t>(m_vertices.size()),
                       static_cast<uint32_t>(n), clip, box, h, pixels, 0,
                       intersect(box, cover(texture, v, n))});
    m_vertices.insert(m_vertices.end(), v.begin(), v.begin() + static_cast<long>(n));
}

size_t FrameList::replay(SdlRenderer& r, const SDL_Rect* within, bool hide) const
{
    // Back to front: a draw whose part to draw lies inside an opaque
    // rectangle drawn after it is not seen. The largest few rectangles do.
    constexpr size_t kCovers = 6;
    m_hidden.assign(m_items.size(), 0);
    m_covers.clear();
    for (size_t i = m_items.size(); hide && i-- > 0;) {
        const Item& it = m_items[i];
        const SDL_Rect part = within ? intersect(it.box, *within) : it.box;
        if (empty(part)) continue;
        for (const SDL_Rect& c : m_covers)
            if (part.x >= c.x && part.y >= c.y && part.x + part.w <= c.x + c.w &&
                part.y + part.h <= c.y + c.h) {
                m_hidden[i] = 1;
                break;
            }
        if (m_hidden[i] || empty(it.cover)) continue;
        m_covers.push_back(it.cover);
        if (m_covers.size() > kCovers) {
            std::sort(m_covers.begin(), m_covers.end(),
                      [](const SDL_Rect& a, const SDL_Rect& b) { return area(a) > area(b); });
            m_covers.pop_back();
        }
    }
    size_t drawn = 0;
    int current = -2;  // the clip set last: none yet
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item& it = m_items[i];
        if (m_hidden[i] || (within && empty(intersect(it.box, *within)))) continue;
        if (it.clip != current) {
            current = it.clip;
            if (it.clip < 0) {
                r.setPixelClip(within);
            } else {
                const SDL_Rect c = within ? intersect(m_clips[it.clip], *within) : m_clips[it.clip];
                r.setPixelClip(&c);
            }
        }
        m_scratch.assign(m_vertices.begin() + it.first, m_vertices.begin() + it.first + it.count);
        if (it.owner)
            r.drawSolidShape(it.owner, m_scratch);
        else
            r.drawTriangles(it.texture, m_scratch);
        ++drawn;
    }
    r.setPixelClip(nullptr);
    return drawn;
}

std::vector<SDL_Rect> FrameList::again()
{
    std::vector<SDL_Rect> boxes;
    for (Item& it : m_items) {
        if (it.age >= kSettled) continue;
        ++it.age;
        if (it.age < kSettled) boxes.push_back(it.box);
    }
    if (boxes.empty()) return {};
    return merged(std::move(boxes));
}

bool FrameList::samePictures() const
{
    for (const Item& it : m_items)
        if (it.texture && textureKey(*it.texture) != it.pixels) return false;
    return true;
}

std::vector<SDL_Rect> FrameList::damage(const FrameList& old)
{
    // Scratch kept from frame to frame: a frame allocates nothing here.
    std::vector<SDL_Rect>& boxes = m_boxes;
    boxes.clear();
    // The old draws by what they draw, in order: the first unmatched one
    // of the same kind matches. Each run of one hash counts its matches
    // at its first entry.
    std::vector<std::pair<uint64_t, uint32_t>>& byHash = m_byHash;
    byHash.clear();
    for (uint32_t i = 0; i < old.m_items.size(); ++i) byHash.push_back({old.m_items[i].hash, i});
    std::sort(byHash.begin(), byHash.end());
    std::vector<uint32_t>& used = m_used;
    used.assign(byHash.size(), 0);
    std::vector<int>& match = m_match;
    match.assign(m_items.size(), -1);
    for (size_t i = 0; i < m_items.size(); ++i) {
        const uint64_t h = m_items[i].hash;
        const auto run = std::lower_bound(byHash.begin(), byHash.end(), std::pair{h, 0u});
        const size_t first = static_cast<size_t>(run - byHash.begin());
        const size_t k = first + (first < used.size() ? used[first] : 0);
        if (run == byHash.end() || run->first != h || k >= byHash.size() || byHash[k].first != h) {
            boxes.push_back(m_items[i].box);  // new here, or changed
            continue;
        }
        ++used[first];
        match[i] = static_cast<int>(byHash[k].second);
        // The renderer keeps copies of what it draws frames running; until
        // it does, a new draw is drawn as SDL draws it, a rounding apart.
        // Drawn again until its copies are kept, it looks as it would
        // drawn whole.
        const int age = std::min(old.m_items[match[i]].age + 1, kSettled);
        m_items[i].age = static_cast<uint8_t>(age);
        if (age < kSettled) boxes.push_back(m_items[i].box);
    }
    for (size_t first = 0, end = 0; first < byHash.size(); first = end) {
        for (end = first; end < byHash.size() && byHash[end].first == byHash[first].first;) ++end;
        for (size_t k = first + used[first]; k < end; ++k)
            boxes.push_back(old.m_items[byHash[k].second].box);  // gone, or changed
    }

    // Draws found in both frames must keep their order among themselves:
    // those outside the longest run in the old order are drawn again.
    std::vector<size_t>& matched = m_matched;
    matched.clear();
    for (size_t i = 0; i < m_items.size(); ++i)
        if (match[i] >= 0) matched.push_back(i);
    bool ordered = true;
    for (size_t k = 1; k < matched.size() && ordered; ++k)
        ordered = match[matched[k - 1]] < match[matched[k]];
    if (!ordered) {
        // Longest increasing run of old indices (patience sorting).
        std::vector<size_t> tails, prev(matched.size(), SIZE_MAX);
        for (size_t k = 0; k < matched.size(); ++k) {
            const int v = match[matched[k]];
            auto at = std::lower_bound(tails.begin(), tails.end(), v,
                                       [&](size_t t, int x) { return match[matched[t]] < x; });
            if (at != tails.begin()) prev[k] = *(at - 1);
            if (at == tails.end())
                tails.push_back(k);
            else
                *at = k;
        }
        std::vector<bool> keep(matched.size(), false);
        for (size_t k = tails.empty() ? SIZE_MAX : tails.back(); k != SIZE_MAX; k = prev[k])
            keep[k] = true;
        for (size_t k = 0; k < matched.size(); ++k)
            if (!keep[k]) boxes.push_back(m_items[matched[k]].box);
    }
    if (boxes.empty()) return {};
    return merged(boxes);
}

}  // namespace engine::detail
