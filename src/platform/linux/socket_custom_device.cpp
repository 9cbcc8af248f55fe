#include "platform/linux/socket_custom_device.h"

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

#include "platform/linux/device_connection.h"
#include "posix/unique_fd.h"

namespace platform::linux_backend {

// Beyond this many live connections to one device, opens wait their turn in
// order. A quick burst of requests (a slider swept end to end) then neither
// meets the driver's own limit of connections per user nor races itself:
// requests reach the driver in the order they were made, and nothing is
// dropped. A turn ends when its connection closes, so a driver that never
// answers holds at most this many sockets of ours.
class OpenTurns {
 public:
  static constexpr size_t kLiveConnectionsPerDevice = 8;

  // All three run on the worker loop.
  void Take(const std::string& path, std::function<void()> open) {
    auto& device = devices_[path];
    if (device.live < kLiveConnectionsPerDevice) {
      ++device.live;
      open();
    } else {
      device.waiting.push_back(std::move(open));
    }
  }

  void Give(const std::string& path) {
    auto found = devices_.find(path);
    if (found == devices_.end()) return;
    auto& device = found->second;
    if (device.waiting.empty()) {
      if (--device.live == 0) devices_.erase(found);
      return;
    }
    auto next = std::move(device.waiting.front());
    device.waiting.pop_front();
    next();
  }

 private:
  struct Device {
    size_t live = 0;
    std::deque<std::function<void()>> waiting;
  };
  std::map<std::string, Device> devices_;
};

namespace {

// A device object the application holds between open and send. Its
// connection lives on the worker loop and outlives it while a request is
// pending.
class SocketCustomDevice : public CustomDevice {
 public:
  SocketCustomDevice(std::shared_ptr<WorkerLoop> loop, std::shared_ptr<DeviceConnection> connection)
      : loop_(std::move(loop)), connection_(std::move(connection)) {}

  ~SocketCustomDevice() override {
    loop_->Post([connection = std::move(connection_)] { connection->Release(); });
  }

  AsyncOperation<uint32_t> SendIOControlAsync(const IOControlCode& code, std::shared_ptr<Buffer> input,
                                              std::shared_ptr<Buffer> output) override {
    if (!input || !output) ThrowFailure(failure::kInvalidArgument, "I/O control without a buffer");
    if (input->Length() > kMaxFramePayload || output->Capacity() > kMaxFramePayload) {
      ThrowFailure(failure::kInvalidArgument, "I/O control buffer beyond the transport's limit");
    }
    auto [operation, completer] = MakeAsyncOperation<uint32_t>();
    loop_->Post([connection = connection_, controlCode = code.ControlCode(), input = std::move(input),
                 output = std::move(output), completer = std::move(completer)]() mutable {
      connection->Enqueue(controlCode, std::move(input), std::move(output), std::move(completer));
    });
    return operation;
  }

 private:
  std::shared_ptr<WorkerLoop> loop_;
  std::shared_ptr<DeviceConnection> connection_;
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
bool FolderIsOurs(const std::string& socketPath) {
  struct stat info {};
  if (stat(FolderOf(socketPath).c_str(), &info) != 0) return true;  // the connect reports it missing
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

  Connector(std::shared_ptr<WorkerLoop> loop, std::shared_ptr<OpenTurns> turns, DeviceTimeouts timeouts,
            std::string path, AsyncCompleter<std::shared_ptr<CustomDevice>> completer)
      : loop_(std::move(loop)),
        turns_(std::move(turns)),
        timeouts_(timeouts),
        path_(std::move(path)),
        completer_(std::move(completer)) {}

  const std::string& Path() const { return path_; }

  void Attempt() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path_.size() >= sizeof address.sun_path) return Fail(ENAMETOOLONG);
    std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
    if (!FolderIsOurs(path_)) return Fail(EACCES);

    posix::UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd) return Fail(errno);
    if (connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      return Connected(std::move(fd));
    }
    const int err = errno;
    fd.Reset();
    if (err != EAGAIN) return Fail(err);
    const auto now = std::chrono::steady_clock::now();
    if (!firstTry_) firstTry_ = now;
    if (now - *firstTry_ >= timeouts_.connect) return Fail(ETIMEDOUT);
    loop_->Context()->signal_timeout().connect_once([self = shared_from_this()] { self->Attempt(); },
                                                    static_cast<unsigned>(retry_.count()));
    retry_ = std::min(retry_ * 2, kLongestRetry);
  }

 private:
  void Connected(posix::UniqueFd fd) {
    if (!ServedByUs(fd.Get())) return Fail(EACCES);
    auto connection = std::make_shared<DeviceConnection>(*loop_, std::move(fd), timeouts_.answer,
                                                         [turns = turns_, path = path_] { turns->Give(path); });
    completer_.Complete(std::make_shared<SocketCustomDevice>(loop_, std::move(connection)));
  }

  void Fail(int err) {
    turns_->Give(path_);
    completer_.Fail(FailureException(OpenFailure(err), "cannot open " + path_));
  }

  std::shared_ptr<WorkerLoop> loop_;
  std::shared_ptr<OpenTurns> turns_;
  DeviceTimeouts timeouts_;
  std::string path_;
  AsyncCompleter<std::shared_ptr<CustomDevice>> completer_;
  std::optional<std::chrono::steady_clock::time_point> firstTry_;
  std::chrono::milliseconds retry_ = kFirstRetry;
};

}  // namespace

SocketCustomDeviceBackend::SocketCustomDeviceBackend(std::shared_ptr<WorkerLoop> loop, DeviceTimeouts timeouts)
    : loop_(std::move(loop)), turns_(std::make_shared<OpenTurns>()), timeouts_(timeouts) {}

AsyncOperation<std::shared_ptr<CustomDevice>> SocketCustomDeviceBackend::Open(const std::string& deviceId,
                                                                              DeviceAccessMode, DeviceSharingMode) {
  auto [operation, completer] = MakeAsyncOperation<std::shared_ptr<CustomDevice>>();
  auto connector = std::make_shared<Connector>(loop_, turns_, timeouts_, deviceId, std::move(completer));
  loop_->Post([turns = turns_, connector] { turns->Take(connector->Path(), [connector] { connector->Attempt(); }); });
  return operation;
}

}  // namespace platform::linux_backend
