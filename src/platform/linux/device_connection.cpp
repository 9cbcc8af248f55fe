#include "platform/linux/device_connection.h"

#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform::linux_backend {
namespace {

// A peer that closed the connection or broke off inside an answer.
constexpr int32_t kConnectionClosed = failure::FromErrno(ECONNRESET);
constexpr int32_t kMalformedAnswer = failure::FromErrno(EPROTO);
constexpr int32_t kNoAnswer = failure::FromErrno(ETIMEDOUT);

bool WouldBlock(int err) { return err == EAGAIN || err == EWOULDBLOCK; }

}  // namespace

DeviceConnection::DeviceConnection(WorkerLoop& loop, posix::UniqueFd fd, std::chrono::milliseconds answerTimeout,
                                   std::function<void()> closed)
    : loop_(loop), fd_(std::move(fd)), answerTimeout_(answerTimeout), closed_(std::move(closed)) {}

// Every path that finishes a connection closes it first; one still open here
// goes down with its loop, which must not be handed new work. Its deadline
// is left to the loop: disconnecting another source while the loop's context
// is being torn down leaks that source, and the deadline holds only a weak
// reference.
DeviceConnection::~DeviceConnection() { watch_.disconnect(); }

void DeviceConnection::Enqueue(uint32_t controlCode, std::shared_ptr<Buffer> input, std::shared_ptr<Buffer> output,
                               AsyncCompleter<uint32_t> completer) {
  if (!fd_) {
    completer.Fail(FailureException(kConnectionClosed, "device connection closed"));
    return;
  }
  const RequestHeader header{controlCode, input->Length(), output->Capacity()};
  queue_.push_back({EncodeRequestHeader(header), std::move(input), std::move(output), std::move(completer)});
  if (queue_.size() == 1) {
    StartDeadline();
    Pump();
  }
}

void DeviceConnection::Release() {
  released_ = true;
  if (queue_.empty()) Close();
}

// Moves the front request on as far as the socket allows, then waits for the
// socket when it would block.
void DeviceConnection::Pump() {
  while (!queue_.empty() && fd_) {
    bool done = false;
    switch (phase_) {
      case Phase::Sending:
        done = Send();
        break;
      case Phase::ReceivingHeader:
        done = ReceiveHeader();
        break;
      case Phase::ReceivingData:
        done = ReceiveData();
        break;
    }
    if (!done) return;
  }
  if (!fd_) return;
  WaitFor({});
  if (released_) Close();
}

bool DeviceConnection::Send() {
  Pending& front = queue_.front();
  const size_t inputSize = front.input->Length();
  const size_t total = kRequestHeaderSize + inputSize;
  iovec parts[2];
  int count = 0;
  if (progress_ < kRequestHeaderSize) {
    parts[count++] = {front.header.data() + progress_, kRequestHeaderSize - progress_};
    parts[count++] = {front.input->Bytes().data(), inputSize};
  } else {
    const size_t sent = progress_ - kRequestHeaderSize;
    parts[count++] = {front.input->Bytes().data() + sent, inputSize - sent};
  }
  msghdr message{};
  message.msg_iov = parts;
  message.msg_iovlen = static_cast<size_t>(count);
  const ssize_t n = sendmsg(fd_.Get(), &message, MSG_NOSIGNAL);
  if (n < 0) {
    if (errno == EINTR) return true;
    if (WouldBlock(errno)) {
      WaitFor(Glib::IOCondition::IO_OUT);
      return false;
    }
    Break(kConnectionClosed);
    return false;
  }
  progress_ += static_cast<size_t>(n);
  if (progress_ == total) {
    phase_ = Phase::ReceivingHeader;
    progress_ = 0;
  }
  return true;
}

bool DeviceConnection::ReceiveHeader() {
  const ssize_t n = recv(fd_.Get(), answerHeader_.data() + progress_, kAnswerHeaderSize - progress_, 0);
  if (n < 0 && errno == EINTR) return true;
  if (n < 0 && WouldBlock(errno)) {
    WaitFor(Glib::IOCondition::IO_IN);
    return false;
  }
  if (n <= 0) {
    Break(kConnectionClosed);
    return false;
  }
  progress_ += static_cast<size_t>(n);
  if (progress_ < kAnswerHeaderSize) return true;

  const auto parse = ParseAnswerHeader(answerHeader_, queue_.front().output->Capacity());
  if (parse.error != FrameError::None) {
    Break(kMalformedAnswer);  // the stream cannot be trusted past a bad frame
    return false;
  }
  answer_ = parse.header;
  phase_ = Phase::ReceivingData;
  progress_ = 0;
  if (answer_.bytesReturned == 0) FinishFront();
  return true;
}

// The answer goes straight into the output buffer: its request has been sent
// whole by now, so overwriting a shared input/output buffer is safe.
bool DeviceConnection::ReceiveData() {
  uint8_t* into = queue_.front().output->Bytes().data() + progress_;
  const ssize_t n = recv(fd_.Get(), into, answer_.bytesReturned - progress_, 0);
  if (n < 0 && errno == EINTR) return true;
  if (n < 0 && WouldBlock(errno)) {
    WaitFor(Glib::IOCondition::IO_IN);
    return false;
  }
  if (n <= 0) {
    Break(kConnectionClosed);
    return false;
  }
  progress_ += static_cast<size_t>(n);
  if (progress_ == answer_.bytesReturned) FinishFront();
  return true;
}

void DeviceConnection::FinishFront() {
  Pending front = std::move(queue_.front());
  queue_.pop_front();
  phase_ = Phase::Sending;
  progress_ = 0;
  deadline_.disconnect();
  if (!queue_.empty()) StartDeadline();
  if (answer_.status != 0) {
    front.completer.Fail(
        FailureException(failure::FromErrno(static_cast<int>(answer_.status)), "device answered an error"));
  } else {
    front.completer.Complete(answer_.bytesReturned);
  }
}

void DeviceConnection::Break(int32_t failureCode) {
  auto pending = std::move(queue_);
  queue_.clear();
  Close();
  for (auto& request : pending) request.completer.Fail(FailureException(failureCode, "device connection failed"));
}

void DeviceConnection::WaitFor(Glib::IOCondition condition) {
  if (condition == watching_ && (watch_.connected() || condition == Glib::IOCondition{})) return;
  watch_.disconnect();
  watching_ = condition;
  if (condition == Glib::IOCondition{}) return;
  // The watch holds the connection: a pending request keeps it alive after
  // its device object is gone.
  watch_ = loop_.Context()->signal_io().connect(
      [self = shared_from_this()](Glib::IOCondition) {
        self->Pump();
        return true;
      },
      fd_.Get(), condition | Glib::IOCondition::IO_HUP | Glib::IOCondition::IO_ERR);
}

// Each request gets the whole time from the moment it is at the front.
void DeviceConnection::StartDeadline() {
  deadline_.disconnect();
  deadline_ = loop_.Context()->signal_timeout().connect(
      [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->Break(kNoAnswer);
        return false;
      },
      static_cast<unsigned>(answerTimeout_.count()));
}

void DeviceConnection::Close() {
  watch_.disconnect();
  deadline_.disconnect();
  watching_ = {};
  if (!fd_) return;
  fd_.Reset();
  if (closed_) loop_.Post(std::exchange(closed_, nullptr));
}

}  // namespace platform::linux_backend
