#pragma once

#include <string>

#include "backends/gtk/key_events.h"
#include "backends/gtk/pointer_events.h"
#include "backends/gtk/smart_area_canvas_widget.h"
#include "backends/gtk/smart_area_rect_widget.h"
#include "backends/gtk/widget_element.h"

namespace platform::gtk {

// A layout panel (any container widget); it reports the pointer over it.
class PanelElement : public WidgetElement<ui::Panel> {
 public:
  explicit PanelElement(Gtk::Widget& widget) : WidgetElement(widget), pointer_(widget, *this) {}

 private:
  PointerEvents pointer_;
};

// The pad's picture; its declared size comes from the markup's size request.
// `areaSentence` is the markup's description of a shown area, with the
// numbers in braces; without one the markup's description stays. `keyHelp`
// tells the picture's keys after the area.
class CanvasElement : public WidgetElement<ui::Canvas> {
 public:
  CanvasElement(SmartAreaCanvasWidget& canvas, std::string areaSentence, std::string keyHelp)
      : WidgetElement(canvas),
        pointer_(canvas, *this),
        keys_(canvas, *this),
        areaSentence_(std::move(areaSentence)),
        keyHelp_(std::move(keyHelp)) {}
  void SetDescribedArea(ui::AreaPercentages area) override;
  void SetOpacity(double opacity) override;

 private:
  PointerEvents pointer_;
  KeyEvents keys_;
  std::string areaSentence_;
  std::string keyHelp_;
};

// The SmartArea rectangle: its size and canvas position are its placement on
// the pad, kept as the doubles code gave.
class RectangleElement : public WidgetElement<ui::Rectangle> {
 public:
  explicit RectangleElement(SmartAreaRectWidget& rect) : WidgetElement(rect), rect_(rect) {}

  double Width() const override { return rect_.GetPlacement().width; }
  void SetWidth(double width) override { Place(&SmartAreaRectWidget::Placement::width, width); }
  double Height() const override { return rect_.GetPlacement().height; }
  void SetHeight(double height) override { Place(&SmartAreaRectWidget::Placement::height, height); }
  double CanvasLeft() const override { return rect_.GetPlacement().left; }
  void SetCanvasLeft(double left) override { Place(&SmartAreaRectWidget::Placement::left, left); }
  double CanvasTop() const override { return rect_.GetPlacement().top; }
  void SetCanvasTop(double top) override { Place(&SmartAreaRectWidget::Placement::top, top); }

 private:
  void Place(double SmartAreaRectWidget::Placement::*field, double value) {
    auto placement = rect_.GetPlacement();
    placement.*field = value;
    rect_.SetPlacement(placement);
  }

  SmartAreaRectWidget& rect_;
};

}  // namespace platform::gtk
