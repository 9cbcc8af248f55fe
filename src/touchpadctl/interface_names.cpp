/*
 * Numbers interfaces in a map keyed by the lower-cased path, so each lookup folds its argument
 * first; a number stays taken until Forget frees it.
 */
#include "touchpadctl/interface_names.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace touchpadctl {
namespace {

std::string Folded(std::string id) {
  std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::tolower(c); });
  return id;
}

}  // namespace

InterfaceNames::InterfaceNames(std::vector<std::string> present) {
  for (std::string& id : present) id = Folded(std::move(id));
  std::sort(present.begin(), present.end());
  present.erase(std::unique(present.begin(), present.end()), present.end());
  // The size is read before the insertion, so the numbers run 0, 1, 2.
  for (const std::string& id : present) numbers_.emplace(id, static_cast<int>(numbers_.size()));
}

std::string InterfaceNames::NameOf(const std::string& id) {
  const std::string key = Folded(id);
  if (const auto known = numbers_.find(key); known != numbers_.end()) return "touchpad" + std::to_string(known->second);
  // Finds the lowest gap: with 0 and 2 in use, the newcomer gets 1.
  std::set<int> taken;
  for (const auto& entry : numbers_) taken.insert(entry.second);
  int number = 0;
  while (taken.contains(number)) ++number;
  numbers_.emplace(key, number);
  return "touchpad" + std::to_string(number);
}

void InterfaceNames::Forget(const std::string& id) { numbers_.erase(Folded(id)); }

}  // namespace touchpadctl
