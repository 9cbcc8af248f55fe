/*
 * Turns the writable settings into key=value text and back. FormatStateFile writes the keys in the
 * order of kWritableNames; ParseStateFile takes them in any order and uses a key's position in
 * that array as the index of its value. The parser stops at the first fault and returns settings
 * only after the last check, so a caller never gets a partly filled set.
 */
#include "emulator/state_file.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace touchpad_emulator {
namespace {

constexpr std::string_view kFormatLine = "format=1";
constexpr std::string_view kEndLine = "end";

// The views point into the given text and must not outlive it. Blank lines and comments are
// dropped here, so they may stand before the format line or after the end line.
std::vector<std::string_view> MeaningfulLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() != '#') lines.push_back(line);
  }
  return lines;
}

std::optional<int32_t> ParseInt32(std::string_view text) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops without an error at the first character that does not fit, so "12x" is caught
  // by the end pointer, and 2147483648 by the error code.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

StateFileParse Refuse(std::string error) { return {std::nullopt, std::move(error)}; }

}  // namespace

std::string FormatStateFile(const WritableSettings& settings) {
  std::string text = "# Touchpad settings of orvane-touchpad-emulator, replaced whole on every accepted write.\n";
  text += std::string(kFormatLine) + "\n";
  for (size_t i = 0; i < kWritableCount; ++i) {
    text += std::string(kWritableNames[i]) + "=" + std::to_string(settings[i]) + "\n";
  }
  text += std::string(kEndLine) + "\n";
  return text;
}

StateFileParse ParseStateFile(std::string_view text) {
  if (text.size() > kMaxStateFileSize) return Refuse("file too large");
  const auto lines = MeaningfulLines(text);
  if (lines.empty() || lines.front() != kFormatLine) return Refuse("missing or unknown format line");
  if (lines.back() != kEndLine) return Refuse("incomplete file (no end line)");

  WritableSettings settings{};
  std::array<bool, kWritableCount> seen{};
  // Leaves out the two marker lines. One line cannot equal both markers, so at least two lines are
  // present here.
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return Refuse("line without '='");
    const auto key = line.substr(0, equals);
    const auto at = std::ranges::find(kWritableNames, key);
    if (at == kWritableNames.end()) return Refuse("unknown key " + std::string(key));
    const auto index = static_cast<size_t>(at - kWritableNames.begin());
    if (seen[index]) return Refuse("repeated key " + std::string(key));
    const auto value = ParseInt32(line.substr(equals + 1));
    if (!value) return Refuse("bad value for " + std::string(key));
    settings[index] = *value;
    seen[index] = true;
  }
  // Without this check an absent key could pass as the 0 that the settings were initialised with.
  if (!std::ranges::all_of(seen, [](bool s) { return s; })) return Refuse("missing values");
  if (!IsAcceptable(settings)) return Refuse("values out of range");
  return {settings, {}};
}

}  // namespace touchpad_emulator
