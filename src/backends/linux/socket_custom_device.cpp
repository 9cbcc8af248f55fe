#include "backends/linux/socket_custom_device.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "backends/linux/device_connection.h"
#include "backends/linux/loop_timer.h"
#include "posix/unique_fd.h"

namespace platform::linux_backend {

namespace {

// A device object the application holds between open and send. The open's
// turn is held by the object and by each of its requests until the last of
// them is gone.
class SocketCustomDevice : public CustomDevice {
 public:
  SocketCustomDevice(std::shared_ptr<UiThreadLoop> loop, std::shared_ptr<DeviceConnection> connection,
                     std::shared_ptr<void> turn)
      : loop_(std::move(loop)), connection_(std::move(connection)), turn_(std::move(turn)) {}

  AsyncOperation<uint32_t> SendIOControlAsync(const IOControlCode& code, std::shared_ptr<Buffer> input,
                                              std::shared_ptr<Buffer> output) override {
    if (!input || !output) ThrowFailure(failure::kInvalidArgument, "I/O control without a buffer");
    if (input->Length() > kMaxFramePayload || output->Capacity() > kMaxFramePayload) {
      ThrowFailure(failure::kInvalidArgument, "I/O control buffer beyond the transport's limit");
    }
    loop_->AssertOnLoopThread();
    // Enqueued at once: the completer never runs a continuation inside Complete.
    auto [operation, completer] = MakeAsyncOperation<uint32_t>();
    connection_->Enqueue({code.ControlCode(), std::move(input), std::move(output), std::move(completer), turn_});
    return operation;
  }

 private:
  std::shared_ptr<UiThreadLoop> loop_;
  std::shared_ptr<DeviceConnection> connection_;
  std::shared_ptr<void> turn_;
};

// A refused open keeps its errno: the platform's access-denied code has the
// same number as EIO, which a driver reports for its own failures, and the
// user would read "Input/output error" for a refusal.
int32_t OpenFailure(int err) {
  switch (err) {
    case ENOENT:
    case ECONNREFUSED:
    case ENOTSOCK:
    case ENOTDIR:
    case ENAMETOOLONG:
      return failure::kDeviceNotFound;
    default:
      return failure::FromErrno(err);
  }
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Another user who owns the folder, or may write to it, could put a socket
// of theirs there and receive our writes and show us their values.
bool FolderIsOurs(const std::string& folder) {
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) return true;  // the connect reports it missing
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool ServedByUs(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
  return credentials.uid == geteuid() || credentials.uid == 0;
}

// Connects without blocking the loop. A listener whose backlog is full
// answers EAGAIN and gives no readiness to wait for, so that case tries
// again, backing off from 5 ms to 250 ms between tries, and fails with
// ETIMEDOUT once the connect time-out has passed: a stopped driver must
// neither hold up other devices' requests nor keep us spinning.
class Connector : public std::enable_shared_from_this<Connector> {
 public:
  static constexpr std::chrono::milliseconds kFirstRetry{5};
  static constexpr std::chrono::milliseconds kLongestRetry{250};
  // `done` gets the checked socket, or nothing and the errno of the failure.
  using Done = std::function<void(posix::UniqueFd fd, int err)>;

  Connector(std::shared_ptr<UiThreadLoop> loop, std::chrono::milliseconds timeout, std::string path, Done done)
      : loop_(std::move(loop)), timeout_(timeout), path_(std::move(path)), done_(std::move(done)) {}

  void Attempt() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path_.size() >= sizeof address.sun_path) return done_({}, ENAMETOOLONG);
    std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
    if (!FolderIsOurs(FolderOf(path_))) return done_({}, EACCES);

    posix::UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd) return done_({}, errno);
    if (connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      if (!ServedByUs(fd.Get())) return done_({}, EACCES);
      return done_(std::move(fd), 0);
    }
    const int err = errno;
    fd.Reset();
    if (err != EAGAIN) return done_({}, err);
    const auto now = std::chrono::steady_clock::now();
    if (!firstTry_) firstTry_ = now;
    if (now - *firstTry_ >= timeout_) return done_({}, ETIMEDOUT);
    loop_->Context()->signal_timeout().connect_once([self = shared_from_this()] { self->Attempt(); },
                                                    static_cast<unsigned>(retry_.count()));
    retry_ = std::min(retry_ * 2, kLongestRetry);
  }

