#pragma once

#include <filesystem>
#include <string>

#include "platform/ui/markup_loader.h"

namespace platform::gtk {

// Loads "ms-appx:///Name.xaml" from the GtkBuilder file Name.ui in the markup
// folder, with its texts translated in the given gettext domain; a Name.css
// beside it styles the application. The file's GtkStringList "Connections"
// lists the elements to announce ("id:ElementName"); the first of them
// without a parent is the page's content.
class GtkMarkupLoader : public ui::MarkupLoader {
 public:
  GtkMarkupLoader(std::filesystem::path directory, std::string translationDomain);
  void LoadComponent(const ObjectPtr& component, const ui::Uri& uri) override;

 private:
  void LoadStyle(const std::filesystem::path& css);

  std::filesystem::path directory_;
  std::string domain_;
  bool styled_ = false;
};

}  // namespace platform::gtk
