#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/markup_loader.h"
#include "testing/headless/ui/journal.h"

namespace platform::headless {

// The settings page's markup without a screen: the page's elements
// (platform/ui/page_elements.h) announced to Connect. The canvas is 400 x 200
// and the sliders run from the lowest level + 1 to the highest + 1 and start
// at the lowest. Other URIs fail with kOutOfBounds.
class MainPageMarkup : public ui::MarkupLoader {
 public:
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
