/*
 * Decides which device directory entries belong to an interface class and how they are named to a
 * person. The class text is taken from a selector, then looked for inside file names, both to
 * accept an entry and to cut the class out of its display name. All of it works on text alone and
 * touches no file system.
 */
#include "backends/linux/interface_filter.h"

#include <algorithm>
#include <cctype>

namespace platform::linux_backend {
namespace {

constexpr std::string_view kSelectorPrefix = "System.Devices.InterfaceClassGuid:=\"";
constexpr std::string_view kSocketSuffix = ".sock";

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// "{" 8-4-4-4-12 hexadecimal digits "}".
bool IsBracedGuid(std::string_view text) {
  // An x stands for one hexadecimal digit of either case; every other character must match itself.
  constexpr std::string_view kShape = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
  if (text.size() != kShape.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool ok = kShape[i] == 'x' ? std::isxdigit(static_cast<unsigned char>(text[i])) != 0 : text[i] == kShape[i];
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> InterfaceClassFromSelector(std::string_view selector) {
  selector = TrimSpaces(selector);
  if (!selector.starts_with(kSelectorPrefix) || !selector.ends_with('"')) return std::nullopt;
  selector.remove_prefix(kSelectorPrefix.size());
  selector.remove_suffix(1);
  if (!IsBracedGuid(selector)) return std::nullopt;
  // Braces and letter case are kept, and entries are matched by exact text, so a selector in lower
  // case does not find a file name in upper case.
  return std::string(selector);
}

bool IsInterfaceEntry(std::string_view fileName, std::string_view interfaceClass) {
  // An empty class is refused here because it would be found in every name.
  if (fileName.empty() || fileName.front() == '.' || interfaceClass.empty()) return false;
  if (fileName.find('/') != std::string_view::npos) return false;
  return fileName.find(interfaceClass) != std::string_view::npos;
}

std::string InterfaceDisplayName(std::string_view fileName, std::string_view interfaceClass) {
  std::string name(fileName);
  // The suffix goes first, so that a separator before the class ends up last and is trimmed:
  // "pad_{...}.sock", "pad_{...}", "pad_", "pad".
  if (name.ends_with(kSocketSuffix)) name.resize(name.size() - kSocketSuffix.size());
  if (const auto at = name.find(interfaceClass); !interfaceClass.empty() && at != std::string::npos) {
    name.erase(at, interfaceClass.size());
  }
  while (!name.empty() && (name.back() == '-' || name.back() == '_')) name.pop_back();
  while (!name.empty() && (name.front() == '-' || name.front() == '_')) name.erase(0, 1);
  // A name made of nothing but class, suffix and separators falls back to the whole file name.
  return name.empty() ? std::string(fileName) : name;
}

}  // namespace platform::linux_backend
