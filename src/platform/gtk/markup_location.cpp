/*
 * Checks and splits the two kinds of text that markup loading starts from. MarkupName answers an
 * unsuitable URI with nullopt, while ParseConnections throws at the first malformed item and so
 * never returns a partial list.
 */
#include "platform/gtk/markup_location.h"

#include <charconv>

#include "platform/failure.h"

namespace platform::gtk {
namespace {
constexpr std::string_view kScheme = "ms-appx:///";
constexpr std::string_view kExtension = ".xaml";
}  // namespace

std::optional<std::string> MarkupName(std::string_view uri) {
  if (!uri.starts_with(kScheme) || !uri.ends_with(kExtension)) return std::nullopt;
  auto name = uri.substr(kScheme.size(), uri.size() - kScheme.size() - kExtension.size());
  if (name.empty() || name.find_first_of("/\\") != std::string_view::npos || name.starts_with('.')) {
    return std::nullopt;
  }
  return std::string(name);
}

std::vector<std::pair<int32_t, std::string>> ParseConnections(const std::vector<std::string>& items) {
  std::vector<std::pair<int32_t, std::string>> connections;
  for (const auto& item : items) {
    const auto colon = item.find(':');
    int32_t id = 0;
    const char* end = item.data() + (colon == std::string::npos ? item.size() : colon);
    auto [parsed, error] = std::from_chars(item.data(), end, id);
    // "7:Pad" gives 7 and "Pad". "7x:Pad" stops short of the colon, ":Pad" has no number and "7:"
    // no name, so these fail.
    if (colon == std::string::npos || error != std::errc() || parsed != end || colon + 1 == item.size()) {
      ThrowFailure(failure::kInvalidArgument, "malformed connection \"" + item + "\"");
    }
    connections.emplace_back(id, item.substr(colon + 1));
  }
  return connections;
}

}  // namespace platform::gtk
