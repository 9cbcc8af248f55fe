#pragma once

#include <gtkmm/widget.h>

#include <cmath>
#include <limits>

#include "backends/gtk/physical_layout.h"
#include "platform/ui/elements.h"

namespace platform::gtk {

// A reference of our own on a widget, given back when the pointer goes.
inline Glib::RefPtr<Gtk::Widget> HoldWidget(Gtk::Widget& widget) {
  widget.reference();
  return Glib::make_refptr_for_instance(&widget);
}

// The GTK widget behind an element, for code that needs the widget itself
// (pointer coordinates, showing a page in the window).
class WidgetHolder {
 public:
  virtual ~WidgetHolder() = default;
  virtual Gtk::Widget& GetWidget() const = 0;
};

// One element over one GTK widget. Holds a reference on the widget so the
// widget never goes before the element. Alignment and margins are kept in physical terms
// and applied again whenever the widget's text direction changes, also when
// it inherits the change from a parent.
template <class Interface>
class WidgetElement : public Interface, public WidgetHolder {
 public:
  explicit WidgetElement(Gtk::Widget& widget)
      : widget_(widget),
        opacity_(widget.get_opacity()),
        alignment_(FromGtkAlign(widget.get_halign(), widget.get_direction())),
        margin_(FromLogicalMargins(
            {widget.get_margin_start(), widget.get_margin_end(), widget.get_margin_top(), widget.get_margin_bottom()},
            widget.get_direction())),
        held_(HoldWidget(widget)) {
    directionChanged_ = widget_.signal_direction_changed().connect([this](Gtk::TextDirection) { ApplyLayout(); });
  }
  ~WidgetElement() override { directionChanged_.disconnect(); }
  WidgetElement(const WidgetElement&) = delete;
  WidgetElement& operator=(const WidgetElement&) = delete;

  Gtk::Widget& GetWidget() const override { return widget_; }

  double Opacity() const override { return opacity_; }
  void SetOpacity(double opacity) override {
    opacity_ = opacity;
    widget_.set_opacity(opacity);
  }
  ui::Visibility GetVisibility() const override {
    return widget_.get_visible() ? ui::Visibility::Visible : ui::Visibility::Collapsed;
  }
  void SetVisibility(ui::Visibility visibility) override { widget_.set_visible(visibility == ui::Visibility::Visible); }

  ui::FlowDirection GetFlowDirection() const override {
    return widget_.get_direction() == Gtk::TextDirection::RTL ? ui::FlowDirection::RightToLeft
                                                              : ui::FlowDirection::LeftToRight;
  }
  void SetFlowDirection(ui::FlowDirection direction) override {
    widget_.set_direction(direction == ui::FlowDirection::RightToLeft ? Gtk::TextDirection::RTL
                                                                      : Gtk::TextDirection::LTR);
    ApplyLayout();
  }
  ui::HorizontalAlignment GetHorizontalAlignment() const override { return alignment_; }
  void SetHorizontalAlignment(ui::HorizontalAlignment alignment) override {
    alignment_ = alignment;
    ApplyLayout();
  }
  ui::Thickness Margin() const override { return margin_; }
  void SetMargin(ui::Thickness margin) override {
    margin_ = margin;
    ApplyLayout();
  }

  // The declared size: what code or the markup's size request gave; NaN when
  // the widget sizes itself.
  double Width() const override { return DeclaredSize(width_, Gtk::Orientation::HORIZONTAL); }
  void SetWidth(double width) override {
    width_ = width;
    ApplySizeRequest();
  }
  double Height() const override { return DeclaredSize(height_, Gtk::Orientation::VERTICAL); }
  void SetHeight(double height) override {
    height_ = height;
    ApplySizeRequest();
  }

  // Only the pad's rectangle is placed by canvas coordinates; on any other
  // element they are kept and change nothing on screen.
  double CanvasLeft() const override { return left_; }
  void SetCanvasLeft(double left) override { left_ = left; }
  double CanvasTop() const override { return top_; }
  void SetCanvasTop(double top) override { top_ = top; }

 protected:
  Gtk::Widget& widget_;

 private:
  static constexpr double kAuto = std::numeric_limits<double>::quiet_NaN();

  void ApplyLayout() {
    const auto direction = widget_.get_direction();
    widget_.set_halign(ToGtkAlign(alignment_, direction));
    const auto margins = ToLogicalMargins(margin_, direction);
    widget_.set_margin_start(margins.start);
    widget_.set_margin_end(margins.end);
    widget_.set_margin_top(margins.top);
    widget_.set_margin_bottom(margins.bottom);
  }

  double DeclaredSize(double declared, Gtk::Orientation orientation) const {
    if (!std::isnan(declared)) return declared;
    int width = -1, height = -1;
    widget_.get_size_request(width, height);
    const int request = orientation == Gtk::Orientation::HORIZONTAL ? width : height;
    return request >= 0 ? request : kAuto;
  }

  void ApplySizeRequest() {
    int width = -1, height = -1;
    widget_.get_size_request(width, height);
    if (!std::isnan(width_)) width = WholePixelsUp(width_);
    if (!std::isnan(height_)) height = WholePixelsUp(height_);
    widget_.set_size_request(width, height);
  }

  double opacity_;
  ui::HorizontalAlignment alignment_;
  ui::Thickness margin_;
  double width_ = kAuto, height_ = kAuto;
  double left_ = 0, top_ = 0;
  Glib::RefPtr<Gtk::Widget> held_;
  sigc::connection directionChanged_;
};

}  // namespace platform::gtk
