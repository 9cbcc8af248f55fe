#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::gtk {

// The name of the application's markup a URI addresses: "ms-appx:///Main.xaml"
// gives "Main". Anything else, or a name that could leave the markup's folder,
// gives nothing.
std::optional<std::string> MarkupName(std::string_view uri);

}  // namespace platform::gtk