 private:
  std::shared_ptr<UiThreadLoop> loop_;
  std::chrono::milliseconds timeout_;
  std::string path_;
  Done done_;
  std::optional<std::chrono::steady_clock::time_point> firstTry_;
  std::chrono::milliseconds retry_ = kFirstRetry;
};

// An open's turn: given back when its last holder lets go.
class Turn {
 public:
  Turn(std::weak_ptr<UiThreadLoop> loop, std::function<void()> giveBack)
      : loop_(std::move(loop)), giveBack_(std::move(giveBack)) {}
  ~Turn() {
    const auto loop = loop_.lock();
    if (!loop) return;
    loop->AssertOnLoopThread();
    giveBack_();
  }
  Turn(const Turn&) = delete;
  Turn& operator=(const Turn&) = delete;

 private:
  std::weak_ptr<UiThreadLoop> loop_;
  std::function<void()> giveBack_;
};

// One device's connection as the backend keeps it.
// Beyond a few live opens, further opens wait their turn in order: a quick
// burst of requests (a slider swept end to end) then reaches the driver
// whole and in order, its buffers are made only as turns come, and a driver
// that stops answering costs at most that many requests, which fail with
// the connection; the opens still waiting then connect again.
class TouchpadLink : public std::enable_shared_from_this<TouchpadLink> {
 public:
  static constexpr size_t kLiveOpens = 8;

  TouchpadLink(std::shared_ptr<UiThreadLoop> loop, DeviceTimeouts timeouts, std::string path)
      : loop_(std::move(loop)), timeouts_(timeouts), path_(std::move(path)) {}

  // The folder and the peer are checked on every connect: a connection
  // made is to the driver they were checked for, whatever the folder
  // becomes afterwards.
  void Open(AsyncCompleter<std::shared_ptr<CustomDevice>> completer) {
    waiting_.push_back(std::move(completer));
    Grant();
  }

  // The backend is gone: the connection closes once nothing is pending.
  void Release() {
    if (idle_) idle_->Stop();
    if (connection_) connection_->Release();
    connection_.reset();
  }

 private:
  void Grant() {
    if (waiting_.empty()) return;
    // A stalled connection keeps its requests until they end, but new
    // opens connect anew.
    if (connection_ && !connection_->Usable()) Forget();
    while (!waiting_.empty() && live_ < kLiveOpens) {
      if (!connection_) return Connect();
      ++live_;
      auto turn = std::make_shared<Turn>(loop_, [weak = weak_from_this(), generation = generation_] {
        if (auto self = weak.lock()) self->Give(generation);
      });
      auto completer = std::move(waiting_.front());
      waiting_.pop_front();
      completer.Complete(std::make_shared<SocketCustomDevice>(loop_, connection_, std::move(turn)));
    }
  }

  void Connect() {
    if (connecting_) return;
    connecting_ = true;
    auto connector = std::make_shared<Connector>(loop_, timeouts_.connect, path_,
                                                 [weak = weak_from_this()](posix::UniqueFd fd, int err) {
                                                   if (auto self = weak.lock()) self->Connected(std::move(fd), err);
                                                 });
    connector->Attempt();
  }

  void Connected(posix::UniqueFd fd, int err) {
    connecting_ = false;
    if (!fd) {
      auto refused = std::move(waiting_);
      waiting_.clear();
      for (auto& completer : refused) completer.Fail(FailureException(OpenFailure(err), "cannot open " + path_));
      auto unsent = std::exchange(resend_, {});
      for (auto& request : unsent) request.completer.Fail(FailureException(OpenFailure(err), "cannot open " + path_));
      return;
    }
    auto closed = [weak = weak_from_this(), generation = generation_ + 1](
                      std::vector<DeviceConnection::Request> untaken, bool resend) {
      auto self = weak.lock();
      if (!self || !resend) return FailAll(untaken);
      if (generation == self->generation_) self->Forget();
      self->Resend(std::move(untaken));
      self->Grant();
    };
    connection_ =
        std::make_shared<DeviceConnection>(*loop_, std::move(fd), timeouts_.answer, timeouts_.stall, std::move(closed));
    ++generation_;
    live_ = 0;
    SendWaitingRequests();
    Grant();
    if (live_ == 0) StartIdle();
  }

