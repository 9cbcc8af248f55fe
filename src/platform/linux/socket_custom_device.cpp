#include "platform/linux/socket_custom_device.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <utility>

#include "platform/linux/device_connection.h"

namespace platform::linux_backend {

// Beyond this many live connections to one device, opens wait their turn in
// order. A quick burst of requests (a slider swept end to end) then neither
// meets the driver's own connection limit nor races itself: requests reach
// the driver in the order they were made, and nothing is dropped.
class OpenTurns {
 public:
  static constexpr size_t kLiveConnectionsPerDevice = 16;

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
  SocketCustomDevice(std::shared_ptr<WorkerLoop> loop, std::shared_ptr<DeviceConnection> connection,
                     std::shared_ptr<OpenTurns> turns, std::string path)
      : loop_(std::move(loop)), connection_(std::move(connection)), turns_(std::move(turns)), path_(std::move(path)) {}

  ~SocketCustomDevice() override {
    loop_->Post([connection = std::move(connection_), turns = std::move(turns_), path = std::move(path_)] {
      connection->Release();
      turns->Give(path);
    });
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
  std::shared_ptr<OpenTurns> turns_;
  std::string path_;
};

int32_t OpenFailure(int err) {
  switch (err) {
    case ENOENT:
    case ECONNREFUSED:
    case ENOTSOCK:
    case ENOTDIR:
    case ENAMETOOLONG:
      return failure::kDeviceNotFound;
    case EACCES:
    case EPERM:
      return failure::kAccessDenied;
    default:
      return failure::FromErrno(err);
  }
}

// Connects without blocking the loop. A listener whose backlog is full
// answers EAGAIN and gives no readiness to wait for, so that case tries
// again shortly: a stopped driver must not hold up other devices' requests.
class Connector : public std::enable_shared_from_this<Connector> {
 public:
  Connector(std::shared_ptr<WorkerLoop> loop, std::shared_ptr<OpenTurns> turns, std::string path,
            AsyncCompleter<std::shared_ptr<CustomDevice>> completer)
      : loop_(std::move(loop)), turns_(std::move(turns)), path_(std::move(path)), completer_(std::move(completer)) {}

  const std::string& Path() const { return path_; }

  void Attempt() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path_.size() >= sizeof address.sun_path) return Fail(ENAMETOOLONG);
    std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);

    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return Fail(errno);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      auto connection = std::make_shared<DeviceConnection>(*loop_, fd);
      completer_.Complete(std::make_shared<SocketCustomDevice>(loop_, std::move(connection), turns_, path_));
      return;
    }
    const int err = errno;
    close(fd);
    if (err != EAGAIN) return Fail(err);
    constexpr unsigned kRetryMilliseconds = 5;
    loop_->Context()->signal_timeout().connect_once([self = shared_from_this()] { self->Attempt(); },
                                                    kRetryMilliseconds);
  }

 private:
  void Fail(int err) {
    turns_->Give(path_);
    completer_.Fail(FailureException(OpenFailure(err), "cannot open " + path_));
  }

  std::shared_ptr<WorkerLoop> loop_;
  std::shared_ptr<OpenTurns> turns_;
  std::string path_;
  AsyncCompleter<std::shared_ptr<CustomDevice>> completer_;
};

}  // namespace

SocketCustomDeviceBackend::SocketCustomDeviceBackend(std::shared_ptr<WorkerLoop> loop)
    : loop_(std::move(loop)), turns_(std::make_shared<OpenTurns>()) {}

AsyncOperation<std::shared_ptr<CustomDevice>> SocketCustomDeviceBackend::Open(const std::string& deviceId,
                                                                              DeviceAccessMode, DeviceSharingMode) {
  auto [operation, completer] = MakeAsyncOperation<std::shared_ptr<CustomDevice>>();
  auto connector = std::make_shared<Connector>(loop_, turns_, deviceId, std::move(completer));
  loop_->Post([turns = turns_, connector] { turns->Take(connector->Path(), [connector] { connector->Attempt(); }); });
  return operation;
}

}  // namespace platform::linux_backend
