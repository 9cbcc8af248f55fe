#pragma once

#include <string>
#include <utility>

namespace platform::ui {

// An address the system resolves: page markup ("ms-appx:///...") or a target
// the launcher opens ("ms-settings:...").
class Uri {
 public:
  explicit Uri(std::string text) : text_(std::move(text)) {}
  const std::string& AbsoluteUri() const { return text_; }
  bool operator==(const Uri&) const = default;

 private:
  std::string text_;
};

}  // namespace platform::ui
