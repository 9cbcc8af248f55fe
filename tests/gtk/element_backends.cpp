#include "element_backends.h"

#include <glibmm/spawn.h>
#include <gtkmm/eventcontrollerlegacy.h>
#include <gtkmm/settings.h>
#include <gtkmm/window.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "backends/glib/glib_dispatcher.h"
#include "backends/gtk/app_window.h"
#include "backends/gtk/gtk_markup_loader.h"
#include "backends/gtk/widget_element.h"
#include "gtk_session.h"
#include "platform/ui/page.h"

namespace parity {
namespace {
using namespace platform;

void Xdotool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "xdotool");
  std::string out, err;
  int status = 0;
  Glib::spawn_sync("", arguments, Glib::SpawnFlags::SEARCH_PATH, {}, &out, &err, &status);
  if (status != 0) throw std::runtime_error("xdotool failed: " + err);
}

std::vector<std::string> MoveTo(gtk_test::ScreenPoint at) {
  return {"mousemove", "--sync", std::to_string(at.x), std::to_string(at.y)};
}

Gtk::Widget& WidgetOf(const Object& element) { return dynamic_cast<const gtk::WidgetHolder&>(element).GetWidget(); }

// The part of a scale the pointer moves the value on (the value text beside it
// takes no clicks).
Gtk::Widget& TroughOf(Gtk::Widget& scale) {
  for (auto* child = scale.get_first_child(); child; child = child->get_next_sibling()) {
    if (std::string(gtk_widget_get_css_name(child->gobj())) == "trough") return *child;
  }
  return scale;
}

// The real page markup in a real window under X; input goes through the X
// server, and each step waits until GTK has dispatched the event it caused.
class GtkBackend : public BackendUnderTest {
 public:
  GtkBackend() {
    gtk_test::StartGtk();
    // Off the window, so the first move over it is a real motion. Without
    // --sync: xdotool would wait for a motion that never comes when the
    // pointer is there already.
    Xdotool({"mousemove", "1270", "1010"});
    // A switch toggles on release instead of at the end of its animation.
    Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
    window_ = std::make_unique<Gtk::Window>();
    appWindow_ = std::make_shared<gtk::AppWindow>(*window_, dispatcher_);
    ui::SetCurrentWindow(appWindow_);
    auto page = std::make_shared<RecordingPage>();
    elements = LoadPage(loader_, page);
    appWindow_->SetContent(page);
    if (!gtk_test::ShowAndWait(*window_)) throw std::runtime_error("the window did not show");
    RecordWhereThingsAre();
    WatchWindow();
  }

  ~GtkBackend() override {
    ui::SetCurrentWindow(nullptr);
    window_->destroy();
  }

  ui::CoreWindow& Core() override { return *appWindow_->GetCoreWindow(); }
  int CursorChanges() const override { return cursorChanges_; }
  bool TakesSpace(const ui::UIElement& element) override {
    gtk_test::PumpPending();
    return gtk_widget_should_layout(WidgetOf(element).gobj());
  }

  void UserClick(ui::Control& control) override { UserClickAt(centres_.at(&WidgetOf(control))); }
  void UserSlideToMaximum(ui::Slider& slider) override { UserClickAt(sliderEnds_.at(&WidgetOf(slider))); }

  void PointerPress(ui::Point at) override {
    MovePointer(at);
    SendAndWait({"mousedown", "1"}, presses_);
  }
  void PointerMove(ui::Point to) override { MovePointer(to); }
  void PointerRelease(ui::Point at) override {
    MovePointer(at);
    SendAndWait({"mouseup", "1"}, releases_);
  }

 private:
  void RecordWhereThingsAre() {
    for (int32_t id : {kPalmRejectionSlider, kSmartAreaToggle, kSystemSettingsButton, kResetDefaultsButton}) {
      auto& widget = WidgetOf(*elements.at(id));
      centres_[&widget] = gtk_test::ToScreen(widget, widget.get_width() / 2.0, widget.get_height() / 2.0);
    }
    auto& scale = WidgetOf(*elements.at(kPalmRejectionSlider));
    auto& trough = TroughOf(scale);
    sliderEnds_[&scale] = gtk_test::ToScreen(trough, trough.get_width() - 1, trough.get_height() / 2.0);
    canvasOrigin_ = gtk_test::ToScreen(WidgetOf(*elements.at(kSmartAreaCanvas)), 0, 0);
  }

  void WatchWindow() {
    auto events = Gtk::EventControllerLegacy::create();
    // Before any widget, disabled ones included, can keep the event from it.
    events->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    events->signal_event().connect(
        [this](const Glib::RefPtr<const Gdk::Event>& event) {
          switch (event->get_event_type()) {
            case Gdk::Event::Type::BUTTON_PRESS:
              ++presses_;
              break;
            case Gdk::Event::Type::BUTTON_RELEASE:
              ++releases_;
              break;
            case Gdk::Event::Type::MOTION_NOTIFY:
              ++motions_;
              break;
            default:
              break;
          }
          return false;
        },
        false);
    window_->add_controller(events);
    window_->property_cursor().signal_changed().connect([this] { ++cursorChanges_; });
  }

  void UserClickAt(gtk_test::ScreenPoint at) {
    auto args = MoveTo(at);
    args.insert(args.end(), {"click", "1"});
    SendAndWait(args, releases_);
  }

  void MovePointer(ui::Point to) {
    const gtk_test::ScreenPoint at{canvasOrigin_.x + static_cast<int>(to.x), canvasOrigin_.y + static_cast<int>(to.y)};
    if (at.x == pointer_.x && at.y == pointer_.y) return;
    pointer_ = at;
    SendAndWait(MoveTo(at), motions_);
  }

  void SendAndWait(const std::vector<std::string>& args, const int& counter) {
    // A user acts on what is on screen: whatever code changed is laid out first.
    if (!gtk_test::WaitForPaint(*window_)) throw std::runtime_error("the window never painted");
    const int before = counter;
    Xdotool(args);
    if (!gtk_test::PumpUntil([&] { return counter > before; })) throw std::runtime_error("GTK never saw the input");
  }

  std::shared_ptr<glib::GLibDispatcher> dispatcher_ = std::make_shared<glib::GLibDispatcher>([](std::exception_ptr) {});
  std::unique_ptr<Gtk::Window> window_;
  std::shared_ptr<gtk::AppWindow> appWindow_;
  gtk::GtkMarkupLoader loader_{gtk_test::MarkupDir(), "orvane-touchpad"};
  std::map<const Gtk::Widget*, gtk_test::ScreenPoint> centres_, sliderEnds_;
  gtk_test::ScreenPoint canvasOrigin_, pointer_{-1, -1};
  int presses_ = 0, releases_ = 0, motions_ = 0, cursorChanges_ = 0;
};
}  // namespace

std::unique_ptr<BackendUnderTest> MakeGtkBackend() { return std::make_unique<GtkBackend>(); }

}  // namespace parity
