#pragma once

#include <string>

#include "platform/ui/application.h"

namespace platform::gtk {

// Runs the application in a Gtk::Application with this id: at start-up it
// reads the layout direction of the user's locale into the "LayoutDirection"
// qualifier and then switches GTK's own whole-window mirroring off (the page
// mirrors itself), makes the window and its GLib dispatcher current and
// creates the application; each activation (a later start of the program
// activates the running one) launches it. A failure that escapes the
// application ends the loop and is thrown from Run.
class GtkApplicationBackend : public ui::ApplicationBackend {
 public:
  explicit GtkApplicationBackend(std::string applicationId) : id_(std::move(applicationId)) {}
  void Run(const std::function<std::shared_ptr<ui::Application>()>& create) override;

 private:
  std::string id_;
};

// "RTL" or "LTR": the direction GTK derived from the user's locale.
std::string LocaleLayoutDirection();

}  // namespace platform::gtk
