#pragma once

#include <map>
#include <string>
#include <vector>

namespace touchpadctl {

// Short stable names ("touchpad0", "touchpad1"...) for interfaces a system
// identifies only by long paths: those present at the start numbered in the
// paths' order, whatever order the system lists them in; one that arrives
// later takes the lowest number free. Paths compare ignoring case, as
// Windows compares them.
class InterfaceNames {
 public:
  explicit InterfaceNames(std::vector<std::string> present);

  // Its name, given now when it has none.
  std::string NameOf(const std::string& id);
  // Gone: its number is free again.
  void Forget(const std::string& id);

 private:
  std::map<std::string, int> numbers_;  // by the lower-case path
};

}  // namespace touchpadctl