  // Requests a closing connection never sent whole, in their order: the
  // driver never acted on them, so they go on the next connection.
  void Resend(std::vector<DeviceConnection::Request> untaken) {
    if (untaken.empty()) return;
    for (auto& request : untaken) resend_.push_back(std::move(request));
    if (connection_ && connection_->Usable()) {
      SendWaitingRequests();
    } else {
      Forget();
      Connect();
    }
  }

  void SendWaitingRequests() {
    for (auto& request : std::exchange(resend_, {})) connection_->Enqueue(std::move(request));
  }

  static void FailAll(std::vector<DeviceConnection::Request>& requests) {
    for (auto& request : requests) {
      request.completer.Fail(FailureException(failure::FromErrno(ECONNRESET), "device connection closed"));
    }
  }

  // A broken or idle-closed connection: later opens connect again.
  void Forget() {
    if (connection_) connection_->Release();
    connection_.reset();
    ++generation_;
    live_ = 0;
  }

  void Give(uint64_t generation) {
    if (generation != generation_ || live_ == 0) return;
    --live_;
    Grant();
    if (live_ == 0 && connection_) StartIdle();
  }

  void StartIdle() {
    idleSince_ = std::chrono::steady_clock::now();
    if (!idle_) {
      idle_.emplace(loop_->Context(), [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->CheckIdle();
      });
    }
    idle_->Arm(timeouts_.idle);
  }

  void CheckIdle() {
    if (!connection_ || live_ > 0) return;
    const auto idled = std::chrono::steady_clock::now() - idleSince_;
    if (idled >= timeouts_.idle) return Forget();
    idle_->Arm(std::chrono::ceil<std::chrono::milliseconds>(timeouts_.idle - idled));
  }

  std::shared_ptr<UiThreadLoop> loop_;
  DeviceTimeouts timeouts_;
  std::string path_;
  std::deque<AsyncCompleter<std::shared_ptr<CustomDevice>>> waiting_;
  std::vector<DeviceConnection::Request> resend_;  // waiting for a connection
  std::shared_ptr<DeviceConnection> connection_;
  bool connecting_ = false;
  size_t live_ = 0;                // turns taken on this connection
  uint64_t generation_ = 0;        // which connection a turn was taken on
  std::optional<LoopTimer> idle_;  // made on first use: it needs weak_from_this
  std::chrono::steady_clock::time_point idleSince_;
};

}  // namespace

// Every device's link, by path.
class TouchpadLinks {
 public:
  std::map<std::string, std::shared_ptr<TouchpadLink>> byPath;
};

SocketCustomDeviceBackend::SocketCustomDeviceBackend(std::shared_ptr<UiThreadLoop> loop, DeviceTimeouts timeouts)
    : loop_(std::move(loop)), timeouts_(timeouts), links_(std::make_unique<TouchpadLinks>()) {}

SocketCustomDeviceBackend::~SocketCustomDeviceBackend() {
  loop_->AssertOnLoopThread();
  for (auto& [path, link] : links_->byPath) link->Release();
}

AsyncOperation<std::shared_ptr<CustomDevice>> SocketCustomDeviceBackend::Open(const std::string& deviceId,
                                                                              DeviceAccessMode, DeviceSharingMode) {
  loop_->AssertOnLoopThread();
  // Opened at once: the completer never runs a continuation inside Complete.
  auto [operation, completer] = MakeAsyncOperation<std::shared_ptr<CustomDevice>>();
  auto& link = links_->byPath[deviceId];
  if (!link) link = std::make_shared<TouchpadLink>(loop_, timeouts_, deviceId);
  link->Open(std::move(completer));
  return operation;
}

}  // namespace platform::linux_backend
