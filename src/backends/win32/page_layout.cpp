/*
 * Computes where each control of the page goes and moves its window there. Registration only
 * records windows; Arrange does the work, in order: the top strip, whose height shifts the rest,
 * then the elements, then the companions, which need their anchors' finished boxes. Boxes are held
 * in device pixels from the screen's left edge, and Move alone converts them for a mirrored root.
 */
#include "backends/win32/page_layout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "backends/win32/mirroring.h"

namespace platform::win32 {

// With 400 available, margins of 20 left and 40 right and a width of 100, Right gives 400 - 40 -
// 100 = 260 and Center gives 20 + 240 / 2 = 140. Stretch starts at the left margin like Left, as
// Arrange has already widened the box.
double AlignedLeft(ui::HorizontalAlignment alignment, const ui::Thickness& margin, double width, double available) {
  switch (alignment) {
    case ui::HorizontalAlignment::Right:
      return available - margin.right - width;
    case ui::HorizontalAlignment::Center:
      return margin.left + (available - margin.left - margin.right - width) / 2;
    case ui::HorizontalAlignment::Left:
    case ui::HorizontalAlignment::Stretch:
      break;
  }
  return margin.left;
}

void PageLayout::Add(HWND window, const std::shared_ptr<ui::UIElement>& element, SIZE natural) {
  items_.push_back({window, element, natural});
}

void PageLayout::AddCompanion(HWND window, HWND anchor, Beside where, SIZE natural) {
  companions_.push_back({window, anchor, where, natural});
}

// A null `anchor` means the anchor was not placed in this pass, so the companion is hidden.
void PageLayout::PlaceCompanion(const Companion& companion, const Placed* anchor, LONG rootWidth) const {
  ShowWindow(companion.window, anchor ? SW_SHOWNA : SW_HIDE);
  if (!anchor) return;
  const double scale = Scale();
  const RECT& box = anchor->box;
  const int width = static_cast<int>(std::lround(companion.natural.cx * scale));
  const int height = static_cast<int>(std::lround(companion.natural.cy * scale));
  // The start is at the right in a right-to-left flow.
  const bool atRight = (companion.where == Beside::UnderEnd) != anchor->rightToLeft;
  const int left = atRight ? static_cast<int>(box.right) - width : static_cast<int>(box.left);
  Move(companion.window, {left, box.bottom, left + width, box.bottom + height}, rootWidth);
  const bool alignRight = companion.where == Beside::Under ? anchor->rightToLeft : atRight;
  // The old alignment bits are cleared first, since SS_LEFT is zero and could not replace SS_RIGHT
  // by being or-ed in.
  const LONG_PTR style = GetWindowLongPtrW(companion.window, GWL_STYLE) & ~static_cast<LONG_PTR>(SS_TYPEMASK);
  SetWindowLongPtrW(companion.window, GWL_STYLE, style | (RightIn(companion.window, alignRight) ? SS_RIGHT : SS_LEFT));
  const LONG_PTR extended = GetWindowLongPtrW(companion.window, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_RTLREADING);
  SetWindowLongPtrW(companion.window, GWL_EXSTYLE, extended | (anchor->rightToLeft ? WS_EX_RTLREADING : 0));
}

void PageLayout::Move(HWND window, const RECT& box, LONG rootWidth) const {
  // In a mirrored root 800 wide, a box from 100 to 300 becomes 500 to 700: same width, counted
  // from the right edge.
  const RECT inRoot = InClientOf(root_, box, rootWidth);
  MoveWindow(window, inRoot.left, inRoot.top, inRoot.right - inRoot.left, inRoot.bottom - inRoot.top, TRUE);
}

void PageLayout::SetTopStrip(HWND window, std::function<int(int width)> heightFor) {
  strip_ = window;
  stripHeight_ = std::move(heightFor);
}

void PageLayout::SetOverflow(std::function<void(int missing)> grow) { grow_ = std::move(grow); }

double PageLayout::Scale() const { return GetDpiForWindow(root_) / 96.0; }

// Gives the unscaled size recorded by Add, or 0 by 0 for a window that was never added.
SIZE PageLayout::NaturalSize(HWND window) const {
  for (const auto& item : items_)
    if (item.window == window) return item.natural;
  return {0, 0};
}

void PageLayout::Arrange() const {
  RECT client{};
  GetClientRect(root_, &client);
  const double scale = Scale();
  const double available = client.right / scale;
  int top = 0;
  int bottom = 0;
  bool moved = false;
  std::map<HWND, Placed> placed;  // the shown elements
  if (strip_) {
    top = stripHeight_(client.right);
    if (top > 0) MoveWindow(strip_, 0, 0, client.right, top, TRUE);
    moved = top != lastTop_;
    lastTop_ = top;
  }
  for (const auto& item : items_) {
    auto element = item.element.lock();
    // The root can be an item too, but it is not placed inside itself.
    if (!element || item.window == root_) continue;
    const bool visible = element->GetVisibility() == ui::Visibility::Visible;
    ShowWindow(item.window, visible ? SW_SHOWNA : SW_HIDE);
    // Being left out of `placed` is also what hides this element's companions.
    if (!visible) continue;
    const auto margin = element->Margin();
    const auto alignment = element->GetHorizontalAlignment();
    // NaN stands for a size the page did not set, so the template's applies; Stretch overrides
    // even a set width.
    double width = std::isnan(element->Width()) ? item.natural.cx : element->Width();
    const double height = std::isnan(element->Height()) ? item.natural.cy : element->Height();
    if (alignment == ui::HorizontalAlignment::Stretch) width = available - margin.left - margin.right;
    const double left = AlignedLeft(alignment, margin, width, available);
    // Edges are rounded, not sizes, so boxes that touch still touch after scaling: at 1.5, left 11
    // and width 33 give 17 to 66, and a neighbour starting at 44 begins at 66.
    const RECT box{static_cast<LONG>(std::lround(left * scale)),
                   top + static_cast<LONG>(std::lround(margin.top * scale)),
                   static_cast<LONG>(std::lround((left + width) * scale)),
                   top + static_cast<LONG>(std::lround((margin.top + height) * scale))};
    Move(item.window, box, client.right);
    placed[item.window] = {box, element->GetFlowDirection() == ui::FlowDirection::RightToLeft};
    bottom = std::max(bottom, top + static_cast<int>(std::lround((margin.top + height + margin.bottom) * scale)));
  }
  for (const auto& companion : companions_) {
    auto anchor = placed.find(companion.anchor);
    PlaceCompanion(companion, anchor == placed.end() ? nullptr : &anchor->second, client.right);
  }
  // Everything moved with the strip: the places left behind are painted anew,
  // in the children too (the pointer surface lies under most of the page),
  // once every control is where it goes.
  if (moved) RedrawWindow(root_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  // Companions do not count towards `bottom`, but an element's lower margin does.
  if (grow_ && bottom > client.bottom) grow_(bottom - client.bottom);
}

}  // namespace platform::win32
