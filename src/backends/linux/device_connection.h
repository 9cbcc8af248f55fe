#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "backends/linux/descriptor_watch.h"
#include "backends/linux/loop_timer.h"
#include "backends/linux/ui_thread_loop.h"
#include "platform/async_operation.h"
#include "platform/buffer.h"
#include "posix/unique_fd.h"
#include "protocol/transport_frame.h"

namespace platform::linux_backend {

// The frames this transport speaks are the protocol's.
using touchpad_protocol::AnswerHeader;
using touchpad_protocol::EncodeRequestHeader;
using touchpad_protocol::FrameError;
using touchpad_protocol::kAnswerHeaderSize;
using touchpad_protocol::kMaxFramePayload;
using touchpad_protocol::kRequestHeaderSize;
using touchpad_protocol::ParseAnswerHeader;
using touchpad_protocol::RequestHeader;

// The one socket to a device, on the UI thread's loop: requests go out whole, in the order they were queued, without
// waiting for the answers before them, and each answer completes the oldest request. A request the driver does not
// answer within `answerTimeout` of reaching the front fails with ETIMEDOUT and closes the connection, failing the ones
// queued behind it too: a driver that never answers must not hold
// descriptors and buffers for ever. An idle connection that the driver
// closes is closed too, so that the next open connects again. A driver that
// stops taking requests (a send fails) still answers those it took; those
// not sent whole were never acted on and are handed back, as they are when
// the driver closes the connection. Requests are sent
// ahead only while the front one is answered promptly, and once it has waited
// `stall` (when that comes before the answer time-out) those not sent are
// handed back too: an edit made while the driver leaves a request unanswered
// goes on a new connection within a second, not after the whole answer
// time-out.
class DeviceConnection : public std::enable_shared_from_this<DeviceConnection> {
 public:
  struct Request {
    uint32_t controlCode;
    std::shared_ptr<Buffer> input;
    std::shared_ptr<Buffer> output;
    AsyncCompleter<uint32_t> completer;
    std::shared_ptr<void> hold;  // kept until the request has finished
  };
  // Runs on the loop when the connection takes no more requests (the
  // driver stopped taking them, or it stalled) and when it closes, with the
  // requests it hands back and whether they are worth sending elsewhere.
  using Closed = std::function<void(std::vector<Request> untaken, bool resend)>;
  // A request is sent ahead of the answers before it only while the front
  // one has waited less than this.
  static constexpr std::chrono::milliseconds kPromptAnswer{20};

  DeviceConnection(UiThreadLoop& loop, posix::UniqueFd fd, std::chrono::milliseconds answerTimeout,
                   std::chrono::milliseconds stall, Closed closed);
  ~DeviceConnection();
  DeviceConnection(const DeviceConnection&) = delete;
  DeviceConnection& operator=(const DeviceConnection&) = delete;

  void Enqueue(Request request);
  // Whether a request sent now can still be answered soon: open, taking
  // requests and not stalled.
  bool Usable() const;
  // Nobody will queue more: close once nothing is pending.
  void Release();

 private:
  struct Pending {
    std::array<uint8_t, kRequestHeaderSize> header{};
    Request request;
  };
  // Drained: moved, but fewer bytes than asked, so the socket has no more
  // data or room for now and is not tried again until it says so.
  enum class Step { Moved, Drained, Blocked, Broken };

  // `woken`: called because the socket became ready.
  void Pump(bool woken);
  Step Send();
  Step Receive();
  Step ReceiveHeader();
  Step ReceiveData();
  void FinishFront();
  void Break(int32_t failureCode);
  void StopTaking(size_t from);
  void HandBack();
  bool FrontWaited(std::chrono::milliseconds time) const;
  bool QuietWhileIdle() const;
  bool WantsToSend() const;
  void WaitFor(Glib::IOCondition condition);
  void StartDeadline();
  void CheckDeadline();
  void Close();

  UiThreadLoop& loop_;
  posix::UniqueFd fd_;
  std::chrono::milliseconds answerTimeout_;
  std::chrono::milliseconds stall_;
  Closed closed_;
  std::optional<LoopTimer> deadline_;  // made on first use: it needs weak_from_this
  std::chrono::steady_clock::time_point frontSince_;
  std::deque<Pending> queue_;
  size_t sent_ = 0;          // requests at the queue's front sent whole
  size_t sendProgress_ = 0;  // bytes of the next one sent
  bool receivingData_ = false;
  size_t receiveProgress_ = 0;  // bytes of the answer's header or data taken
  std::array<uint8_t, kAnswerHeaderSize> answerHeader_{};
  AnswerHeader answer_;
  DescriptorWatch watch_;
  Glib::IOCondition watching_{};
  bool released_ = false;
  bool refused_ = false;  // takes no more requests: the driver stopped or closed, or it stalled
  bool tookAny_ = false;  // a request went out whole
  bool stalled_ = false;
  std::vector<Request> untaken_;
};

}  // namespace platform::linux_backend
