// ScrollView.cpp - placeholder: holds the inner container, does not scroll yet.
#include "engine/ScrollView.h"

namespace engine {

ScrollView::ScrollView() : m_inner(Node::create()) { Node::addChild(m_inner); }
Ref<ScrollView> ScrollView::create() { return Ref<ScrollView>(new ScrollView()); }
void ScrollView::setInnerContainerSize(Size s) { m_inner->setContentSize(s); }
Size ScrollView::innerContainerSize() const { return m_inner->contentSize(); }
void ScrollView::scrollToPercent(float) {}
float ScrollView::scrolledPercent() const { return 0; }
bool ScrollView::contains(Vec2 world) const
{
    return Rect{{0, 0}, contentSize()}.contains(convertToNodeSpace(world));
}
void ScrollView::dragBegan(Vec2) {}
bool ScrollView::dragMoved(Vec2) { return false; }
void ScrollView::dragEnded() {}
void ScrollView::tick(float) {}
void ScrollView::setContentSize(Size s) { Node::setContentSize(s); }
void ScrollView::visit(Renderer& r, const Affine& parentWorld) { Node::visit(r, parentWorld); }
void ScrollView::clampOrBounce(float) {}

}  // namespace engine
