#pragma once

#include <filesystem>

namespace orvane_desktop {

// Where the application finds its markup and its translations. The build
// tree mirrors the installed layout (bin/, share/), so both are found beside
// the executable.
struct DataPaths {
  std::filesystem::path markup;   // MainPage.ui and MainPage.css
  std::filesystem::path locales;  // <lang>/LC_MESSAGES/orvane-touchpad.mo
};

// The paths for an executable at `executable`: its prefix's share/ folder.
DataPaths DataPathsFor(const std::filesystem::path& executable);

// The running executable's.
DataPaths InstalledDataPaths();

}  // namespace orvane_desktop
