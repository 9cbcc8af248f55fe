/*
 * Plays a touchpad driver over one set of in-memory values. Open hands out a Handle whose I/O
 * controls go to Receive, which records the request, settles whether it is to fail, and either
 * answers it or queues it; the release methods take queued requests out and finish them through
 * the same Answer. Values, rules and queue are shared under one non-recursive mutex, which is
 * given up before a completer runs so that a continuation may call back in. The object must be
 * owned by a shared_ptr, because Open calls shared_from_this.
 */
#include "simulated_touchpad/in_memory_touchpad.h"

#include <algorithm>
#include <utility>

#include "protocol/value_codec.h"

namespace platform::simulated {
namespace {

// As much of a request as the driver reads; a held answer keeps only this.
constexpr size_t kReadInputSize = touchpad_protocol::kWriteRequestSize;

}  // namespace

// Shares ownership of the touchpad, so an opened device stays usable after its other owners let
// go. All handles work on the same values, rules and queue.
class InMemoryTouchpad::Handle : public CustomDevice {
 public:
  explicit Handle(std::shared_ptr<InMemoryTouchpad> touchpad) : touchpad_(std::move(touchpad)) {}

  AsyncOperation<uint32_t> SendIOControlAsync(const IOControlCode& code, std::shared_ptr<Buffer> input,
                                              std::shared_ptr<Buffer> output) override {
    return touchpad_->Receive(code, input, output);
  }

