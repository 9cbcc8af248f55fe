/*
 * Parses a program's arguments into a map of options and reads them back as numbers; input it
 * refuses ends the process with a message on stderr and exit code 2.
 */
#include "command_line.h"

#include <cstdlib>
#include <iostream>
#include <random>

namespace soak {
namespace {
[[noreturn]] void Refuse(const std::string& text) {
  std::cerr << text << "\n";
  std::exit(2);
}
}  // namespace

CommandLine::CommandLine(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name.rfind("--", 0) != 0) Refuse("unexpected argument: " + name);
    // The next argument is taken as the value unless it starts with two dashes, so "--verbose
    // --seed 5" leaves --verbose without one and gives --seed 5.
    const bool hasValue = i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0;
    // An option given twice keeps its last value.
    values_[name] = hasValue ? argv[++i] : "";
  }
}

uint64_t CommandLine::Number(const std::string& name, uint64_t fallback) const {
  const auto at = values_.find(name);
  if (at == values_.end()) return fallback;
  try {
    size_t used = 0;
    // Base 0 reads 0x10 as 16 and 010 as 8; `used` then refuses trailing text, as in 12abc.
    const uint64_t value = std::stoull(at->second, &used, 0);
    if (used == at->second.size()) return value;
  } catch (const std::exception&) {
  }
  Refuse(name + " wants a whole number, not \"" + at->second + "\"");
}

double CommandLine::Decimal(const std::string& name, double fallback) const {
  const auto at = values_.find(name);
  if (at == values_.end()) return fallback;
  try {
    size_t used = 0;
    const double value = std::stod(at->second, &used);
    // The comparison also turns away NaN, which std::stod accepts.
    if (used == at->second.size() && value >= 0) return value;
  } catch (const std::exception&) {
  }
  Refuse(name + " wants a number, not \"" + at->second + "\"");
}

void CommandLine::OnlyKnown(const char* usage, std::initializer_list<const char*> known) const {
  // Comes before the check for unknown names, so help wins even beside a mistyped option.
  if (Has("--help")) {
    std::cout << usage;
    std::exit(0);
  }
  for (const auto& [name, value] : values_) {
    bool found = false;
    for (const char* k : known) found = found || name == k;
    if (!found) Refuse("unknown option " + name);
  }
}

uint64_t FreshSeed() {
  std::random_device device;
  return (uint64_t{device()} << 32) | device();
}

}  // namespace soak
