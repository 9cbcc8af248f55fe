/*
 * Puts failures into words: FailureText explains a device code, taking the failed step into
 * account, and FailureJson wraps an exit status and a message for scripts.
 */
#include "touchpadctl/failure_text.h"

#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/failure.h"
#include "touchpadctl/translations.h"

namespace touchpadctl {

std::string FailureText(FailedStep step, int32_t code) {
  namespace failure = platform::failure;
  // Unsigned for the hexadecimal form: -1 prints as 0xFFFFFFFF.
  const auto bits = static_cast<uint32_t>(code);
  // The exact codes are tested before the categories, so they get their own words. kDeviceNotFound
  // counts only for an open; after a request that code falls through to the later tests.
  std::string words;
  if (step == FailedStep::Open && code == failure::kDeviceNotFound)
    words = _("the touchpad is not there");
  else if (code == failure::kInvalidArgument)
    words = _("invalid argument");
  else if (failure::CategoryOf(code) == failure::Category::Errno)
    words = std::strerror(static_cast<int>(failure::NumberOf(code)));
  else if (failure::CategoryOf(code) == failure::Category::Windows)
    words = platform::FailureText(code);  // the system's words, in the user's language
  else
    words = _("failure");
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", bits);
  return words + " (" + hex + ")";
}

std::string FailureJson(ExitStatus status, const std::string& message) {
  // Stays for Success as well as Usage.
  const char* cause = "usage";
  switch (status) {
    case ExitStatus::Success:
    case ExitStatus::Usage:
      break;
    case ExitStatus::NoTouchpad:
      cause = "no_touchpad";
      break;
    case ExitStatus::Refused:
      cause = "refused";
      break;
    case ExitStatus::TimedOut:
      cause = "timed_out";
      break;
  }
  const nlohmann::ordered_json document = {
      {"error", {{"cause", cause}, {"exit_status", static_cast<int>(status)}, {"message", message}}}};
  // Replaces bytes that are not UTF-8, on which dump would otherwise throw.
  return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace touchpadctl
