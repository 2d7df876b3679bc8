/*
 * Sets children in a row in two passes: the first adds up widths, gaps and padding to size this
 * element, the second places each child from the left. Both passes must skip the same children and
 * measure them alike, or the row would not match its width.
 */
#include "engine/ui/HorizontalLayout.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

namespace platform {
namespace {

// A label is as wide as its text; anything else keeps its own width.
float ChildWidth(const SceneObject& child, const RectTransform& rt) {
  if (auto* label = child.GetComponent<TextLabel>()) return label->PreferredSize().x;
  return rt.Size().x;
}

}  // namespace

void HorizontalLayout::Apply() {
  SceneObject& self = Object();
  auto* own = self.GetComponent<RectTransform>();
  if (!own) return;

  float width = paddingLeft + paddingRight;
  int placed = 0;
  for (SceneObject* child : self.Children()) {
    auto* rt = child->GetComponent<RectTransform>();
    if (!rt || !child->ActiveSelf()) continue;
    width += (placed++ > 0 ? spacing : 0) + ChildWidth(*child, *rt);
  }
  // Own width first: the children are anchored to its left edge.
  float parentWidth = self.Parent() ? RectTransform::ParentRectOf(*self.Parent()).size.x : 0;
  // The anchors' span already adds width, so it is taken off: for a width of 300 with anchors 0 to
  // 1 in a parent of 1000, the delta is -700.
  own->SetSizeDeltaX(width - (own->AnchorMax().x - own->AnchorMin().x) * parentWidth);

  float x = paddingLeft;
  placed = 0;
  for (SceneObject* child : self.Children()) {
    auto* rt = child->GetComponent<RectTransform>();
    if (!rt || !child->ActiveSelf()) continue;
    if (placed++ > 0) x += spacing;
    Vec2 size{ChildWidth(*child, *rt), rt->Size().y};
    rt->SetAnchors({0, 0.5f}, {0, 0.5f});
    rt->SetSizeDelta(size);
    // The position is that of the pivot, so a child 40 wide with pivot 0.5 at x = 10 is put at 30
    // and covers 10 to 50.
    rt->SetAnchoredPosition({x + rt->Pivot().x * size.x, (rt->Pivot().y - 0.5f) * size.y});
    x += size.x;
  }
}

}  // namespace platform
