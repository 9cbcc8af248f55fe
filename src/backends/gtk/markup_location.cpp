/*
 * Takes the bare name out of a markup URI, refusing whatever does not fit the pattern.
 */
#include "backends/gtk/markup_location.h"

namespace platform::gtk {
namespace {
constexpr std::string_view kScheme = "ms-appx:///";
constexpr std::string_view kExtension = ".xaml";
}  // namespace

std::optional<std::string> MarkupName(std::string_view uri) {
  if (!uri.starts_with(kScheme) || !uri.ends_with(kExtension)) return std::nullopt;
  // Scheme and extension cannot overlap, so the length never wraps: 20 - 11 - 5 leaves the 4 of
  // "Main".
  auto name = uri.substr(kScheme.size(), uri.size() - kScheme.size() - kExtension.size());
  if (name.empty() || name.find_first_of("/\\") != std::string_view::npos || name.starts_with('.')) {
    return std::nullopt;
  }
  return std::string(name);
}

}  // namespace platform::gtk
