// DrawNode.h - vector drawing: rectangles, polygons and polylines.
//
// Default anchor (0, 0). Shapes accumulate until clear(); colours are RGBA
// floats. Filled polygons may be concave (they are triangulated by ear
// clipping). The node's opacity multiplies every shape's alpha and its
// colour tints every shape. Lines are centred on their path, line width in
// points (at least one point wide); corners of polylines and outlines are
// mitred, so translucent outlines do not darken at the joins.
//
// Shapes cleared and drawn again the same (the game redraws a whole field
// at a time) are no change: the node compares them with what it last showed
// when the next frame is drawn.
#pragma once

#include "engine/Node.h"
#include "engine/Renderer.h"

#include <vector>

namespace engine {

class DrawNode : public Node {
public:
    static Ref<DrawNode> create(float lineWidth = 1);

    void setLineWidth(float w) { m_lineWidth = w; }
    float lineWidth() const { return m_lineWidth; }
    void clear();

    void drawSolidRect(Vec2 origin, Vec2 dest, Color4F fill);
    void drawRect(Vec2 origin, Vec2 dest, Color4F line);  // outline, line width
    // Filled polygon with an optional border (borderWidth 0: none), the
    // border centred on the outline, borderWidth wide.
    void drawPolygon(const std::vector<Vec2>& pts, Color4F fill, float borderWidth, Color4F border);
    void drawSolidPoly(const std::vector<Vec2>& pts, Color4F fill);
    void drawPoly(const std::vector<Vec2>& pts, bool closed, Color4F line);
    void drawLine(Vec2 from, Vec2 to, Color4F line);

    bool empty() const { return m_tris.empty(); }

    // --- engine internal ------------------------------------------------------
    // Stamps the draw nodes whose shapes changed since this was last called
    // (the director calls it before drawing a frame).
    static void stampRedrawn();
    ~DrawNode() override;

protected:
    DrawNode();
    void draw(Renderer& r, const Affine& world) override;

private:
    struct Tri {
        Vec2 p[3];
        Color4F c;
        bool operator==(const Tri&) const = default;
    };
    // Before the shapes change: keeps what was shown, to compare.
    void willChange();
    std::vector<Tri> m_shown;  // the shapes when last compared
    bool m_pending = false;    // changed since; in the list of such nodes
    void addPolyline(const std::vector<Vec2>& pts, bool closed, float width, Color4F c);
    std::vector<Tri> m_tris;
    std::vector<Vertex> m_vertices;  // reused by draw()
    float m_lineWidth = 1;
};

}  // namespace engine
