#include "backends/gtk/smart_area_canvas_widget.h"

#include <gtkmm/gestureclick.h>
#include <gtkmm/snapshot.h>

#include "backends/gtk/pad_drawing.h"

namespace platform::gtk {
namespace {
constexpr const char* kTypeName = "OrvaneSmartAreaCanvas";

// A widget with children must let them go when it is destroyed, before the
// C++ wrapper is: GTK's dispose, not the destructor, is the place.
void UnparentChildren(GtkWidget* widget, gpointer) {
  while (GtkWidget* child = gtk_widget_get_first_child(widget)) gtk_widget_unparent(child);
}
}  // namespace

SmartAreaCanvasWidget::SmartAreaCanvasWidget() : Glib::ObjectBase(kTypeName) { Setup(); }

SmartAreaCanvasWidget::SmartAreaCanvasWidget(BaseObjectType* object, const Glib::RefPtr<Gtk::Builder>&)
    : Glib::ObjectBase(kTypeName), Gtk::Widget(object) {
  Setup();
}

void SmartAreaCanvasWidget::Setup() {
  g_signal_connect(gobj(), "destroy", G_CALLBACK(UnparentChildren), nullptr);
  set_overflow(Gtk::Overflow::HIDDEN);
  // A control of its own: Tab reaches it, and a click on it takes the focus
  // as a click on a built-in control does.
  set_focusable(true);
  set_focus_on_click(true);
  auto click = Gtk::GestureClick::create();
  click->set_button(0);
  click->signal_pressed().connect([this](int, double, double) { grab_focus(); });
  add_controller(click);
  // The focus ring follows the focus and whether the keyboard brought it.
  signal_state_flags_changed().connect([this](Gtk::StateFlags) { queue_draw(); });
}

GType SmartAreaCanvasWidget::RegisterType() {
  static const GType type = [] {
    SmartAreaCanvasWidget registrar;
    return G_OBJECT_TYPE(registrar.gobj());
  }();
  return type;
}

void SmartAreaCanvasWidget::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimum_baseline,
                                          int& natural_baseline) const {
  // The declared size (the size request) is the canvas's whole size.
  minimum = natural = 0;
  minimum_baseline = natural_baseline = -1;
}

void SmartAreaCanvasWidget::size_allocate_vfunc(int width, int height, int baseline) {
  for (auto* child = get_first_child(); child; child = child->get_next_sibling()) {
    gtk_widget_allocate(child->gobj(), width, height, baseline, nullptr);
  }
}

void SmartAreaCanvasWidget::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const int width = get_width(), height = get_height();
  const PadColors colors = ThemePadColors(*this);
  DrawPad(snapshot, width, height, colors);
  Gtk::Widget::snapshot_vfunc(snapshot);
  // Only when the keyboard brought the focus, as GTK's own controls do.
  if (has_visible_focus()) DrawFocusRing(snapshot, width, height, colors);
}

}  // namespace platform::gtk
