// DrawNode.cpp - vector shapes as triangles: rectangles, ear-clipped
// polygons, and polylines with mitred joins.
#include "engine/DrawNode.h"

#include "engine/detail/Quads.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Turns rectangles, polygons and lines into one growing list of coloured triangles, which the draw
// step tints, transforms and hands to the renderer in the order they were added. Fills go through
// point cleaning and ear clipping; strokes become two triangles per segment. Each edit first saves
// the old list and enters the node in a list shared by all draw nodes. The per-frame stamping pass
// then compares old with new and reports real differences, so it must run after the edits and
// before drawing.
constexpr float kEps = 1e-6f;

// Twice the signed area of triangle o, a, b: positive when the turn is counter-clockwise, near
// zero when the points are in line.
float cross(Vec2 o, Vec2 a, Vec2 b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Drops repeated points (and a closing point equal to the first).
std::vector<Vec2> cleaned(const std::vector<Vec2>& pts, bool closed)
{
    std::vector<Vec2> out;
    out.reserve(pts.size());
    // Compares with the last point kept, not the last one read, so a run of tiny steps still
    // yields a point once it has moved far enough.
    for (Vec2 p : pts)
        if (out.empty() || out.back().distance(p) > kEps) out.push_back(p);
    if (closed)
        while (out.size() > 1 && out.front().distance(out.back()) <= kEps) out.pop_back();
    return out;
}

bool inTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c)
{
    // Counter-clockwise a, b, c; points on an edge count as inside so that an
    // ear touching another vertex is refused.
    return cross(a, b, p) >= -kEps && cross(b, c, p) >= -kEps && cross(c, a, p) >= -kEps;
}

// Ear clipping; works for any simple polygon, convex or not.
template <class Emit>
void triangulate(std::vector<Vec2> poly, Emit emit)
{
    if (poly.size() < 3) return;
    // Twice the signed area by the shoelace sum: the unit square taken counter-clockwise gives 2,
    // clockwise -2. The sign decides the reversal below, which the convexity and inside tests rely
    // on.
    float area = 0;
    for (size_t i = 0, n = poly.size(); i < n; ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    if (std::fabs(area) <= kEps) return;
    if (area < 0) std::reverse(poly.begin(), poly.end());

    while (poly.size() > 3) {
        const size_t n = poly.size();
        // n stands for "no ear found yet".
        size_t ear = n;
        for (size_t i = 0; i < n && ear == n; ++i) {
            Vec2 a = poly[(i + n - 1) % n], b = poly[i], c = poly[(i + 1) % n];
            float turn = cross(a, b, c);
            if (std::fabs(turn) <= kEps) {  // collinear: the vertex adds nothing
                ear = i;
                break;
            }
            if (turn < 0) continue;  // reflex
            bool empty = true;
            for (size_t j = 0; j < n && empty; ++j) {
                Vec2 p = poly[j];
                if (j == i || j == (i + n - 1) % n || j == (i + 1) % n) continue;
                // An outline may pass through the same position twice; such a twin lies on the
                // triangle's corner and would otherwise block the ear.
                if (p == a || p == b || p == c) continue;
                empty = !inTriangle(p, a, b, c);
            }
            if (empty) {
                emit(a, b, c);
                ear = i;
            }
        }
        // A self-intersecting outline can leave no ear: cut the first
        // convex corner anyway so the loop always ends.
        if (ear == n) {
            for (size_t i = 0; i < n && ear == n; ++i)
                if (cross(poly[(i + n - 1) % n], poly[i], poly[(i + 1) % n]) > 0) ear = i;
            if (ear == n) return;
            emit(poly[(ear + n - 1) % n], poly[ear], poly[(ear + 1) % n]);
        }
        // Every pass removes exactly one vertex, which bounds the loop; n points give at most n -
        // 2 triangles.
        poly.erase(poly.begin() + static_cast<std::ptrdiff_t>(ear));
    }
    if (std::fabs(cross(poly[0], poly[1], poly[2])) > kEps) emit(poly[0], poly[1], poly[2]);
}

// Unit normal to the left of the direction a to b: going right, (1, 0), gives (0, 1). Coinciding
// points give zero instead of a division by zero.
Vec2 normalOf(Vec2 a, Vec2 b)
{
    Vec2 d = b - a;
    float len = d.length();
    return len > kEps ? Vec2{-d.y / len, d.x / len} : Vec2{0, 0};
}

}  // namespace

namespace {
std::vector<DrawNode*>& pending()
{
    static std::vector<DrawNode*> nodes;
    return nodes;
}
}  // namespace

DrawNode::DrawNode() = default;

DrawNode::~DrawNode()
{
    if (!m_pending) return;
    auto& p = pending();
    // A set flag means the node is in the list exactly once, so the find succeeds. Leaving the
    // entry would give the next stamping pass a dangling pointer.
    p.erase(std::find(p.begin(), p.end(), this));
}

void DrawNode::willChange()
{
    // Only the first edit since the last stamping saves a copy; a later one would overwrite the
    // shown shapes with a half-built state.
    if (m_pending) return;
    m_pending = true;
    m_shown = m_tris;
    pending().push_back(this);
}

