#include "backends/linux/device_connection.h"

#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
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

DeviceConnection::DeviceConnection(UiThreadLoop& loop, posix::UniqueFd fd, std::chrono::milliseconds answerTimeout,
                                   std::chrono::milliseconds stall, Closed closed)
    : loop_(loop),
      fd_(std::move(fd)),
      answerTimeout_(answerTimeout),
      stall_(std::min(stall, answerTimeout)),
      closed_(std::move(closed)) {}

// Every path that finishes a connection closes it first; one still open here
// goes down with its loop, which must not be handed new work.
DeviceConnection::~DeviceConnection() { watch_.Stop(); }

void DeviceConnection::Enqueue(Request request) {
  if (refused_) {
    // Sent by a device object opened before this connection stopped taking.
    untaken_.push_back(std::move(request));
    HandBack();
    return;
  }
  if (!fd_) {
    request.completer.Fail(FailureException(kConnectionClosed, "device connection closed"));
    return;
  }
  // Bytes a driver sent past its last answer, not yet seen by the watch,
  // would be read as this request's answer: the stream cannot be trusted.
  if (queue_.empty() && tookAny_ && !QuietWhileIdle()) {
    refused_ = true;
    untaken_.push_back(std::move(request));
    return Close();
  }
  const RequestHeader header{request.controlCode, request.input->Length(), request.output->Capacity()};
  queue_.push_back({EncodeRequestHeader(header), std::move(request)});
  if (queue_.size() == 1) StartDeadline();
  Pump(false);
}

// A driver's close while idle is not looked for here: the watch reports it,
// and a request sent into it is handed back unsent.
bool DeviceConnection::Usable() const { return fd_ && !refused_ && !FrontWaited(stall_); }

