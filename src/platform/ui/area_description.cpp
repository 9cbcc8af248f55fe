/*
 * Fills a sentence's placeholders in a single pass from left to right. Text that was put in is
 * never scanned again.
 */
#include "platform/ui/area_description.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::ui {
namespace {
std::string Percent(double value, std::string_view separator) {
  // NaN and the infinities have no whole number that llround could give.
  if (!std::isfinite(value)) return "?";
  // Tenths as a whole number, so no float formatting depends on the locale.
  const long long tenths = std::llround(std::clamp(value, -1e6, 1e6) * 10);
  // The sign is handled apart because integer division drops it: -0.3 gives -3 tenths, and -3 / 10
  // is 0. With magnitude 3 the text becomes "-0,3" for a comma separator.
  const long long magnitude = tenths < 0 ? -tenths : tenths;
  std::string text = (tenths < 0 ? "-" : "") + std::to_string(magnitude / 10);
  // 15.04 rounds to 150 tenths and stays "15"; 15.25 rounds to 153 and gains the separator and
  // "3".
  if (magnitude % 10 != 0) text += std::string(separator) + std::to_string(magnitude % 10);
  return text;
}
}  // namespace

std::string DescribeArea(std::string_view sentence, const AreaPercentages& area, std::string_view decimalSeparator) {
  const std::pair<std::string_view, double> fields[] = {{"{acrossFrom}", area.acrossFrom},
                                                        {"{acrossTo}", area.acrossTo},
                                                        {"{downFrom}", area.downFrom},
                                                        {"{downTo}", area.downTo}};
  std::string out;
  for (size_t i = 0; i < sentence.size();) {
    bool replaced = false;
    for (const auto& [name, value] : fields) {
      // Near the end substr returns a shorter piece, which simply fails to match.
      if (sentence.substr(i, name.size()) == name) {
        out += Percent(value, decimalSeparator);
        i += name.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += sentence[i++];
  }
  return out;
}

}  // namespace platform::ui