 private:
  std::shared_ptr<InMemoryTouchpad> touchpad_;
};

void InMemoryTouchpad::SetSettings(const Values& values) {
  std::scoped_lock lock(mutex_);
  driver_.current = values;
}

void InMemoryTouchpad::SetSetting(size_t index, int32_t value) {
  std::scoped_lock lock(mutex_);
  driver_.current.at(index) = value;
}

InMemoryTouchpad::Values InMemoryTouchpad::Settings() const {
  std::scoped_lock lock(mutex_);
  return driver_.current;
}

void InMemoryTouchpad::SetDefaults(const Values& values) {
  std::scoped_lock lock(mutex_);
  driver_.defaults = values;
}

InMemoryTouchpad::Values InMemoryTouchpad::Defaults() const {
  std::scoped_lock lock(mutex_);
  return driver_.defaults;
}

void InMemoryTouchpad::SetUIFunctions(uint32_t tpSupport, uint32_t psSupport) {
  std::scoped_lock lock(mutex_);
  driver_.masks = {tpSupport, psSupport};
}

void InMemoryTouchpad::FailOpen(std::optional<int32_t> code) {
  std::scoped_lock lock(mutex_);
  openFailure_ = code;
}

void InMemoryTouchpad::FailOpenNumber(size_t number, int32_t code) {
  std::scoped_lock lock(mutex_);
  // The entry stays after use, but openCount_ only grows, so it matches one open at most. A number
  // already passed has no effect.
  numberedOpenFailures_[number] = code;
}

void InMemoryTouchpad::FailIOControl(std::optional<int32_t> code) {
  std::scoped_lock lock(mutex_);
  ioControlFailure_ = code;
}

void InMemoryTouchpad::FailCommand(uint8_t command, std::optional<int32_t> code) {
  std::scoped_lock lock(mutex_);
  if (code) {
    commandFailures_[command] = *code;
  } else {
    commandFailures_.erase(command);
  }
}

// Ending a hold affects later requests only; answers already in held_ wait for a release call. The
// same goes for HoldAnswers.
void InMemoryTouchpad::HoldCommand(uint8_t command, bool hold) {
  std::scoped_lock lock(mutex_);
  if (hold) {
    heldCommands_.insert(command);
  } else {
    heldCommands_.erase(command);
  }
}

void InMemoryTouchpad::HoldAnswers(bool hold) {
  std::scoped_lock lock(mutex_);
  hold_ = hold;
}

size_t InMemoryTouchpad::HeldAnswerCount() const {
  std::scoped_lock lock(mutex_);
  return held_.size();
}

// Removes the oldest held answer, or the oldest to `command` when one is given: from a queue A, B,
// A, asking for B leaves A, A. The answer is handed over by value, so the caller can finish it
// after the lock is gone, as Answer needs.
std::optional<InMemoryTouchpad::PendingAnswer> InMemoryTouchpad::TakeHeld(const std::optional<uint8_t>& command) {
  std::scoped_lock lock(mutex_);
  auto found = std::ranges::find_if(held_, [&](const PendingAnswer& p) { return !command || p.command == *command; });
  if (found == held_.end()) return std::nullopt;
  PendingAnswer pending = std::move(*found);
  held_.erase(found);
  return pending;
}

bool InMemoryTouchpad::ReleaseNextAnswer() {
  auto pending = TakeHeld(std::nullopt);
  if (pending) Answer(*pending);
  return pending.has_value();
}

bool InMemoryTouchpad::ReleaseAnswer(uint8_t command) {
  auto pending = TakeHeld(command);
  if (pending) Answer(*pending);
  return pending.has_value();
}

// The lock is taken anew for each answer, so a request that gets held while the loop runs, say
// from a continuation, is released and counted too.
size_t InMemoryTouchpad::ReleaseAnswers() {
  size_t count = 0;
  while (ReleaseNextAnswer()) ++count;
  return count;
}

size_t InMemoryTouchpad::OpenCount() const {
  std::scoped_lock lock(mutex_);
  return openCount_;
}

std::vector<InMemoryTouchpad::Request> InMemoryTouchpad::Requests() const {
  std::scoped_lock lock(mutex_);
  return requests_;
}

void InMemoryTouchpad::ClearRequests() {
  std::scoped_lock lock(mutex_);
  requests_.clear();
}

void InMemoryTouchpad::RecordRequests(bool record) {
  std::scoped_lock lock(mutex_);
  record_ = record;
}

AsyncOperation<std::shared_ptr<CustomDevice>> InMemoryTouchpad::Open() {
  std::scoped_lock lock(mutex_);
  // Refused opens count as well, so FailOpenNumber's number is that of the attempt, not of the
  // success.
  ++openCount_;
  std::optional<int32_t> refusal = openFailure_;
  // A rule for this very open wins over the general one.
  if (auto numbered = numberedOpenFailures_.find(openCount_); numbered != numberedOpenFailures_.end()) {
    refusal = numbered->second;
  }
  if (refusal) {
    return AsyncOperation<std::shared_ptr<CustomDevice>>::Failed(FailureException(*refusal, "touchpad open refused"));
  }
  return AsyncOperation<std::shared_ptr<CustomDevice>>::Completed(std::make_shared<Handle>(shared_from_this()));
}

AsyncOperation<uint32_t> InMemoryTouchpad::Receive(const IOControlCode& code, const std::shared_ptr<Buffer>& input,
                                                   const std::shared_ptr<Buffer>& output) {
  auto [operation, completer] = MakeAsyncOperation<uint32_t>();
  const auto sent = input->Bytes().first(input->Length());
  // The input is copied because the answer may come much later, and because input and output may
  // be one buffer that the answer overwrites. A request of fewer than two bytes gets command 0.
  PendingAnswer pending{
      .controlCode = code.ControlCode(),
      .command = sent.size() > 1 ? sent[1] : uint8_t{0},
      .input = std::vector<uint8_t>(sent.begin(), sent.begin() + std::min(sent.size(), kReadInputSize)),
      .output = output,
      .failure = std::nullopt,
      .completer = completer};
  {
    std::scoped_lock lock(mutex_);
    if (record_) requests_.push_back({code.ControlCode(), {sent.begin(), sent.end()}, input == output});
    // The failure is fixed on arrival, so rules changed while an answer is held do not alter it. A
    // malformed request fails whatever the rules say; after that, the command's own rule goes
    // before the general failure.
    if (!touchpad_protocol::IsTouchpadRequest(code.ControlCode(), sent)) {
      pending.failure = failure::kInvalidArgument;
    } else if (auto rule = commandFailures_.find(pending.command); rule != commandFailures_.end()) {
      pending.failure = rule->second;
    } else {
      pending.failure = ioControlFailure_;
    }
    if (hold_ || heldCommands_.contains(pending.command)) {
      held_.push_back(std::move(pending));
      return operation;
    }
  }
  // The lock has to be free here: Answer takes it again.
  Answer(pending);
  return operation;
}

// Reads the values as they stand now, not as they were on arrival: a held read released after a
// write reports the written values.
void InMemoryTouchpad::Answer(PendingAnswer& pending) {
  std::optional<int32_t> errorCode = pending.failure;
  Buffer& out = *pending.output;
  if (!errorCode) {
    std::scoped_lock lock(mutex_);
    const auto answer = touchpad_protocol::AnswerIoControl(driver_, pending.controlCode, pending.input,
                                                           out.Bytes().first(out.Length()));
    if (answer.status != touchpad_protocol::AnswerStatus::Answered) {
      errorCode = failure::kInvalidArgument;
    } else if (answer.written) {
      // A held write changes the settings here, on release, and not before.
      touchpad_protocol::PlaceWritable(driver_.current, *answer.written);
    }
  }
  // Runs outside the lock, since completing can start continuations that call the touchpad again.
  if (errorCode) {
    pending.completer.Fail(FailureException(*errorCode, "touchpad I/O control failed"));
  } else {
    pending.completer.Complete(out.Length());
  }
}

}  // namespace platform::simulated