// Idle, nothing may be readable: a driver's close reads as 0 bytes here.
bool DeviceConnection::QuietWhileIdle() const {
  uint8_t byte = 0;
  const ssize_t n = recv(fd_.Get(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return n < 0 && WouldBlock(errno);
}

bool DeviceConnection::FrontWaited(std::chrono::milliseconds time) const {
  return !queue_.empty() && std::chrono::steady_clock::now() - frontSince_ >= time;
}

// The front request, and one partly sent, always go out; the rest only
// while the front is answered promptly, so that they can still go elsewhere
// when it stalls.
bool DeviceConnection::WantsToSend() const {
  if (sent_ >= queue_.size()) return false;
  return sent_ == 0 || sendProgress_ > 0 || !FrontWaited(kPromptAnswer);
}

void DeviceConnection::Release() {
  released_ = true;
  if (queue_.empty()) Close();
}

// Sends what is queued and takes what is answered as far as the socket
// allows, then waits for the socket. Requests go out ahead of their answers,
// so a burst costs the driver one wake-up, not one per request. A direction
// that would block is not tried again until the socket says it is ready:
// each try is a system call, and a request's answer cannot arrive while it
// is being sent.
void DeviceConnection::Pump(bool woken) {
  if (!fd_) return;
  if (queue_.empty()) {
    if (released_ || refused_) return Close();
    // Anything readable while nothing is asked is the driver closing, or a
    // stream that cannot be trusted any more. Nothing was lost: what is
    // queued from now on goes elsewhere.
    if (woken && !QuietWhileIdle()) {
      refused_ = true;
      return Close();
    }
    return WaitFor(Glib::IOCondition::IO_IN);
  }
  bool sendBlocked = false;
  // Unwoken, nothing has arrived that the watch would not report.
  bool receiveBlocked = !woken;
  for (bool moved = true; moved;) {
    moved = false;
    if (!sendBlocked && WantsToSend()) {
      const Step sending = Send();
      if (sending == Step::Broken) return;
      sendBlocked = sending != Step::Moved;
      moved = sending != Step::Blocked;
    }
    // An answer is taken only once its request is out whole: the answer
    // overwrites a buffer that the request may share.
    if (!receiveBlocked && sent_ > 0) {
      const Step receiving = Receive();
      if (receiving == Step::Broken || !fd_) return;
      receiveBlocked = receiving != Step::Moved;
      moved = moved || receiving != Step::Blocked;
    }
    if (queue_.empty()) return Pump(false);
  }
  Glib::IOCondition condition{};
  if (WantsToSend()) condition |= Glib::IOCondition::IO_OUT;
  if (sent_ > 0) condition |= Glib::IOCondition::IO_IN;
  WaitFor(condition);
}

DeviceConnection::Step DeviceConnection::Send() {
  Request& next = queue_[sent_].request;
  const size_t inputSize = next.input->Length();
  const size_t total = kRequestHeaderSize + inputSize;
  iovec parts[2];
  int count = 0;
  if (sendProgress_ < kRequestHeaderSize) {
    parts[count++] = {queue_[sent_].header.data() + sendProgress_, kRequestHeaderSize - sendProgress_};
    parts[count++] = {next.input->Bytes().data(), inputSize};
  } else {
    const size_t sent = sendProgress_ - kRequestHeaderSize;
    parts[count++] = {next.input->Bytes().data() + sent, inputSize - sent};
  }
  msghdr message{};
  message.msg_iov = parts;
  message.msg_iovlen = static_cast<size_t>(count);
  const ssize_t n = sendmsg(fd_.Get(), &message, MSG_NOSIGNAL);
  if (n < 0) {
    if (errno == EINTR) return Step::Moved;
    if (WouldBlock(errno)) return Step::Blocked;
    StopTaking(sent_);
    return fd_ ? Step::Blocked : Step::Broken;
  }
  const size_t asked = total - sendProgress_;
  sendProgress_ += static_cast<size_t>(n);
  if (sendProgress_ == total) {
    ++sent_;
    tookAny_ = true;
    sendProgress_ = 0;
  }
  return static_cast<size_t>(n) < asked ? Step::Drained : Step::Moved;
}

DeviceConnection::Step DeviceConnection::Receive() { return receivingData_ ? ReceiveData() : ReceiveHeader(); }

DeviceConnection::Step DeviceConnection::ReceiveHeader() {
  // With one request out, nothing can follow its answer, so the answer's
  // data may be read with its header in one call, straight into the output.
  Buffer& output = *queue_.front().request.output;
  const bool alone = sent_ == 1;
  iovec parts[2] = {{answerHeader_.data() + receiveProgress_, kAnswerHeaderSize - receiveProgress_},
                    {output.Bytes().data(), alone ? output.Capacity() : 0}};
  msghdr message{};
  message.msg_iov = parts;
  message.msg_iovlen = alone ? 2 : 1;
  const ssize_t n = recvmsg(fd_.Get(), &message, 0);
  if (n < 0 && errno == EINTR) return Step::Moved;
  if (n < 0 && WouldBlock(errno)) return Step::Blocked;
  if (n <= 0) {
    Break(kConnectionClosed);
    return Step::Broken;
  }
  const bool drained = static_cast<size_t>(n) < parts[0].iov_len + (alone ? parts[1].iov_len : 0);
  const size_t headerPart = std::min(static_cast<size_t>(n), parts[0].iov_len);
  receiveProgress_ += headerPart;
  if (receiveProgress_ < kAnswerHeaderSize) return drained ? Step::Drained : Step::Moved;

  const auto parse = ParseAnswerHeader(answerHeader_, output.Capacity());
  const size_t dataPart = static_cast<size_t>(n) - headerPart;
  if (parse.error != FrameError::None || dataPart > parse.header.bytesReturned) {
    Break(kMalformedAnswer);  // the stream cannot be trusted past a bad frame
    return Step::Broken;
  }
  answer_ = parse.header;
  receivingData_ = true;
  receiveProgress_ = dataPart;
  if (receiveProgress_ == answer_.bytesReturned) FinishFront();
  return drained ? Step::Drained : Step::Moved;
}

DeviceConnection::Step DeviceConnection::ReceiveData() {
  uint8_t* into = queue_.front().request.output->Bytes().data() + receiveProgress_;
  const size_t asked = answer_.bytesReturned - receiveProgress_;
  const ssize_t n = recv(fd_.Get(), into, asked, 0);
  if (n < 0 && errno == EINTR) return Step::Moved;
  if (n < 0 && WouldBlock(errno)) return Step::Blocked;
  if (n <= 0) {
    Break(kConnectionClosed);
    return Step::Broken;
  }
  receiveProgress_ += static_cast<size_t>(n);
  if (receiveProgress_ == answer_.bytesReturned) FinishFront();
  return static_cast<size_t>(n) < asked ? Step::Drained : Step::Moved;
}

void DeviceConnection::FinishFront() {
  Pending front = std::move(queue_.front());
  queue_.pop_front();
  --sent_;
  receivingData_ = false;
  receiveProgress_ = 0;
  if (!queue_.empty()) StartDeadline();
  if (answer_.status != 0) {
    front.request.completer.Fail(
        FailureException(failure::FromErrno(static_cast<int>(answer_.status)), "device answered an error"));
  } else {
    front.request.completer.Complete(answer_.bytesReturned);
  }
}

void DeviceConnection::Break(int32_t failureCode) {
  // A driver that closed never saw what was not sent whole (a request held
  // back behind a slow answer): that goes on the next connection.
  if (failureCode == kConnectionClosed) {
    for (size_t i = sent_; i < queue_.size(); ++i) untaken_.push_back(std::move(queue_[i].request));
    queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(sent_), queue_.end());
  }
  auto taken = std::move(queue_);
  queue_.clear();
  sent_ = sendProgress_ = receiveProgress_ = 0;
  receivingData_ = false;
  Close();
  for (auto& pending : taken) {
    pending.request.completer.Fail(FailureException(failureCode, "device connection failed"));
  }
}

// A driver acts only on whole requests: those from `from` on go elsewhere,
// and those before it are still answered before the connection closes.
void DeviceConnection::StopTaking(size_t from) {
  refused_ = true;
  for (size_t i = from; i < queue_.size(); ++i) untaken_.push_back(std::move(queue_[i].request));
  queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(from), queue_.end());
  if (from == sent_) sendProgress_ = 0;
  HandBack();
  if (queue_.empty()) Close();
}

