#pragma once

#include <gtkmm/builder.h>
#include <gtkmm/widget.h>

namespace platform::gtk {

// The picture of the touchpad's surface: the pad fills the whole widget, so
// the widget is the pad's coordinate space, and pointer moves anywhere over it
// arrive. Its children (the SmartArea rectangle) share that space. Drawing
// and coordinates stay physical in a right-to-left layout: the pad's left edge
// is on the left whatever the user's language.
class SmartAreaCanvasWidget : public Gtk::Widget {
 public:
  SmartAreaCanvasWidget();
  // Wraps the instance a GtkBuilder file created by the registered type name.
  SmartAreaCanvasWidget(BaseObjectType* object, const Glib::RefPtr<Gtk::Builder>& builder);

  // Registers the type under its markup name, "gtkmm__CustomObject_OrvaneSmartAreaCanvas".
  static GType RegisterType();

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int for_size, int& minimum, int& natural, int& minimum_baseline,
                     int& natural_baseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  void Setup();
};

}  // namespace platform::gtk
