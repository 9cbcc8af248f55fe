#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "backends/win32/accessible_object.h"
#include "backends/win32/window_element.h"
#include "platform/ui/status_banner.h"

namespace platform::win32 {

// The status banner: a tinted strip across the top of the page with a text
// and at most one button, Retry. Assistive technology reads the strip as an
// alert named by what it says (its window text says it too), and each
// message shown is announced (AccessibleServer::Announce). While shown the page below it moves down by its height.
// Registers the strip's window class; the page's template names it.
void RegisterStatusBannerClass();

class StatusBannerElement : public WindowElement<ui::StatusBanner> {
 public:
  // `strip` is a window of the class RegisterStatusBannerClass registers.
  StatusBannerElement(HWND strip, std::shared_ptr<PageLayout> layout);
  ~StatusBannerElement() override;

  void Show(ui::BannerMessage message, const std::string& detail) override;
  void Hide() override;
  // What it shows now; nullopt while hidden.
  std::optional<ui::BannerMessage> Shown() const { return shown_; }
  HWND ActionButton() const { return action_; }
  // The strip's height in device pixels at `width`; 0 while hidden.
  int HeightFor(int width) const;

 protected:
  void ApplyReadingOrder() override;

 private:
  friend void RegisterStatusBannerClass();
  static LRESULT CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM);
  void PlaceChildren() const;
  void Tint(ui::BannerMessage message);
  SIZE ButtonSize() const;
  int Pixels(double dip) const;

  HWND text_ = nullptr;
  HWND action_ = nullptr;
  HFONT font_ = nullptr;  // the page's, not owned
  std::optional<ui::BannerMessage> shown_;
  COLORREF tint_ = 0;
  HBRUSH brush_ = nullptr;
  std::unique_ptr<AccessibleServer> accessible_;
};

// A message's text in the user's language, from the string table.
std::wstring BannerMessageText(ui::BannerMessage message);

}  // namespace platform::win32
