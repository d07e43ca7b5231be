// Node.h - the scene-graph node: transform, tree, visibility, opacity, tint.
//
// Semantics the game relies on:
// - position is where the anchor point sits in the parent's space; a child's
//   (0, 0) is the bottom-left corner of its parent's content box;
// - rotation is in degrees, positive turns clockwise on screen;
// - scale acts about the anchor point; transforms cascade to children;
// - children draw in order of local z (equal z: order of insertion); a node
//   draws its own content between its negative-z and its other children;
// - visibility cascades; opacity and colour apply to the node itself only.
//
// The local transform is cached behind a dirty flag and rebuilt only when
// position, scale, rotation, anchor or content size changed; the world
// transform is one multiplication per node while the tree is drawn.
//
// Every setter of what a node shows stamps the node and its ancestors when
// the value really changes, up to the first hidden one (a hidden subtree
// changes nothing on screen): the director compares the root's stamp with
// the one it last drew and, when they match, neither builds nor draws the
// frame; when they differ, subtrees whose stamp stands are copied from the
// last frame's list of draws instead of being visited again.
#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Renderer;

class Node : public RefCounted {
public:
    // A plain container node (anchor (0, 0), no content).
    static Ref<Node> create();

    // --- tree ------------------------------------------------------------
    // Adds child with local z; a child that has a parent is moved here.
    void addChild(const Ref<Node>& child, int z = 0);
    // Leaves the parent at once (and so the screen); no-op without parent.
    void removeFromParent();
    void removeAllChildren();
    Node* parent() const { return m_parent; }
    // In drawing order: by local z, equal z in order of insertion.
    const std::vector<Ref<Node>>& children() const { return m_children; }

    // --- transform ---------------------------------------------------------
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition({x, y}); }
    Vec2 position() const { return m_position; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float s) { setScale(s, m_scaleY); }
    void setScaleY(float s) { setScale(m_scaleX, s); }
    float scale() const { return m_scaleX; }  // the x scale, as a uniform scale
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }
    void setRotation(float degrees);  // clockwise on screen
    float rotation() const { return m_rotation; }
    void setAnchorPoint(Vec2 a);  // 0..1 of the content size
    Vec2 anchorPoint() const { return m_anchor; }
    virtual void setContentSize(Size s);
    Size contentSize() const { return m_contentSize; }
    // A changed z moves the node after its siblings of the same z.
    void setLocalZOrder(int z);
    int localZOrder() const { return m_z; }

    // --- look ----------------------------------------------------------------
    void setVisible(bool v);
    bool isVisible() const { return m_visible; }
    // True when this node and every ancestor up to a root are visible.
    bool isVisibleInTree() const;
    void setOpacity(uint8_t o);
    uint8_t opacity() const { return m_opacity; }
    void setColor(Color3B c);
    Color3B color() const { return m_color; }
    // A name for logs and the state dump; not used for lookup.
    void setName(std::string n) { m_name = std::move(n); }
    const std::string& name() const { return m_name; }

    // --- spaces --------------------------------------------------------------
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;  // up to the root of this tree
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
    Vec2 convertToNodeSpace(Vec2 world) const;
    // The content box in the parent's space (axis-aligned bounds).
    Rect boundingBox() const;
    // World position of the anchor point.
    Vec2 worldPosition() const;

    // --- drawing (engine internal) ---------------------------------------
    // Draws this subtree; parentWorld is the parent's world transform.
    virtual void visit(Renderer& r, const Affine& parentWorld);
    // A stamp that is new whenever what this subtree shows changed (unique
    // among all nodes, so a new tree never repeats an old stamp).
    uint64_t changeStamp() const { return m_stamp; }
    // Where the last list of draws holds this subtree (engine internal).
    struct Listing {
        uint64_t list = 0;             // the list's number; 0: none
        uint64_t stamp = 0;            // changeStamp() then
        uint32_t first = 0, end = 0;   // its draws in that list
        Affine world;                  // the parent's world transform then
        int clip[4] = {0, 0, -1, -1};  // the clip around it, pixels (w < 0: none)
    };
    Listing& listing() const { return m_listing; }
    // New whenever a node is added, removed or re-ordered in any tree.
    static uint64_t treeStamp();

protected:
    Node();
    ~Node() override;
    // Draws the node's own content with its world transform.
    virtual void draw(Renderer&, const Affine&) {}
    // What this node draws changed: subclasses call it from their setters.
    void changed() { stampRoot(this); }

private:
    void insertSorted(const Ref<Node>& child);
    void markDirty();
    // Stamps n and its ancestors up to the first hidden one.
    static void stampRoot(Node* n);

    Node* m_parent = nullptr;
    std::vector<Ref<Node>> m_children;  // always sorted by z (stable)
    Vec2 m_position;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotation = 0;
    Vec2 m_anchor;
    Size m_contentSize;
    int m_z = 0;
    bool m_visible = true;
    uint8_t m_opacity = 255;
    Color3B m_color;
    std::string m_name;
    uint64_t m_stamp;  // see changeStamp()
    mutable Listing m_listing;
    mutable bool m_transformDirty = true;
    mutable Affine m_transform;
};

}  // namespace engine
