#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace soak {

// "--name value" pairs; a lone "--name" maps to "". Unknown names are left
// to the program, which knows its own.
class CommandLine {
 public:
  CommandLine(int argc, char** argv);
  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  // The value as a number, `fallback` when absent; exits with a message when
  // it is not a number.
  uint64_t Number(const std::string& name, uint64_t fallback) const;
  double Decimal(const std::string& name, double fallback) const;
  // Prints `usage` and exits on "--help"; otherwise exits with a message
  // naming the first option not in `known`.
  void OnlyKnown(const char* usage, std::initializer_list<const char*> known) const;

 private:
  std::map<std::string, std::string> values_;
};

// A seed from the system, for runs that were not given one.
uint64_t FreshSeed();

}  // namespace soak
