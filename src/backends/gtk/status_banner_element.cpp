#include "backends/gtk/status_banner_element.h"

#include <glib/gi18n.h>
#include <gtkmm/root.h>
#include <gtkmm/window.h>

#include <array>
#include <utility>

#include "backends/gtk/accessible_description.h"
#include "backends/gtk/control_elements.h"

namespace platform::gtk {
namespace {
using ui::BannerMessage;

// Info bar conventions: one style class per kind of message.
const char* StyleClass(BannerMessage message) {
  switch (ui::SeverityOf(message)) {
    case ui::BannerSeverity::Information:
      return "info";
    case ui::BannerSeverity::Error:
      return "error";
    case ui::BannerSeverity::Warning:
      break;
  }
  return "warning";
}

constexpr std::array<const char*, 3> kStyleClasses = {"info", "warning", "error"};

const char* const kUnlockedText = N_("The touchpad's settings are unlocked and can be changed here again.");
}  // namespace

const char* BannerMessageText(BannerMessage message) {
  switch (message) {
    case BannerMessage::LookingForTouchpad:
      return N_("Looking for the touchpad…");
    case BannerMessage::NoTouchpad:
      return N_(
          "No touchpad is connected. Check that the touchpad is enabled in the firmware setup and that its "
          "driver is installed and running.");
    case BannerMessage::Disconnected:
      return N_("The touchpad was disconnected. This page comes back when the touchpad returns.");
    case BannerMessage::ReadFailed:
      return N_("The touchpad's settings could not be read. Retry, or check that the touchpad's driver is running.");
    case BannerMessage::WriteFailed:
      return N_("The touchpad did not take the change. The page shows what the touchpad holds.");
    case BannerMessage::CommandFailed:
      return N_(
          "The touchpad's driver did not accept its command. Try again, or check that the touchpad's driver is "
          "running.");
    case BannerMessage::NotAnswering:
      return N_("The touchpad is not answering. Retry, or check that the touchpad's driver is running.");
    case BannerMessage::BiosLocked:
      return N_(
          "The touchpad's settings are locked in the firmware setup (BIOS). Unlock them there to change them "
          "here.");
    case BannerMessage::TouchpadOff:
      return N_("The touchpad is switched off. Turn it on here, or with the touchpad's own on/off key.");
    case BannerMessage::NoSettingsProgram:
      return N_("No program for the system's touchpad settings was found.");
    case BannerMessage::CommandSent:
      return N_("The touchpad's driver accepted its command.");
    case BannerMessage::ReadingSettings:
      return N_("Reading the touchpad's settings…");
    case BannerMessage::ResetDone:
      return N_("Factory settings restored.");
    case BannerMessage::ResetDoneSwitchedOn:
      return N_("Factory settings restored. The touchpad, which was off, is switched on.");
  }
  return "";
}

const char* BannerActionText(ui::BannerAction action) {
  return action == ui::BannerAction::TurnOn ? N_("Turn on") : N_("Retry");
}

StatusBannerElement::StatusBannerElement(Gtk::Revealer& revealer, Gtk::Label& text, Gtk::Button& action,
                                         std::string translationDomain)
    : WidgetElement(revealer),
      revealer_(revealer),
      text_(text),
      action_(action),
      domain_(std::move(translationDomain)) {
  clicked_ = action_.signal_clicked().connect([this] { ActionClick.Raise(); });
  // Out of the accessibility tree once it has gone from the screen: a hidden
  // alert would still be read with its last message.
  revealed_ = revealer_.property_child_revealed().signal_changed().connect([this] {
    if (!revealer_.get_reveal_child() && !revealer_.get_child_revealed()) revealer_.set_visible(false);
  });
  if (!revealer_.get_reveal_child()) revealer_.set_visible(false);
}

StatusBannerElement::~StatusBannerElement() {
  revealed_.disconnect();
  clicked_.disconnect();
}

void StatusBannerElement::Show(BannerMessage message, const std::string& detail) {
  std::string text = g_dgettext(domain_.c_str(), BannerMessageText(message));
  if (!detail.empty()) {
    gchar* line = g_strdup_printf(g_dgettext(domain_.c_str(), N_("Error: %s")), detail.c_str());
    text += "\n";
    text += line;
    g_free(line);
  }
  text_.set_text(text);
  Gtk::Widget* strip = revealer_.get_child();
  for (const char* style : kStyleClasses) strip->remove_css_class(style);
  strip->add_css_class(StyleClass(message));
  // The strip's accessible name is what it says, announced by its alert role.
  gtk_accessible_update_property(GTK_ACCESSIBLE(strip->gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, text.c_str(), -1);
  const ui::BannerAction action = ui::ActionOf(message);
  action_.set_label(g_dgettext(domain_.c_str(), BannerActionText(action)));
  action_.set_visible(action != ui::BannerAction::None);
  revealer_.set_visible(true);
  revealer_.set_reveal_child(true);
  shown_ = message;
  Announce(text);
}

// Orca 43 speaks no alert of GTK 4.8 that appears, is renamed or shown again;
// it speaks a named alert that takes the focus (and a new name while it has
// it), and a description change of the focused widget. A message the user
// must act on takes the focus to the banner, Tab goes on to its button; news
// is said through the control the user is on, which keeps the focus; with no
// control focused (before the touchpad is found) the banner takes the focus.
// The banner, not its button: GTK 4.8 does not tell of a button shown again,
// so its focus would go unheard.
void StatusBannerElement::Announce(const std::string& text) {
  Gtk::Widget* strip = revealer_.get_child();
  auto* window = dynamic_cast<Gtk::Window*>(revealer_.get_root());
  if (!window) return;
  Gtk::Widget* focus = window->get_focus();
  const bool onBanner = focus && (focus == strip || focus->is_ancestor(*strip));
  // A container around the banner holding the focus is no control either.
  const bool onControl = focus && !onBanner && !strip->is_ancestor(*focus);
  if (onControl && !action_.get_visible()) return AnnounceThrough(*focus, text);
  if (focus == &action_) return AnnounceThrough(action_, text);
  strip->set_focusable(true);
  strip->grab_focus();
}

void StatusBannerElement::Hide() {
  Gtk::Widget* strip = revealer_.get_child();
  // The focus on the banner goes on to the page, as Tab would take it.
  for (Gtk::Widget* holder : {strip, static_cast<Gtk::Widget*>(&action_)}) PassFocusOn(*holder);
  strip->set_focusable(false);
  revealer_.set_reveal_child(false);
  action_.set_visible(false);
  const bool unlocked = shown_ == BannerMessage::BiosLocked;
  shown_.reset();
  // The lock's end gives the whole page back, with no message of its own.
  auto* window = dynamic_cast<Gtk::Window*>(revealer_.get_root());
  Gtk::Widget* focus = window ? window->get_focus() : nullptr;
  if (unlocked && focus) AnnounceThrough(*focus, g_dgettext(domain_.c_str(), kUnlockedText));
}

}  // namespace platform::gtk