void DeviceConnection::WaitFor(Glib::IOCondition condition) {
  if (condition == watching_ && (watch_.Active() || condition == Glib::IOCondition{})) return;
  watch_.Stop();
  watching_ = condition;
  if (condition == Glib::IOCondition{}) return;
  // The watch holds the connection: a pending request keeps it alive after
  // its device object is gone.
  watch_ =
      DescriptorWatch(loop_.Context(), fd_.Get(), condition | Glib::IOCondition::IO_HUP | Glib::IOCondition::IO_ERR,
                      [self = shared_from_this()](Glib::IOCondition) { self->Pump(true); });
}

// Each request gets the whole time from the moment it is at the front.
void DeviceConnection::StartDeadline() {
  frontSince_ = std::chrono::steady_clock::now();
  if (!deadline_) {
    deadline_.emplace(loop_.Context(), [weak = weak_from_this()] {
      if (auto self = weak.lock()) self->CheckDeadline();
    });
  }
  deadline_->Arm(stall_);
}

void DeviceConnection::CheckDeadline() {
  if (!fd_ || queue_.empty()) return;
  const auto waited = std::chrono::steady_clock::now() - frontSince_;
  const bool stallsFirst = stall_ < answerTimeout_;
  if (stallsFirst && waited >= stall_ && !refused_) {
    // Stalled: what is not out yet goes on another connection; one partly
    // sent must be finished, or the stream would break.
    stalled_ = true;
    StopTaking(sent_ + (sendProgress_ > 0 ? 1 : 0));
    if (!fd_) return;
  }
  if (waited >= answerTimeout_) return Break(kNoAnswer);
  const auto next = (refused_ || !stallsFirst ? answerTimeout_ : stall_) - waited;
  deadline_->Arm(std::chrono::ceil<std::chrono::milliseconds>(next));
}

void DeviceConnection::Close() {
  watch_.Stop();
  if (deadline_) deadline_->Stop();
  watching_ = {};
  if (!fd_) return;
  fd_.Reset();
  HandBack();
}

void DeviceConnection::HandBack() {
  auto untaken = std::exchange(untaken_, {});
  if (!closed_) {
    for (auto& request : untaken) {
      request.completer.Fail(FailureException(kConnectionClosed, "device connection closed"));
    }
    return;
  }
  // Once for the close, then again for each request sent here too late.
  // A driver that stopped taking before it took anything here would take
  // nothing anywhere; one that is slow on one request may take another.
  loop_.Post([closed = closed_, untaken = std::move(untaken), resend = stalled_ || tookAny_]() mutable {
    closed(std::move(untaken), resend);
  });
}

}  // namespace platform::linux_backend
