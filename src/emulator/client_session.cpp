/*
 * Serves one client connection as a state machine on the GLib main loop: header, input, answer,
 * write, and back to the header. OnReady runs the step for the current phase until it has to wait
 * or the session closes; progress_ counts the bytes done in that phase and restarts at 0 with the
 * next. There is one watch_ and one timer_, and setting a new one drops the old. Calls into
 * server_ may close the session and release it, so callbacks hold weak pointers and lock them
 * before use. The session must already be owned by a shared_ptr when Start is called.
 */
#include "emulator/client_session.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "emulator/device_server.h"
#include "emulator/log.h"

namespace touchpad_emulator {

using namespace touchpad_protocol;

namespace {
bool WouldBlock(int err) { return err == EAGAIN || err == EWOULDBLOCK; }
}  // namespace

ClientSession::ClientSession(DeviceServer& server, uint64_t id, posix::UniqueFd fd, uid_t peer, SessionLimits limits)
    : server_(server), id_(id), fd_(std::move(fd)), peer_(peer), limits_(limits) {}

ClientSession::~ClientSession() {
  // A sigc::connection does not disconnect when it is destroyed; without this the sources would
  // stay in the main loop.
  watch_.disconnect();
  timer_.disconnect();
}

void ClientSession::Start() {
  lastRequest_ = std::chrono::steady_clock::now();
  Watch(Glib::IOCondition::IO_IN);
  ArmTimer(limits_.idleTimeoutMs, "idle");
  // A frame sent with the connect is read before the server looks at whom
  // to close: until read, it would make this session look busy.
  OnReady(Glib::IOCondition::IO_IN);
}

void ClientSession::Close() {
  // The watch goes before the descriptor, whose number may be reused once closed.
  watch_.disconnect();
  timer_.disconnect();
  fd_.Reset();
  server_.SessionClosed(id_);  // may destroy this session: nothing after this
}

void ClientSession::Leave() {
  if (leaving_ || !fd_) return;
  leaving_ = true;
  // The write side stays open, so an answer still owed can go out.
  shutdown(fd_.Get(), SHUT_RD);
  if (phase_ == Phase::Answering) return;  // closes after its answer
  if (phase_ == Phase::Writing) {
    closeAfterWrite_ = true;
    return;
  }
  // What came before the shutdown is read (a whole request is answered);
  // then the read side ends and the session closes.
  int unread = 0;
  if (ioctl(fd_.Get(), FIONREAD, &unread) != 0 || unread == 0) Close();
}

Activity ClientSession::Activity() const {
  if (!fd_) return Activity::Busy;
  if (phase_ == Phase::Answering) return Activity::Answering;
  if (phase_ == Phase::Writing) return Activity::Busy;
  int unread = 0;
  // Unread bytes may be a request, so the session counts as Busy and is not shed; a failing ioctl
  // is treated the same way.
  if (ioctl(fd_.Get(), FIONREAD, &unread) != 0 || unread > 0) return Activity::Busy;
  // Reading: every frame taken so far was answered whole.
  if (served_ > 0) return Activity::Idle;
  // With nothing served, lastRequest_ is still the start time: at a grace of 500 ms, 200 ms gives
  // JustConnected and 800 ms NeverSentWholeFrame.
  return std::chrono::steady_clock::now() - lastRequest_ < kFirstRequestGrace ? Activity::JustConnected
                                                                              : Activity::NeverSentWholeFrame;
}

bool ClientSession::PeerGone() const {
  if (!fd_) return true;
  pollfd probe{fd_.Get(), POLLRDHUP, 0};
  int unread = 0;
  return poll(&probe, 1, 0) == 1 && (probe.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0 &&
         ioctl(fd_.Get(), FIONREAD, &unread) == 0 && unread == 0;
}

void ClientSession::OnReady(Glib::IOCondition condition) {
  // A step may end in Close, which may release the server's reference; the loop still reads fd_
  // and phase_ afterwards.
  auto keepAlive = shared_from_this();
  if (phase_ == Phase::Answering) {
    // Only a hang-up wakes a session that owes an answer.
    if ((condition & (Glib::IOCondition::IO_HUP | Glib::IOCondition::IO_ERR)) != Glib::IOCondition{}) {
      LogVerbose("connection " + std::to_string(id_) + ": peer left before its answer");
      Close();
    }
    return;
  }
  bool more = true;
  while (more && fd_) {
    switch (phase_) {
      case Phase::ReadingHeader:
        more = ReadHeader();
        break;
      case Phase::ReadingInput:
        more = ReadInput();
        break;
      case Phase::Writing:
        more = WriteAnswer();
        break;
      case Phase::Answering:
        more = false;
        break;
    }
  }
}

bool ClientSession::CheckReceive(ssize_t received, const char* during) {
  if (received > 0) return true;
  // This false just ends the loop in OnReady: the session stays open and the watch calls again.
  if (received < 0 && (errno == EINTR || WouldBlock(errno))) return false;
  // In ReadingInput the header is already taken, so an end there is mid-frame even with progress_
  // at 0.
  const bool midFrame = progress_ > 0 || phase_ == Phase::ReadingInput;
  if (midFrame)
    Log("connection " + std::to_string(id_) + ": closed by the peer " + during);
  else
    LogVerbose("connection " + std::to_string(id_) + ": closed by the peer");
  Close();
  return false;
}

bool ClientSession::ReadHeader() {
  const ssize_t n = recv(fd_.Get(), header_.data() + progress_, header_.size() - progress_, 0);
  if (!CheckReceive(n, "inside a request header")) return false;
  // The first bytes replace the idle timer with the frame timer. Later pieces do not restart it,
  // so header and input together must arrive within frameTimeoutMs.
  if (progress_ == 0) ArmTimer(limits_.frameTimeoutMs, "half-sent frame");
  progress_ += static_cast<size_t>(n);
  if (progress_ < header_.size()) return true;

  const auto parse = ParseRequestHeader(header_);
  if (parse.error != FrameError::None) {
    // The announced lengths are never allocated for.
    Log("connection " + std::to_string(id_) + ": malformed request (" + Describe(parse.error) + "), closing");
    SendAnswer(EPROTO, {}, true);
    return true;
  }
  request_ = parse.header;
  input_.assign(request_.inputLength, 0);
  phase_ = Phase::ReadingInput;
  progress_ = 0;
  // Without input the frame is already whole. ReadInput would ask recv for 0 bytes, and
  // CheckReceive would take the resulting 0 for the peer's end.
  if (request_.inputLength == 0) OnFrameRead();
  return true;
}

bool ClientSession::ReadInput() {
  const ssize_t n = recv(fd_.Get(), input_.data() + progress_, input_.size() - progress_, 0);
  if (!CheckReceive(n, "inside a request's input")) return false;
  progress_ += static_cast<size_t>(n);
  if (progress_ == input_.size()) OnFrameRead();
  return true;
}

void ClientSession::OnFrameRead() {
  // Neither time-out may run while the answer is ours to give, or a hang or a long delay would be
  // cut short.
  timer_.disconnect();
  lastRequest_ = std::chrono::steady_clock::now();
  phase_ = Phase::Answering;
  progress_ = 0;
  // Input is not watched now: a further request waits in the socket until this answer is written.
  Watch(Glib::IOCondition::IO_HUP);
  // SessionChanged may close this session and release it, so it is held here and fd_ is checked
  // before going on.
  auto keepAlive = shared_from_this();
  server_.SessionChanged(id_);
  if (!fd_) return;
  const auto command = CommandOf(input_);
  const CommandRule* rule = server_.RuleFor(command);
  const std::string what = "connection " + std::to_string(id_) + ": " + std::string(CommandName(command));
  // With no timer and no answer, the session stays in Answering until the peer hangs up or it is
  // closed from outside.
  if (rule && rule->action == CommandRule::Action::Hang) {
    Log(what + " hangs as told");
    return;
  }
  if (rule && rule->action == CommandRule::Action::Fail) {
    Log(what + " fails with errno " + std::to_string(rule->err) + " as told");
    SendAnswer(static_cast<uint32_t>(rule->err), {}, false);
    return;
  }
  if (rule && rule->action == CommandRule::Action::Delay) {
    LogVerbose(what + " delayed " + std::to_string(rule->delayMs) + " ms as told");
    // Kept in timer_, so Close cancels a pending answer. Respond arms a new timer from inside this
    // callback; returning false ends just the one that fired.
    timer_ = Glib::signal_timeout().connect(
        [weak = weak_from_this()] {
          if (auto self = weak.lock()) self->Respond();
          return false;
        },
        rule->delayMs);
    return;
  }
  Respond();
}

void ClientSession::Respond() {
  // Asked after a delay has run out, not when the frame came, so the answer is formed from the
  // server's state at that moment.
  CommandAnswer answer = server_.Answer(id_, request_.controlCode, input_, request_.outputCapacity);
  input_ = {};
  SendAnswer(answer.status, std::move(answer.output), false);
}

void ClientSession::SendAnswer(uint32_t status, std::vector<uint8_t> output, bool closeAfter) {
  answerHeader_ = EncodeAnswerHeader({status, static_cast<uint32_t>(output.size())});
  output_ = std::move(output);
  closeAfterWrite_ = closeAfter || leaving_;
  phase_ = Phase::Writing;
  progress_ = 0;
  ArmTimer(limits_.frameTimeoutMs, "answer not taken");
  // Set before the first write, because WriteAnswer may finish at once and install the reading
  // watch, or close fd_. Watching afterwards would undo that.
  Watch(Glib::IOCondition::IO_OUT);
  WriteAnswer();
}

bool ClientSession::WriteAnswer() {
  const size_t total = answerHeader_.size() + output_.size();
  iovec parts[2];
  size_t count = 0;
  if (progress_ < answerHeader_.size()) {
    parts[count++] = {answerHeader_.data() + progress_, answerHeader_.size() - progress_};
    parts[count++] = {output_.data(), output_.size()};
  } else {
    // With progress_ 10 bytes past the header, sent is 10 and writing resumes at output_[10].
    const size_t sent = progress_ - answerHeader_.size();
    parts[count++] = {output_.data() + sent, output_.size() - sent};
  }
  msghdr message{};
  message.msg_iov = parts;
  message.msg_iovlen = count;
  // Without MSG_NOSIGNAL, writing to a peer that has left would raise SIGPIPE, which by default
  // ends the process.
  const ssize_t n = sendmsg(fd_.Get(), &message, MSG_NOSIGNAL);
  if (n < 0) {
    if (errno == EINTR || WouldBlock(errno)) return false;
    LogVerbose("connection " + std::to_string(id_) + ": answer not delivered: " + std::strerror(errno));
    Close();
    return false;
  }
  progress_ += static_cast<size_t>(n);
  if (progress_ < total) return true;

  if (closeAfterWrite_) {
    // A request that came whole just before the read side was shut is
    // still there to read: it is answered, not dropped unread.
    int unread = 0;
    if (!leaving_ || ioctl(fd_.Get(), FIONREAD, &unread) != 0 || unread == 0) {
      Close();
      return false;
    }
    // Cleared for the queued request; SendAnswer sets it again from leaving_.
    closeAfterWrite_ = false;
  }
  output_ = {};
  phase_ = Phase::ReadingHeader;
  progress_ = 0;
  ++served_;
  Watch(Glib::IOCondition::IO_IN);
  ArmTimer(limits_.idleTimeoutMs, "idle");
  // Comes after phase_ and served_ are updated, so the server finds a session waiting for its next
  // request.
  server_.SessionChanged(id_);  // may close this session
  return static_cast<bool>(fd_);
}

void ClientSession::Watch(Glib::IOCondition condition) {
  watch_.disconnect();
  // A strong pointer in the slot would keep the session alive for as long as the watch exists.
  watch_ = Glib::signal_io().connect(
      [weak = weak_from_this()](Glib::IOCondition ready) {
        if (auto self = weak.lock()) self->OnReady(ready);
        return true;
      },
      fd_.Get(), condition | Glib::IOCondition::IO_HUP | Glib::IOCondition::IO_ERR);
}

// The callback keeps the pointer `reason`, not a copy of the text, so callers pass string
// literals.
void ClientSession::ArmTimer(unsigned milliseconds, const char* reason) {
  timer_.disconnect();
  timer_ = Glib::signal_timeout().connect(
      [weak = weak_from_this(), reason] {
        if (auto self = weak.lock()) {
          Log("connection " + std::to_string(self->id_) + ": timed out (" + reason + "), closing");
          self->Close();
        }
        return false;
      },
      milliseconds);
}

}  // namespace touchpad_emulator
