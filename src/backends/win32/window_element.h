#pragma once

#include <windows.h>

#include <cmath>
#include <limits>
#include <memory>

#include "backends/win32/mirroring.h"
#include "backends/win32/page_layout.h"
#include "platform/ui/elements.h"

namespace platform::win32 {

// An element's place on the screen, for pointer positions relative to it.
class ScreenPlaced {
 public:
  virtual ~ScreenPlaced() = default;
  // Its top-left corner in screen pixels.
  virtual POINT ScreenOrigin() const = 0;
};

// What the page window forwards to the element behind a child window.
class ParentMessageTarget {
 public:
  virtual ~ParentMessageTarget() = default;
  virtual bool OnParentMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
};

// One element over one child window of the page. Layout properties are kept
// here and applied by the page's layout; setting them raises no event.
template <class Interface>
class WindowElement : public Interface, public ScreenPlaced, public ParentMessageTarget {
 public:
  WindowElement(HWND window, std::shared_ptr<PageLayout> layout) : window_(window), layout_(std::move(layout)) {}

  HWND Handle() const { return window_; }
  POINT ScreenOrigin() const override {
    // Not the client origin, which is the top right corner of a mirrored window.
    RECT box{};
    GetClientRect(window_, &box);
    MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&box), 2);
    return {box.left, box.top};
  }
  bool OnParentMessage(UINT, WPARAM, LPARAM, LRESULT&) override { return false; }

  double Opacity() const override { return opacity_; }
  void SetOpacity(double opacity) override {
    opacity_ = opacity;
    InvalidateRect(window_, nullptr, TRUE);
  }
  ui::Visibility GetVisibility() const override { return visibility_; }
  void SetVisibility(ui::Visibility visibility) override {
    visibility_ = visibility;
    layout_->Arrange();
  }
  ui::FlowDirection GetFlowDirection() const override { return direction_; }
  void SetFlowDirection(ui::FlowDirection direction) override {
    direction_ = direction;
    ApplyReadingOrder();
  }
  ui::HorizontalAlignment GetHorizontalAlignment() const override { return alignment_; }
  void SetHorizontalAlignment(ui::HorizontalAlignment alignment) override {
    alignment_ = alignment;
    layout_->Arrange();
  }
  ui::Thickness Margin() const override { return margin_; }
  void SetMargin(ui::Thickness margin) override {
    margin_ = margin;
    layout_->Arrange();
  }
  // NaN: the template's size.
  double Width() const override { return width_; }
  void SetWidth(double width) override {
    width_ = width;
    layout_->Arrange();
  }
  double Height() const override { return height_; }
  void SetHeight(double height) override {
    height_ = height;
    layout_->Arrange();
  }
  // Kept for the canvas's children only; a window element is placed by margin.
  double CanvasLeft() const override { return left_; }
  void SetCanvasLeft(double left) override { left_ = left; }
  double CanvasTop() const override { return top_; }
  void SetCanvasTop(double top) override { top_ = top; }

  // Sets the layout properties the template gave, without arranging.
  void InitPlacement(ui::Thickness margin, ui::HorizontalAlignment alignment) {
    margin_ = margin;
    alignment_ = alignment;
  }

 protected:
  // Texts read right to left in a right-to-left flow, from the screen's
  // right: a mirrored window's own left.
  virtual void ApplyReadingOrder() {
    SetReadingOrder(window_, direction_ == ui::FlowDirection::RightToLeft);
    InvalidateRect(window_, nullptr, TRUE);
  }

  HWND window_;
  std::shared_ptr<PageLayout> layout_;

 private:
  static constexpr double kAuto = std::numeric_limits<double>::quiet_NaN();
  double opacity_ = 1;
  ui::Visibility visibility_ = ui::Visibility::Visible;
  ui::FlowDirection direction_ = ui::FlowDirection::LeftToRight;
  ui::HorizontalAlignment alignment_ = ui::HorizontalAlignment::Left;
  ui::Thickness margin_;
  double width_ = kAuto, height_ = kAuto;
  double left_ = 0, top_ = 0;
};

// Moves the keyboard focus from `control` to the next control of its dialog
// that takes it, as Tab would: a window that is hidden or disabled while it
// has the focus leaves it nowhere, and Tab and the arrows stop working.
inline void HandFocusOn(HWND control) {
  if (GetFocus() != control) return;
  HWND dialog = GetParent(control);
  SendMessageW(dialog, WM_NEXTDLGCTL, 0, FALSE);
  // No other control takes it: the page keeps it.
  if (GetFocus() == control) SetFocus(dialog);
}

// A colour `opacity` of the way from the background to the foreground, as a
// text drawn at that opacity over the background looks.
inline COLORREF Blend(COLORREF foreground, COLORREF background, double opacity) {
  auto channel = [opacity](BYTE f, BYTE b) { return static_cast<BYTE>(std::lround(b + (f - b) * opacity)); };
  return RGB(channel(GetRValue(foreground), GetRValue(background)),
             channel(GetGValue(foreground), GetGValue(background)),
             channel(GetBValue(foreground), GetBValue(background)));
}

// How far apart two colours' luminances are, from 1 (the same) to 21 (black
// on white), as the usual readability rules measure it.
double ContrastRatio(COLORREF first, COLORREF second);

// `preferred` where it reads at 4.5:1 on `background` or better, else a
// link blue that does (dark on a light background, light on a dark one).
COLORREF ReadableLinkColour(COLORREF preferred, COLORREF background);

}  // namespace platform::win32