void DrawNode::stampRedrawn()
{
    for (DrawNode* d : pending()) {
        d->m_pending = false;
        if (d->m_tris != d->m_shown) d->changed();
    }
    pending().clear();
}

Ref<DrawNode> DrawNode::create(float lineWidth)
{
    Ref<DrawNode> d(new DrawNode());
    d->m_lineWidth = lineWidth;
    return d;
}

void DrawNode::clear()
{
    if (m_tris.empty()) return;
    willChange();
    m_tris.clear();
}

void DrawNode::drawSolidRect(Vec2 o, Vec2 d, Color4F fill)
{
    // The second argument is the opposite corner, not a size. Corners given in either order work,
    // since triangulation fixes the winding.
    drawSolidPoly({o, {d.x, o.y}, d, {o.x, d.y}}, fill);
}

void DrawNode::drawRect(Vec2 o, Vec2 d, Color4F line)
{
    drawPoly({o, {d.x, o.y}, d, {o.x, d.y}}, true, line);
}

void DrawNode::drawSolidPoly(const std::vector<Vec2>& pts, Color4F fill)
{
    triangulate(cleaned(pts, true), [&](Vec2 a, Vec2 b, Vec2 c) {
        // Called per emitted triangle, so a degenerate polygon leaves the node unmarked.
        willChange();
        m_tris.push_back({{a, b, c}, fill});
    });
}

void DrawNode::drawPolygon(const std::vector<Vec2>& pts, Color4F fill, float borderWidth,
                           Color4F border)
{
    // Fill before border: the inner half of the border covers the fill's edge.
    drawSolidPoly(pts, fill);
    if (borderWidth > 0) addPolyline(pts, true, borderWidth, border);
}

void DrawNode::drawPoly(const std::vector<Vec2>& pts, bool closed, Color4F line)
{
    addPolyline(pts, closed, m_lineWidth, line);
}

void DrawNode::drawLine(Vec2 from, Vec2 to, Color4F line)
{
    addPolyline({from, to}, false, m_lineWidth, line);
}

void DrawNode::addPolyline(const std::vector<Vec2>& raw, bool closed, float width, Color4F c)
{
    std::vector<Vec2> p = cleaned(raw, closed);
    const size_t n = p.size();
    if (n < 2) return;
    // Closing two points would lay a second segment over the first and blend a translucent line
    // twice.
    if (n == 2) closed = false;
    // A width below one point still shows as a hairline.
    const float h = std::max(width, 1.0f) / 2;
    // Offset of each vertex: along the mitre of its two segments, limited so
    // that sharp corners do not shoot out.
    std::vector<Vec2> off(n);
    for (size_t i = 0; i < n; ++i) {
        bool first = i == 0 && !closed, last = i == n - 1 && !closed;
        Vec2 nIn = first ? normalOf(p[0], p[1]) : normalOf(p[(i + n - 1) % n], p[i]);
        Vec2 nOut = last ? nIn : normalOf(p[i], p[(i + 1) % n]);
        if (first) nIn = nOut;
        Vec2 m = nIn + nOut;
        float len = m.length();
        if (len <= kEps) {
            off[i] = nIn * h;  // the line turns straight back
            continue;
        }
        m = m * (1 / len);
        float cosHalf = m.x * nIn.x + m.y * nIn.y;
        // Dividing by the cosine keeps the full width through a corner: at a right angle it is
        // 0.707, so the offset is 1.414 h long. Below 0.25 the offset stays at 4 h.
        float k = h / std::max(cosHalf, 0.25f);  // mitre limit 4
        off[i] = m * k;
    }
    const size_t segs = closed ? n : n - 1;
    // Neighbouring segments use the same offset at their common vertex, so their edges meet
    // without gap or overlap. Three open points give two segments, four triangles.
    for (size_t i = 0; i < segs; ++i) {
        size_t j = (i + 1) % n;
        Vec2 a0 = p[i] + off[i], a1 = p[i] - off[i];
        Vec2 b0 = p[j] + off[j], b1 = p[j] - off[j];
        willChange();
        m_tris.push_back({{a0, a1, b1}, c});
        m_tris.push_back({{a0, b1, b0}, c});
    }
}

void DrawNode::draw(Renderer& r, const Affine& world)
{
    if (m_tris.empty() || opacity() == 0) return;
    const Color3B tint = color();
    const float alpha = opacity() / 255.0f;
    // Clamped before scaling, so colour components outside 0 to 1 saturate instead of wrapping
    // around in the byte.
    auto byte = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    std::vector<Vertex>& v = m_vertices;
    v.clear();
    v.reserve(m_tris.size() * 3);
    for (const Tri& t : m_tris) {
        Color4B c{byte(t.c.r * tint.r / 255.0f), byte(t.c.g * tint.g / 255.0f),
                  byte(t.c.b * tint.b / 255.0f), byte(t.c.a * alpha)};
        if (c.a == 0) continue;
        for (const Vec2& p : t.p) v.push_back({world.apply(p), c, {0, 0}});
    }
    r.drawSolidShape(this, v);
}

}  // namespace engine
