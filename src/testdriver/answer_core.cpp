/*
 * Answers touchpad I/O controls from one global touchpad, with rules that make chosen requests
 * fail, wait or hang. otd_receive counts a request, then follows a rule or passes it to
 * otd_answer_now; the outcome tells the caller whether to complete, delay or hold it, and the
 * caller reports held and cancelled requests back through the note functions. otd_reset loads the
 * factory values and clears the rest, otd_apply_control changes rules and states, and
 * otd_read_status copies them out. Nothing here takes a lock, so the caller must keep calls from
 * overlapping.
 */
#include "testdriver/answer_core.h"

#include <algorithm>
#include <array>
#include <span>

#include "emulator/device_model.h"
#include "protocol/driver_answer.h"
#include "protocol/touchpad_values.h"
#include "protocol/transport_frame.h"
#include "protocol/write_rule.h"

// No std::vector, no exceptions: this file is linked into the kernel-mode
// driver, so it uses only the header-only parts of the emulator and the
// protocol library, and their allocation-free functions.
namespace {

using touchpad_protocol::Command;
using touchpad_protocol::kWriteRequestSize;

// OTD_RULE_NONE marks an empty slot. The status matters to OTD_RULE_FAIL alone and the delay to
// OTD_RULE_DELAY alone.
struct Rule {
  uint32_t action = OTD_RULE_NONE;
  uint32_t status = 0;
  uint32_t delayMs = 0;
};

// The whole state in one object, so that assigning {} brings back the defaults: plugged in, opens
// allowed, no rules, counts at zero.
struct TestTouchpad {
  touchpad_emulator::DeviceModel model;
  std::array<Rule, OTD_SLOT_COUNT> rules{};
  std::array<uint32_t, OTD_SLOT_COUNT> requests{};
  std::array<uint8_t, OTD_HISTORY_LENGTH> history{};
  uint32_t received = 0;
  uint32_t pending = 0;
  uint32_t cancelled = 0;
  bool plugged = true;
  bool failOpen = false;
};

// With constinit the compiler rejects an initializer that would have to run at load time, so the
// object is ready before any code runs.
constinit TestTouchpad touchpad;

// Gives the index used for both rules and counts. A request too malformed to name a command still
// gets a slot, so it is counted and can meet a rule.
uint32_t SlotOf(std::span<const uint8_t> input) {
  const auto command = touchpad_protocol::CommandOf(input);
  if (!command) return OTD_SLOT_UNKNOWN;
  switch (*command) {
    case Command::SetUserData:
      return OTD_SLOT_SET;
    case Command::GetUserData:
      return OTD_SLOT_GET;
    case Command::DeviceCommand:
      return OTD_SLOT_DEVICE;
    case Command::GetUIDefaults:
      return OTD_SLOT_DEFAULTS;
    case Command::GetUISupportFunction:
      return OTD_SLOT_FUNCTIONS;
  }
  return OTD_SLOT_UNKNOWN;
}

// The rule for a command: its own, else the one for any command (which is
// also the slot of a request naming no command).
const Rule* RuleFor(uint32_t slot) {
  if (touchpad.rules[slot].action != OTD_RULE_NONE) return &touchpad.rules[slot];
  if (touchpad.rules[OTD_ANY_COMMAND].action != OTD_RULE_NONE) return &touchpad.rules[OTD_ANY_COMMAND];
  return nullptr;
}

// `information` is the number of bytes handed back; failures leave it at 0.
otd_outcome Complete(uint32_t status, uint32_t information = 0) { return {OTD_COMPLETE, status, information, 0}; }

// A warning status still hands the caller the answer's bytes: a fault of a
// real driver the application must survive.
bool IsWarning(uint32_t status) { return (status & 0xC0000000u) == 0x80000000u; }

}  // namespace

