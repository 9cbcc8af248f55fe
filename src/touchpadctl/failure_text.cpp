#include "touchpadctl/failure_text.h"

#include <glib.h>
#include <glib/gi18n.h>

#include <cstdio>

#include "platform/failure.h"

namespace touchpadctl {

std::string FailureText(FailedStep step, int32_t code) {
  namespace failure = platform::failure;
  const auto bits = static_cast<uint32_t>(code);
  std::string words;
  if (step == FailedStep::Open && code == failure::kDeviceNotFound)
    words = _("the touchpad is not there");
  else if (code == failure::kInvalidArgument)
    words = _("invalid argument");
  else if (failure::CategoryOf(code) == failure::Category::Errno)
    words = g_strerror(static_cast<int>(failure::NumberOf(code)));
  else
    words = _("failure");
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", bits);
  return words + " (" + hex + ")";
}

}  // namespace touchpadctl
