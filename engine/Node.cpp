// Node.cpp - the scene-graph node: tree, cached local transform, visiting.
//
// Children are kept sorted by local z at all times (a new or re-ordered child
// goes after every sibling of equal z), so visiting and hit-testing never sort
// and children() is always in drawing order.
#include "engine/Node.h"

#include "engine/Log.h"
#include "engine/detail/FrameList.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
// One clock for every stamp, so no two trees (nor an old and a new one at
// the same address) share one.
uint64_t g_stamps = 0;
uint64_t g_treeStamp = 0;
}  // namespace

Ref<Node> Node::create() { return Ref<Node>(new Node()); }

Node::Node() : m_stamp(++g_stamps) {}

uint64_t Node::treeStamp() { return g_treeStamp; }

void Node::stampRoot(Node* n)
{
    const uint64_t stamp = ++g_stamps;
    for (; n; n = n->m_parent) {
        n->m_stamp = stamp;
        if (!n->m_visible) return;  // hidden: nothing above shows a change
    }
}

Node::~Node()
{
    // Children that outlive us (held by a game field) must not point back here.
    for (auto& c : m_children) c->m_parent = nullptr;
}

// ---------------------------------------------------------------- tree ----

void Node::insertSorted(const Ref<Node>& child)
{
    auto at = std::upper_bound(m_children.begin(), m_children.end(), child->m_z,
                               [](int z, const Ref<Node>& n) { return z < n->m_z; });
    m_children.insert(at, child);
}

void Node::addChild(const Ref<Node>& child, int z)
{
    if (!child) return;
    // A node inside its own subtree would make the tree a loop.
    for (const Node* n = this; n; n = n->m_parent)
        if (n == child.get()) {
            log("Node: refused to add a node to its own subtree");
            return;
        }
    Ref<Node> keep = child;  // removeFromParent may drop the last other handle
    keep->removeFromParent();
    keep->m_z = z;
    keep->m_parent = this;
    insertSorted(keep);
    ++g_treeStamp;
    stampRoot(keep.get());
}

void Node::removeFromParent()
{
    Node* p = m_parent;
    if (!p) return;
    m_parent = nullptr;
    ++g_treeStamp;
    if (m_visible) stampRoot(p);
    auto it = std::find_if(p->m_children.begin(), p->m_children.end(),
                           [this](const Ref<Node>& n) { return n.get() == this; });
    // Erasing may free this node: nothing below touches members.
    if (it != p->m_children.end()) p->m_children.erase(it);
}

void Node::removeAllChildren()
{
    // Swap out first, so a child's destructor that touches this node finds
    // a consistent (empty) list.
    std::vector<Ref<Node>> old;
    old.swap(m_children);
    for (auto& c : old) c->m_parent = nullptr;
    if (old.empty()) return;
    ++g_treeStamp;
    stampRoot(this);
}

void Node::setLocalZOrder(int z)
{
    if (z == m_z) return;
    m_z = z;
    Node* p = m_parent;
    if (!p) return;
    Ref<Node> keep(this);
    auto it = std::find(p->m_children.begin(), p->m_children.end(), keep);
    if (it != p->m_children.end()) p->m_children.erase(it);
    p->insertSorted(keep);
    ++g_treeStamp;
    stampRoot(this);
}

// ----------------------------------------------------------- transform ----

void Node::setPosition(Vec2 p)
{
    if (p == m_position) return;
    m_position = p;
    markDirty();
}

void Node::setScale(float sx, float sy)
{
    if (sx == m_scaleX && sy == m_scaleY) return;
    m_scaleX = sx;
    m_scaleY = sy;
    markDirty();
}

void Node::setRotation(float degrees)
{
    if (degrees == m_rotation) return;
    m_rotation = degrees;
    markDirty();
}

void Node::setAnchorPoint(Vec2 a)
{
    if (a == m_anchor) return;
    m_anchor = a;
    markDirty();
}

void Node::setContentSize(Size s)
{
    if (s == m_contentSize) return;
    m_contentSize = s;
    markDirty();
}

void Node::markDirty()
{
    m_transformDirty = true;
    changed();
}

// ---------------------------------------------------------------- look ----

void Node::setVisible(bool v)
{
    if (v == m_visible) return;
    m_visible = v;
    // Shown or hidden, the node changes the picture if its parents show.
    m_stamp = ++g_stamps;
    if (m_parent) stampRoot(m_parent);
}

void Node::setOpacity(uint8_t o)
{
    if (o == m_opacity) return;
    m_opacity = o;
    changed();
}

void Node::setColor(Color3B c)
{
    if (c == m_color) return;
    m_color = c;
    changed();
}

Affine Node::nodeToParentTransform() const
{
    if (m_transformDirty) {
        // T(position) * R(clockwise) * S * T(-anchor in points). With y up,
        // turning clockwise on screen is a negative mathematical angle.
        float rad = m_rotation * std::numbers::pi_v<float> / 180.0f;
        float cs = std::cos(rad), sn = std::sin(rad);
        Affine t;
        t.a = cs * m_scaleX;
        t.b = -sn * m_scaleX;
        t.c = sn * m_scaleY;
        t.d = cs * m_scaleY;
        float ax = m_anchor.x * m_contentSize.width, ay = m_anchor.y * m_contentSize.height;
        t.tx = m_position.x - (t.a * ax + t.c * ay);
        t.ty = m_position.y - (t.b * ax + t.d * ay);
        m_transform = t;
        m_transformDirty = false;
    }
    return m_transform;
}

Affine Node::nodeToWorldTransform() const
{
    Affine t = nodeToParentTransform();
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->nodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 world) const
{
    return nodeToWorldTransform().inverse().apply(world);
}

Rect Node::boundingBox() const
{
    return nodeToParentTransform().applyToRect({{0, 0}, m_contentSize});
}

Vec2 Node::worldPosition() const
{
    return convertToWorldSpace(
        {m_anchor.x * m_contentSize.width, m_anchor.y * m_contentSize.height});
}

bool Node::isVisibleInTree() const
{
    for (const Node* n = this; n; n = n->m_parent)
        if (!n->m_visible) return false;
    return true;
}

// ------------------------------------------------------------- drawing ----

void Node::visit(Renderer& r, const Affine& parentWorld)
{
    if (!m_visible) return;
    // Listing a frame: a subtree that changed nothing is copied from the last list.
    detail::FrameList* list = detail::FrameList::listing(r);
    if (list && list->reuse(*this, parentWorld)) return;
    const uint32_t first = list ? list->mark() : 0;
    Affine world = parentWorld * nodeToParentTransform();
    // Drawing calls no game code, so the child list cannot change under us.
    size_t i = 0, n = m_children.size();
    for (; i < n && m_children[i]->m_z < 0; ++i) m_children[i]->visit(r, world);
    draw(r, world);
    for (; i < n; ++i) m_children[i]->visit(r, world);
    if (list) list->listed(*this, parentWorld, first);
}

}  // namespace engine
