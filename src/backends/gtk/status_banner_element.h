#pragma once

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/revealer.h>

#include <optional>
#include <string>

#include "backends/gtk/widget_element.h"
#include "platform/ui/status_banner.h"

namespace platform::gtk {

// The status banner as an info bar in a revealer: the strip inside it holds
// a label and the one button, and carries the alert role; its accessible name
// is the text. How a screen reader comes to say it: see Announce.
class StatusBannerElement : public WidgetElement<ui::StatusBanner> {
 public:
  StatusBannerElement(Gtk::Revealer& revealer, Gtk::Label& text, Gtk::Button& action, std::string translationDomain);
  ~StatusBannerElement() override;

  void Show(ui::BannerMessage message, const std::string& detail) override;
  void Hide() override;
  // What it shows now; nullopt while hidden.
  std::optional<ui::BannerMessage> Shown() const { return shown_; }
  Gtk::Button& ActionButton() const { return action_; }

 private:
  void Announce(const std::string& text);

  Gtk::Revealer& revealer_;
  Gtk::Label& text_;
  Gtk::Button& action_;
  std::string domain_;
  sigc::connection clicked_;
  sigc::connection revealed_;
  std::optional<ui::BannerMessage> shown_;
};

// The English text of a message, the key of its translation.
const char* BannerMessageText(ui::BannerMessage message);
// The English caption of the banner's button.
const char* BannerActionText(ui::BannerAction action);

}  // namespace platform::gtk
