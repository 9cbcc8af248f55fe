/*
 * Turns one line of control text into the otd_control block that the driver takes.
 * ParseControlText leads: RawNtStatus first looks for a hex status at the end of a "fail" line and
 * puts an errno name in its place, and NoFault then refuses a status that is no fault. The
 * emulator's own parser judges the grammar after that, and SlotOf, VerbCode and NtStatusForErrno
 * translate its result into driver codes. Nothing is kept between calls.
 */
#include "testdriver/tool/control_text.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string>

#include "emulator/control_command.h"
#include "testdriver/answer_core.h"

namespace orvane_testdriver {
namespace {

using touchpad_emulator::CommandRule;
using touchpad_emulator::ControlRequest;
using Verb = ControlRequest::Verb;

// A rule without a command covers any command. The switch has no default label, so a compiler that
// checks enum switches can point out a new command without a slot.
uint32_t SlotOf(const std::optional<touchpad_protocol::Command>& command) {
  if (!command) return OTD_ANY_COMMAND;
  switch (*command) {
    case touchpad_protocol::Command::SetUserData:
      return OTD_SLOT_SET;
    case touchpad_protocol::Command::GetUserData:
      return OTD_SLOT_GET;
    case touchpad_protocol::Command::DeviceCommand:
      return OTD_SLOT_DEVICE;
    case touchpad_protocol::Command::GetUIDefaults:
      return OTD_SLOT_DEFAULTS;
    case touchpad_protocol::Command::GetUISupportFunction:
      return OTD_SLOT_FUNCTIONS;
  }
  return OTD_ANY_COMMAND;
}

// Status has no driver code and gives 0. ParseControlText returns before this call when the verb
// is Status, so that 0 is not put in a control.
uint32_t VerbCode(Verb verb) {
  switch (verb) {
    case Verb::Unplug:
      return OTD_VERB_UNPLUG;
    case Verb::Replug:
      return OTD_VERB_REPLUG;
    case Verb::FailOpen:
      return OTD_VERB_FAIL_OPEN;
    case Verb::AllowOpen:
      return OTD_VERB_ALLOW_OPEN;
    case Verb::AddRule:
      return OTD_VERB_ADD_RULE;
    case Verb::ClearRules:
      return OTD_VERB_CLEAR_RULES;
    case Verb::LockBios:
      return OTD_VERB_LOCK_BIOS;
    case Verb::UnlockBios:
      return OTD_VERB_UNLOCK_BIOS;
    case Verb::TouchpadOff:
      return OTD_VERB_TOUCHPAD_OFF;
    case Verb::TouchpadOn:
      return OTD_VERB_TOUCHPAD_ON;
    case Verb::Status:
      break;
  }
  return 0;
}

// "fail <command> 0x…": an NTSTATUS given as is, for faults no errno names
// (a warning status that still hands back data, say).
std::optional<uint32_t> RawNtStatus(std::string_view line, std::string& rest) {
  // For "fail get 0x80000005" the match is at 8, hex is "80000005" and rest becomes "fail get
  // EIO".
  const size_t at = line.rfind(" 0x");
  if (!line.starts_with("fail ") || at == std::string_view::npos) return std::nullopt;
  const std::string_view hex = line.substr(at + 3);
  uint32_t status = 0;
  const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), status, 16);
  // from_chars stops at the first character that is no hex digit and reports a value over 32 bits,
  // so the whole tail must be consumed. Otherwise the line goes to the emulator's parser
  // unchanged.
  if (error != std::errc() || end != hex.data() + hex.size() || hex.empty()) return std::nullopt;
  // EIO only fills the place of the status so that the emulator's parser can check the rest of the
  // line. The raw status takes precedence over it later.
  rest = std::string(line.substr(0, at)) + " EIO";
  return status;
}