extern "C" {

void otd_default_factory(otd_factory* factory) {
  *factory = {};
  std::copy(touchpad_protocol::kFactoryValues.begin(), touchpad_protocol::kFactoryValues.end(), factory->values);
  factory->tp_ui_support_function = touchpad_protocol::kFactoryFeatureMasks.tpUISupportFunction;
  factory->ps_ui_support_function = touchpad_protocol::kFactoryFeatureMasks.psUISupportFunction;
}

void otd_reset(const otd_factory* factory) {
  // Comes first, since it would wipe the factory values filled in below. The current values are
  // then derived from those, so that order matters too.
  touchpad = {};
  std::copy(std::begin(factory->values), std::end(factory->values), touchpad.model.factory.begin());
  touchpad.model.current = touchpad_emulator::WritableFrom(touchpad.model.factory);
  touchpad.model.tpUISupportFunction = factory->tp_ui_support_function;
  touchpad.model.psUISupportFunction = factory->ps_ui_support_function;
  // A zero here starts the touchpad locked. The lock verbs later change only this flag, not the
  // factory value.
  touchpad.model.biosAllowsEdits = factory->values[touchpad_protocol::kBiosTpStatus] != 0;
}

otd_outcome otd_answer_now(uint32_t code, uint8_t* buffer, uint32_t inputLength, uint32_t outputLength) {
  if (code != touchpad_protocol::kTouchpadControlCode) return Complete(OTD_STATUS_INVALID_DEVICE_REQUEST);
  // Tested before the buffer is touched. A null buffer is accepted only when both lengths are 0.
  if (outputLength > touchpad_protocol::kMaxFramePayload || (!buffer && (inputLength || outputLength)))
    return Complete(OTD_STATUS_INVALID_PARAMETER);
  // Input and output share the buffer: keep what the answer reads of the
  // input, then start the output from zeros as the emulator does.
  std::array<uint8_t, kWriteRequestSize> input{};
  const size_t kept = std::min<size_t>(inputLength, input.size());
  if (kept) std::copy_n(buffer, kept, input.begin());
  if (outputLength) std::fill_n(buffer, outputLength, uint8_t{0});
  // Spans just the bytes that were sent, so a short request stays short and is not taken for one
  // padded with zeros.
  const std::span<const uint8_t> in(input.data(), kept);
  const std::span<uint8_t> out(buffer, outputLength);
  // A snapshot of the model for this one request; a write reaches the model only after the checks
  // below.
  const touchpad_protocol::DriverValues values{
      touchpad_emulator::CurrentValues(touchpad.model),
      touchpad_emulator::DefaultValues(touchpad.model),
      {touchpad.model.tpUISupportFunction, touchpad.model.psUISupportFunction}};
  const auto answer = touchpad_protocol::AnswerIoControl(values, code, in, out);
  if (answer.status != touchpad_protocol::AnswerStatus::Answered) return Complete(OTD_STATUS_INVALID_PARAMETER);
  // The answer only carries the decoded write. Its constant and values are checked before the
  // lock, so a bad write gives INVALID_PARAMETER even while the BIOS lock is on, and a good one
  // gives ACCESS_DENIED.
  if (answer.written) {
    const auto& settings = *answer.written;
    if (!touchpad_protocol::CarriesWriteConstant(in) || !touchpad_protocol::IsSettable(settings))
      return Complete(OTD_STATUS_INVALID_PARAMETER);
    if (!touchpad.model.biosAllowsEdits) return Complete(OTD_STATUS_ACCESS_DENIED);
    touchpad.model.current = settings;
  }
  return Complete(OTD_STATUS_SUCCESS, outputLength);
}

// Counts and records a request before anything can refuse it, so those sent while unplugged or
// under a rule show in the status too. otd_answer_now does no counting, so finishing a delayed
// request through it does not count that request twice.
otd_outcome otd_receive(uint32_t code, uint8_t* buffer, uint32_t inputLength, uint32_t outputLength) {
  const std::span<const uint8_t> input(buffer, buffer ? inputLength : 0);
  const uint32_t slot = SlotOf(input);
  ++touchpad.requests[slot];
  // A ring: `received` picks the place and then grows. With a length of 8, the eleventh request
  // would go to index 10 % 8 = 2, over the oldest entry.
  touchpad.history[touchpad.received++ % OTD_HISTORY_LENGTH] = static_cast<uint8_t>(slot);
  // Being unplugged goes before every rule, even one that would hang.
  if (!touchpad.plugged) return Complete(OTD_STATUS_DEVICE_NOT_CONNECTED);
  if (const Rule* rule = RuleFor(slot)) {
    switch (rule->action) {
      case OTD_RULE_HANG:
        return {OTD_HOLD, 0, 0, 0};
      case OTD_RULE_DELAY:
        return {OTD_DELAY, 0, 0, rule->delayMs};
      case OTD_RULE_FAIL:
        // 0x80000005 has the top bits 10 and is a warning, so the request is carried out, a write
        // included, and only a successful status is replaced; a request that fails by itself keeps
        // its own status. 0xC0000001 has the top bits 11 and goes to the plain failure below,
        // which leaves buffer and settings alone.
        if (IsWarning(rule->status)) {
          otd_outcome answered = otd_answer_now(code, buffer, inputLength, outputLength);
          if (answered.status == OTD_STATUS_SUCCESS) answered.status = rule->status;
          return answered;
        }
        return Complete(rule->status);
      default:
        break;
    }
  }
  return otd_answer_now(code, buffer, inputLength, outputLength);
}

int otd_open_allowed(void) { return touchpad.plugged && !touchpad.failOpen; }

uint32_t otd_apply_control(const otd_control* control) {
  switch (control->verb) {
    case OTD_VERB_UNPLUG:
      touchpad.plugged = false;
      // Opens work again after a replug, even if they were being refused before.
      touchpad.failOpen = false;
      return OTD_STATUS_SUCCESS;
    case OTD_VERB_REPLUG:
      touchpad.plugged = true;
      return OTD_STATUS_SUCCESS;
    case OTD_VERB_FAIL_OPEN:
    case OTD_VERB_ALLOW_OPEN:
      if (!touchpad.plugged) return OTD_STATUS_DEVICE_NOT_CONNECTED;
      touchpad.failOpen = control->verb == OTD_VERB_FAIL_OPEN;
      return OTD_STATUS_SUCCESS;
    case OTD_VERB_ADD_RULE:
      // The command becomes an array index below, so its range must be checked first.
      // OTD_RULE_NONE is turned away because it would silently empty the slot.
      if (control->command >= OTD_SLOT_COUNT || control->action == OTD_RULE_NONE || control->action > OTD_RULE_HANG)
        return OTD_STATUS_INVALID_PARAMETER;
      // A success or informational status (STATUS_PENDING among them) would
      // end the request as answered, or pending without being marked so.
      if (control->action == OTD_RULE_FAIL && !otd_is_fault_status(control->status))
        return OTD_STATUS_INVALID_PARAMETER;
      if (control->action == OTD_RULE_DELAY && control->delay_ms > OTD_LONGEST_DELAY_MS)
        return OTD_STATUS_INVALID_PARAMETER;
      // A slot holds one rule, so a new rule for a command replaces the old one.
      touchpad.rules[control->command] = {control->action, control->status, control->delay_ms};
      return OTD_STATUS_SUCCESS;
    case OTD_VERB_CLEAR_RULES:
      touchpad.rules = {};
      return OTD_STATUS_SUCCESS;
    case OTD_VERB_LOCK_BIOS:
    case OTD_VERB_UNLOCK_BIOS:
      touchpad.model.biosAllowsEdits = control->verb == OTD_VERB_UNLOCK_BIOS;
      return OTD_STATUS_SUCCESS;
    case OTD_VERB_TOUCHPAD_OFF:
    case OTD_VERB_TOUCHPAD_ON:
      // Changes the stored value directly, so it works under the BIOS lock and leaves no trace in
      // the request counts.
      touchpad.model.current[touchpad_protocol::kWrittenTPOnOff] = control->verb == OTD_VERB_TOUCHPAD_ON ? 1 : 0;
      return OTD_STATUS_SUCCESS;
    default:
      return OTD_STATUS_INVALID_PARAMETER;
  }
}

int otd_plugged(void) { return touchpad.plugged; }

void otd_note_held(int change) {
  // `change` may be negative, so the sum is made in signed arithmetic: 3 held and a change of -1
  // give 2.
  touchpad.pending = static_cast<uint32_t>(static_cast<int>(touchpad.pending) + change);
}

void otd_note_cancelled(void) { ++touchpad.cancelled; }

void otd_read_status(otd_status* status) {
  *status = {};
  const auto current = touchpad_emulator::CurrentValues(touchpad.model);
  const auto defaults = touchpad_emulator::DefaultValues(touchpad.model);
  std::copy(current.begin(), current.end(), status->current);
  std::copy(defaults.begin(), defaults.end(), status->defaults);
  std::copy(touchpad.requests.begin(), touchpad.requests.end(), status->requests);
  status->pending = touchpad.pending;
  status->cancelled = touchpad.cancelled;
  status->plugged = touchpad.plugged;
  status->fail_open = touchpad.failOpen;
  status->bios_allows_edits = touchpad.model.biosAllowsEdits;
  // Needed to read the history: once it is above 0, the newest entry is at (received - 1) %
  // OTD_HISTORY_LENGTH.
  status->received = touchpad.received;
  std::copy(touchpad.history.begin(), touchpad.history.end(), status->history);
  status->rules = 0;
  // Each comparison adds 1 or 0, which gives the number of slots in use.
  for (const Rule& rule : touchpad.rules) status->rules += rule.action != OTD_RULE_NONE;
}

}  // extern "C"
