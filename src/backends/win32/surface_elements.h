#pragma once

#include <memory>
#include <string>

#include "backends/win32/accessible_object.h"
#include "backends/win32/window_element.h"

namespace platform::win32 {

// A pointer event's position, kept in screen pixels and given relative to
// any element of the page in device-independent pixels.
class ScreenPointerArgs : public ui::PointerRoutedEventArgs {
 public:
  ScreenPointerArgs(POINT screen, double scale) : screen_(screen), scale_(scale) {}
  ui::Point GetCurrentPoint(const ui::UIElement& relativeTo) const override;

 private:
  POINT screen_;
  double scale_;
};

class CanvasElement;

// A window of our own class that paints itself and reports the pointer.
// LayoutRoot is the page window; PointerSurface a window under the controls.
class PanelElement : public WindowElement<ui::Panel> {
 public:
  using WindowElement::WindowElement;
  // Raises the pointer events of a message on this panel; false for others.
  bool OnPointerMessage(UINT message, LPARAM lParam);

 protected:
  void ApplyReadingOrder() override {}
};

// The SmartArea rectangle: no window of its own; the canvas draws it where
// its canvas position and size place it.
class RectangleElement : public ui::Rectangle, public ScreenPlaced {
 public:
  explicit RectangleElement(std::shared_ptr<CanvasElement> canvas) : canvas_(std::move(canvas)) {}
  POINT ScreenOrigin() const override;

  double Opacity() const override { return opacity_; }
  void SetOpacity(double opacity) override;
  ui::Visibility GetVisibility() const override { return visibility_; }
  void SetVisibility(ui::Visibility visibility) override;
  ui::FlowDirection GetFlowDirection() const override { return direction_; }
  void SetFlowDirection(ui::FlowDirection direction) override { direction_ = direction; }
  ui::HorizontalAlignment GetHorizontalAlignment() const override { return alignment_; }
  void SetHorizontalAlignment(ui::HorizontalAlignment alignment) override { alignment_ = alignment; }
  ui::Thickness Margin() const override { return margin_; }
  void SetMargin(ui::Thickness margin) override { margin_ = margin; }
  double Width() const override { return width_; }
  void SetWidth(double width) override;
  double Height() const override { return height_; }
  void SetHeight(double height) override;
  double CanvasLeft() const override { return left_; }
  void SetCanvasLeft(double left) override;
  double CanvasTop() const override { return top_; }
  void SetCanvasTop(double top) override;

 private:
  void Redraw() const;
  std::shared_ptr<CanvasElement> canvas_;
  double opacity_ = 1;
  ui::Visibility visibility_ = ui::Visibility::Visible;
  ui::FlowDirection direction_ = ui::FlowDirection::LeftToRight;
  ui::HorizontalAlignment alignment_ = ui::HorizontalAlignment::Left;
  ui::Thickness margin_;
  double width_ = 0, height_ = 0, left_ = 0, top_ = 0;
};

// The pad's picture, in the pad's physical orientation whatever the flow
// direction. Painted double buffered at the window's DPI; its opacity is
// painted with alpha. Pointer events bubble to the surface under it. A tab
// stop that a click focuses too; while focused it shows a focus ring and
// raises KeyDown for its keys. Assistive technology reads it as a slider
// named after the SmartArea whose value says which area it shows and whose
// description says which keys edit it; its window text says the name and the
// area, for readers that ask the system's object.
class CanvasElement : public WindowElement<ui::Canvas> {
 public:
  CanvasElement(HWND window, std::shared_ptr<PageLayout> layout, SIZE declared);
  void SetDescribedArea(ui::AreaPercentages area) override;
  void SetOpacity(double opacity) override;
  // Raises KeyDown for a key message; false when the key is not the canvas's
  // or no handler used it.
  bool OnKeyMessage(WPARAM virtualKey);

  void SetRectangle(std::weak_ptr<RectangleElement> rectangle) { rectangle_ = std::move(rectangle); }
  void SetSurface(std::weak_ptr<PanelElement> surface) { surface_ = std::move(surface); }
  bool OnPointerMessage(UINT message, LPARAM lParam);
  void Paint(HDC target) const;

 protected:
  void ApplyReadingOrder() override {}

 private:
  std::weak_ptr<RectangleElement> rectangle_;
  std::weak_ptr<PanelElement> surface_;
  std::wstring area_;
  std::unique_ptr<AccessibleServer> accessible_;
};

// Registers the window classes of the panel and the canvas; the page's
// dialog template names them.
void RegisterSurfaceClasses();
inline constexpr wchar_t kCanvasClass[] = L"OrvaneSmartAreaCanvas";
inline constexpr wchar_t kSurfaceClass[] = L"OrvanePointerSurface";

// The element a surface window reports to, set when the markup is connected.
void AttachSurface(HWND window, PanelElement* panel);
void AttachSurface(HWND window, CanvasElement* canvas);

}  // namespace platform::win32