// The status word of a "fail" line, when it names no fault at all: 0, or an
// NTSTATUS of success or information such as STATUS_PENDING.
std::optional<std::string> NoFault(std::string_view line, std::optional<uint32_t> raw) {
  if (!line.starts_with("fail ")) return std::nullopt;
  if (raw && !otd_is_fault_status(*raw)) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", static_cast<unsigned>(*raw));
    return std::string("fail: ") + text +
           " is not a fault: the driver fails a request only with an error (0xC…) or a warning (0x8…) status; "
           "a success or pending status would end it as answered, or leave it pending for ever";
  }
  // Catches a decimal zero as in "fail get 0". "0x0" has been parsed as a raw status and is
  // handled above.
  if (!raw && line.ends_with(" 0"))
    return std::string(
        "fail: 0 is success, not a fault: give an errno name or number, or an error (0xC…) or "
        "warning (0x8…) NTSTATUS");
  return std::nullopt;
}

}  // namespace

// Errnos without a case, EIO among them, end as a general device error, so each errno gets some
// failing status.
uint32_t NtStatusForErrno(int err) {
  switch (err) {
    case EPERM:
    case EACCES:
      return OTD_STATUS_ACCESS_DENIED;
    case ENOENT:
    case ENXIO:
    case ENODEV:
      return 0xC000000Eu;  // STATUS_NO_SUCH_DEVICE
    case EAGAIN:
    case EBUSY:
      return 0x80000011u;  // STATUS_DEVICE_BUSY
    case ENOMEM:
      return 0xC000009Au;  // STATUS_INSUFFICIENT_RESOURCES
    case EINVAL:
      return OTD_STATUS_INVALID_PARAMETER;
    case ENOTTY:
      return OTD_STATUS_INVALID_DEVICE_REQUEST;
    case ETIMEDOUT:
      return 0xC00000B5u;  // STATUS_IO_TIMEOUT
    case ENOTSUP:
      return 0xC00000BBu;  // STATUS_NOT_SUPPORTED
    default:
      return 0xC0000185u;  // STATUS_IO_DEVICE_ERROR
  }
}

// The result has one of three shapes: a control, status set to true, or neither of them with the
// reason in error.
ControlText ParseControlText(std::string_view line) {
  std::string rewritten;
  const auto raw = RawNtStatus(line, rewritten);
  // Must come before the parser: with the status rewritten to EIO, a success status would parse as
  // a proper fault and reach the driver.
  if (auto refusal = NoFault(line, raw)) return {std::nullopt, false, std::move(*refusal)};
  // The view points into rewritten, which therefore has to stay alive and unchanged during the
  // parse.
  const auto parse = touchpad_emulator::ParseControlLine(raw ? std::string_view(rewritten) : line);
  if (!parse.request) return {std::nullopt, false, parse.error};
  const ControlRequest& request = *parse.request;
  if (request.verb == Verb::Status) return {std::nullopt, true, {}};
  // Zeroed first, so the fields that a verb or action doesn't use go to the driver as 0.
  otd_control control{};
  control.verb = VerbCode(request.verb);
  if (request.verb == Verb::AddRule) {
    const CommandRule& rule = request.rule;
    control.command = SlotOf(rule.command);
    switch (rule.action) {
      case CommandRule::Action::Fail:
        control.action = OTD_RULE_FAIL;
        control.status = raw ? *raw : NtStatusForErrno(rule.err);
        break;
      case CommandRule::Action::Delay:
        // A delay of exactly the limit is accepted. A longer one is refused here, before anything
        // is sent, and not shortened.
        if (rule.delayMs > OTD_LONGEST_DELAY_MS)
          return {std::nullopt, false,
                  "delay: at most " + std::to_string(OTD_LONGEST_DELAY_MS) +
                      " ms in the test driver (use hang for longer)"};
        control.action = OTD_RULE_DELAY;
        control.delay_ms = rule.delayMs;
        break;
      case CommandRule::Action::Hang:
        control.action = OTD_RULE_HANG;
        break;
    }
  }
  return {control, false, {}};
}

}  // namespace orvane_testdriver
