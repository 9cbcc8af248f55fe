#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::gtk {

// The name of the application's markup a URI addresses: "ms-appx:///Main.xaml"
// gives "Main". Anything else, or a name that could leave the markup's folder,
// gives nothing.
std::optional<std::string> MarkupName(std::string_view uri);

// The markup's own list of connections, one "id:ElementName" per item, as
// the markup loader announces them. Fails with kInvalidArgument on a
// malformed item.
std::vector<std::pair<int32_t, std::string>> ParseConnections(const std::vector<std::string>& items);

}  // namespace platform::gtk
