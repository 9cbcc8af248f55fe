#pragma once

#include <gtkmm/builder.h>
#include <gtkmm/widget.h>

namespace platform::gtk {

// The SmartArea on the pad's picture. It covers its canvas and draws the
// rectangle at its placement in double precision; it takes no pointer input
// itself, so presses and moves over it reach the canvas and the surface.
class SmartAreaRectWidget : public Gtk::Widget {
 public:
  SmartAreaRectWidget();
  SmartAreaRectWidget(BaseObjectType* object, const Glib::RefPtr<Gtk::Builder>& builder);

  // Registers the type under its markup name, "gtkmm__CustomObject_OrvaneSmartAreaRect".
  static GType RegisterType();

  struct Placement {
    double left = 0, top = 0, width = 0, height = 0;
  };
  const Placement& GetPlacement() const { return placement_; }
  void SetPlacement(const Placement& placement);

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  Placement placement_;
};

}  // namespace platform::gtk
