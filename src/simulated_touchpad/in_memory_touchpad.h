#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "platform/async_operation.h"
#include "platform/buffer.h"
#include "platform/custom_device.h"
#include "platform/failure.h"
#include "protocol/driver_answer.h"
#include "simulated_touchpad/in_memory_device_registry.h"

namespace platform::simulated {

// A touchpad driver in memory: the touchpad `--simulated-touchpad` shows, and
// the tests' stand-in for the driver. It answers the touchpad's I/O
// control as the emulator does, through the protocol's answering core, but
// stores any well-formed write (the emulator refuses values out of range and
// writes under a BIOS lock); failures, holds and the record of requests are
// its own test controls. Every request is recorded with a copy of its input
// bytes. Answers complete on the thread that sends or releases them;
// continuations reach the UI thread through their dispatcher as always.
//
//   auto registry = std::make_shared<InMemoryDeviceRegistry>();
//   auto touchpad = std::make_shared<InMemoryTouchpad>();
//   registry->Add("touchpad-id", touchpad);
//   platform::SetCustomDeviceBackend(registry);
//   touchpad->SetSetting(InMemoryTouchpad::kPalmLevel, 3);
//   touchpad->HoldAnswers(true);   // ...then ReleaseAnswers() later
class InMemoryTouchpad : public InMemoryDevice, public std::enable_shared_from_this<InMemoryTouchpad> {
 public:
  static constexpr uint32_t kControlCode = touchpad_protocol::kTouchpadControlCode;
  static constexpr uint8_t kSetUserData = static_cast<uint8_t>(touchpad_protocol::Command::SetUserData);
  static constexpr uint8_t kGetUserData = static_cast<uint8_t>(touchpad_protocol::Command::GetUserData);
  static constexpr uint8_t kDeviceCommand = static_cast<uint8_t>(touchpad_protocol::Command::DeviceCommand);
  static constexpr uint8_t kGetUIDefaults = static_cast<uint8_t>(touchpad_protocol::Command::GetUIDefaults);
  static constexpr uint8_t kGetUISupportFunction =
      static_cast<uint8_t>(touchpad_protocol::Command::GetUISupportFunction);

  // The driver's eighteen per-user values in its answer order, and their
  // indices (kPalmLevel, kBiosTpStatus, kTPOnOff...).
  static constexpr size_t kValueCount = touchpad_protocol::kUserValueCount;
  using Values = touchpad_protocol::UserValues;
  using enum touchpad_protocol::ValueIndex;

  struct Request {
    uint32_t controlCode = 0;
    std::vector<uint8_t> bytes;  // the input buffer's first Length bytes, as sent
    bool sameBuffer = false;     // input and output were one buffer
    uint8_t Command() const { return bytes.size() > 1 ? bytes[1] : 0; }
  };

  void SetSettings(const Values& values);
  void SetSetting(size_t index, int32_t value);
  Values Settings() const;
  void SetDefaults(const Values& values);
  Values Defaults() const;
  void SetUIFunctions(uint32_t tpSupport, uint32_t psSupport);

  // nullopt lets opens (or I/O controls) succeed again.
  void FailOpen(std::optional<int32_t> code = failure::kDeviceNotFound);
  // Fails only the open with this number, counting from 1 (see OpenCount).
  void FailOpenNumber(size_t number, int32_t code = failure::kDeviceNotFound);
  // Requests are still recorded; their answers fail with `code`.
  void FailIOControl(std::optional<int32_t> code = failure::kGeneric);

  // Only answers to `command` fail; nullopt takes the rule away.
  void FailCommand(uint8_t command, std::optional<int32_t> code = failure::kGeneric);
  // While holding, answers wait until released, in the order they came.
  void HoldAnswers(bool hold);
  // Holds only the answers to `command`, as a driver that hangs on one command.
  void HoldCommand(uint8_t command, bool hold);
  size_t HeldAnswerCount() const;
  bool ReleaseNextAnswer();
  bool ReleaseAnswer(uint8_t command);  // the oldest held answer to `command`
  size_t ReleaseAnswers();              // all of them, oldest first

  size_t OpenCount() const;
  std::vector<Request> Requests() const;
  void ClearRequests();
  // Off: requests are no longer kept (for long benchmark runs).
  void RecordRequests(bool record);

  AsyncOperation<std::shared_ptr<CustomDevice>> Open() override;

 private:
  class Handle;
  struct PendingAnswer {
    uint32_t controlCode;
    uint8_t command;
    std::vector<uint8_t> input;  // as much of the request as the driver reads
    std::shared_ptr<Buffer> output;
    std::optional<int32_t> failure;
    AsyncCompleter<uint32_t> completer;
  };

  AsyncOperation<uint32_t> Receive(const IOControlCode& code, const std::shared_ptr<Buffer>& input,
                                   const std::shared_ptr<Buffer>& output);
  void Answer(PendingAnswer& pending);
  std::optional<PendingAnswer> TakeHeld(const std::optional<uint8_t>& command);

  mutable std::mutex mutex_;
  touchpad_protocol::DriverValues driver_;
  std::optional<int32_t> openFailure_;
  std::map<size_t, int32_t> numberedOpenFailures_;
  std::optional<int32_t> ioControlFailure_;
  bool hold_ = false;
  std::map<uint8_t, int32_t> commandFailures_;
  std::set<uint8_t> heldCommands_;
  bool record_ = true;
  size_t openCount_ = 0;
  std::vector<Request> requests_;
  std::deque<PendingAnswer> held_;
};

}  // namespace platform::simulated
