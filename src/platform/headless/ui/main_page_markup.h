#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/headless/ui/journal.h"
#include "platform/ui/markup_loader.h"

namespace platform::headless {

// The settings page's markup without a screen: sixteen elements announced to
// Connect by connection id 1 to 16, then the status banner by its own id. The
// canvas is 400 x 200 and the sliders run from 1 to 5 and start at 1. Other
// URIs fail with kOutOfBounds.
class MainPageMarkup : public ui::MarkupLoader {
 public:
  static constexpr const char* kUri = "ms-appx:///MainPage.xaml";
  static constexpr int32_t kStatusBannerId = 20;

  explicit MainPageMarkup(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}

  void LoadComponent(const ObjectPtr& component, const ui::Uri& uri) override;

  int LoadCount() const { return loads_; }
  // The elements of the last load, by markup name.
  const std::map<std::string, ObjectPtr>& Elements() const { return elements_; }

 private:
  std::shared_ptr<Journal> journal_;
  std::map<std::string, ObjectPtr> elements_;
  int loads_ = 0;
};

}  // namespace platform::headless
