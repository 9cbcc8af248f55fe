/*
 * Draws the rectangle from a stored placement in the current theme's colours. Setting a placement
 * only asks for a redraw, and the next snapshot reads it.
 */
#include "backends/gtk/smart_area_rect_widget.h"

#include <gtkmm/snapshot.h>

#include "backends/gtk/pad_drawing.h"

namespace platform::gtk {
namespace {
constexpr const char* kTypeName = "OrvaneSmartAreaRect";
}

SmartAreaRectWidget::SmartAreaRectWidget() : Glib::ObjectBase(kTypeName) { set_can_target(false); }

SmartAreaRectWidget::SmartAreaRectWidget(BaseObjectType* object, const Glib::RefPtr<Gtk::Builder>&)
    : Glib::ObjectBase(kTypeName), Gtk::Widget(object) {
  set_can_target(false);
}

GType SmartAreaRectWidget::RegisterType() {
  // The first instance of a gtkmm class with a custom name registers its GType, so one short-lived
  // widget is built, once however often this is called.
  static const GType type = [] {
    SmartAreaRectWidget registrar;
    return G_OBJECT_TYPE(registrar.gobj());
  }();
  return type;
}

void SmartAreaRectWidget::SetPlacement(const Placement& placement) {
  placement_ = placement;
  queue_draw();
}

void SmartAreaRectWidget::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  DrawSmartArea(snapshot, placement_.left, placement_.top, placement_.width, placement_.height, ThemePadColors(*this));
}

}  // namespace platform::gtk
