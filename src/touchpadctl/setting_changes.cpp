/*
 * Turns names and values given as text into changes in the driver's units, and applies them to the
 * data a touchpad holds. Checking has two stages. Parsing judges each value alone, without a
 * device, and applying then judges margins against their opposites, which needs the values already
 * held. Both stages throw a Usage CommandFailure, so a caller gets either a complete result or
 * none.
 */
#include "touchpadctl/setting_changes.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "touchpadctl/exit_status.h"
#include "touchpadctl/text_format.h"
#include "touchpadctl/translations.h"

namespace touchpadctl {
namespace {

using OrvaneTouchpad::UserData;

std::optional<int32_t> WholeNumber(std::string_view text) {
  int32_t value = 0;
  // Demanding a digit first shuts out "-5", which from_chars would accept. Callers rely on this
  // and check no lower bound for margins.
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text, so "12x" fails. One too large for 32 bits fails through
  // the error code.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "12.5%" -> 1250: whole percent and up to two decimals, which is exactly
// what ten-thousandths can hold.
std::optional<int32_t> PercentInUnits(std::string_view text) {
  if (!text.ends_with('%')) return std::nullopt;
  text.remove_suffix(1);
  const size_t point = text.find('.');
  // With no point in the text the position is npos, and this takes all of it.
  const auto whole = WholeNumber(text.substr(0, point));
  // The cap also keeps the multiplication below from overflowing. "100.5%" still passes here, and
  // the limit on margins is the caller's to apply.
  if (!whole || *whole > 100) return std::nullopt;
  int32_t hundredths = 0;
  if (point != std::string_view::npos) {
    const std::string_view decimals = text.substr(point + 1);
    const auto parsed = WholeNumber(decimals);
    // "12.%" fails because nothing follows the point, and "12.345%" because a third decimal would
    // be finer than one unit.
    if (!parsed || decimals.size() > 2) return std::nullopt;
    // One digit means tenths: "12.5%" adds 50 to 1200, while "12.05%" adds 5.
    hundredths = decimals.size() == 1 ? *parsed * 10 : *parsed;
  }
  return *whole * 100 + hundredths;
}

std::optional<bool> SwitchState(std::string_view text) {
  for (std::string_view on : {"on", "1", "true", "yes"}) {
    if (SameIgnoringCase(text, on)) return true;
  }
  for (std::string_view off : {"off", "0", "false", "no"}) {
    if (SameIgnoringCase(text, off)) return false;
  }
  return std::nullopt;
}

std::string SettingNames() {
  std::string names;
  for (const Setting& setting : Settings()) {
    if (!names.empty()) names += ", ";
    names += setting.name;
  }
  return names;
}

std::string RangeText(const Setting& setting) {
  switch (setting.kind) {
    case SettingKind::Switch:
      return _("on or off");
    case SettingKind::Level:
      return Format(_("a level from %1 to %2"), kLowestLevel, kHighestLevel);
    case SettingKind::Margin:
      return Format(_("a margin from 0 to %1, or from 0%% to %2%%"), kMostMarginsPerAxis,
                    kMostMarginsPerAxis * 100 / kMarginScale);
  }
  return {};
}

}  // namespace

std::optional<int32_t> ParseSettingValue(SettingKind kind, std::string_view text) {
  switch (kind) {
    case SettingKind::Switch:
      // The condition tests whether the word was understood, not which state it names, so "off"
      // gives 0 and not a failure.
      if (const auto state = SwitchState(text)) return *state ? 1 : 0;
      return std::nullopt;
    case SettingKind::Level:
      if (const auto level = WholeNumber(text); level && *level >= kLowestLevel && *level <= kHighestLevel) {
        // The range is checked on the shown scale, before conversion: level 1 is stored as 0 and
        // level 5 as 4.
        return touchpad_protocol::StoredLevel(*level);
      }
      return std::nullopt;
    case SettingKind::Margin: {
      const auto units = text.ends_with('%') ? PercentInUnits(text) : WholeNumber(text);
      if (units && *units <= kMostMarginsPerAxis) return units;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::vector<SettingChange> ParseSettingPairs(std::span<const SettingPair> pairs) {
  std::vector<SettingChange> changes;
  for (const auto& [name, text] : pairs) {
    const Setting* setting = FindSetting(name);
    if (!setting) {
      throw CommandFailure(ExitStatus::Usage,
                           Format(_("unknown setting \"%1\"; the settings are %2"), name, SettingNames()));
    }
    // Compares table entries, not the names as typed, so a setting given once by each of its two
    // names is still a repeat.
    const bool repeated = std::any_of(changes.begin(), changes.end(),
                                      [&](const SettingChange& change) { return change.setting == setting; });
    if (repeated) throw CommandFailure(ExitStatus::Usage, Format(_("%1 is given twice"), setting->name));
    const auto value = ParseSettingValue(setting->kind, text);
    if (!value) {
      throw CommandFailure(ExitStatus::Usage,
                           Format(_("%1 takes %2, not \"%3\""), setting->name, RangeText(*setting), text));
    }
    changes.push_back({setting, *value});
  }
  return changes;
}

std::vector<SettingChange> ParseSettingChanges(std::span<const std::string> arguments) {
  if (arguments.empty()) throw CommandFailure(ExitStatus::Usage, _("set needs at least one NAME VALUE pair"));
  std::vector<SettingPair> pairs;
  // Steps by name and value. With an odd count the last name lacks its value: a known one is
  // reported here, and an unknown one goes on with an empty value, so that the message is about
  // the name.
  for (size_t i = 0; i < arguments.size(); i += 2) {
    if (i + 1 == arguments.size()) {
      const Setting* setting = FindSetting(arguments[i]);
      if (setting) throw CommandFailure(ExitStatus::Usage, Format(_("no value given for %1"), setting->name));
    }
    pairs.push_back({arguments[i], i + 1 < arguments.size() ? arguments[i + 1] : std::string()});
  }
  return ParseSettingPairs(pairs);
}

// Works on its own copy, so the caller's data stays as it was when this throws.
UserData ApplySettingChanges(UserData current, std::span<const SettingChange> changes) {
  // All changes go in before any is checked, so two opposite margins changed together are judged
  // by their new values. Swapping 8000 and 500 would otherwise fail halfway, at 8000 beside 8000.
  for (const SettingChange& change : changes) Assign(*change.setting, current, change.value);
  for (const SettingChange& change : changes) {
    const Setting* opposite = OppositeMargin(*change.setting);
    // Only margins that are being changed are checked. A pair the touchpad already holds out of
    // range does not block a change to another setting.
    if (!opposite) continue;
    const int32_t other = ValueOf(*opposite, current);
    // The touchpad may hold anything: widened, so no sum overflows, and a
    // negative margin it holds counts as none.
    if (int64_t{change.value} + std::max(other, 0) <= kMostMarginsPerAxis) continue;
    throw CommandFailure(
        ExitStatus::Usage,
        Format(_("%1 %2 and %3 %4 leave the SmartArea less than a tenth of the pad (together at most %5)"),
               change.setting->name, change.value, opposite->name, other, kMostMarginsPerAxis));
  }
  return current;
}

}  // namespace touchpadctl
