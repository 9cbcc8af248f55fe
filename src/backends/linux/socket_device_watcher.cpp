/*
 * Raises an event when a device socket appears in or leaves one directory, working on the UI
 * loop's thread throughout. CreateWatcher makes a watcher whose Start and Stop only change the
 * status and post the real work. Each accepted start gets a new WatchSession, which holds the
 * inotify descriptor, its loop source and the set of names already reported. Names from the
 * directory listing and from inotify both pass through Appeared and Disappeared, which use that
 * set to drop repeats before calling back into the watcher. The watcher owns the session, and the
 * session refers to it weakly.
 */
#include "backends/linux/socket_device_watcher.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <set>
#include <utility>

#include "backends/linux/inotify_events.h"
#include "backends/linux/interface_filter.h"
#include "posix/unique_fd.h"
#include "protocol/linux/device_directory.h"

namespace platform::linux_backend {
namespace {

class SocketDeviceWatcher;

// lstat does not follow links, so a symbolic link to a socket does not count, nor does a name that
// is already gone.
bool IsSocket(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// One run of a watcher, from Start to Stop.
class WatchSession : public std::enable_shared_from_this<WatchSession> {
 public:
  WatchSession(UiThreadLoop& loop, std::weak_ptr<SocketDeviceWatcher> watcher, std::string directory,
               std::optional<std::string> interfaceClass)
      : loop_(loop),
        watcher_(std::move(watcher)),
        directory_(std::move(directory)),
        interfaceClass_(std::move(interfaceClass)) {}
  ~WatchSession() { End(); }

  void Begin();
  void End() {
    ended_ = true;
    // The source's callback holds a shared pointer to this session, so the session lives until
    // this disconnect. It comes before the close so that the loop never polls a closed descriptor
    // number.
    watch_.disconnect();
    fd_.Reset();
  }

 private:
  void Watch();
  void Rescan();
  void OnEvents();
  void Appeared(const std::string& name);
  void Disappeared(const std::string& name);

  UiThreadLoop& loop_;
  std::weak_ptr<SocketDeviceWatcher> watcher_;
  std::string directory_;
  std::optional<std::string> interfaceClass_;
  // Entry names, without the directory, that were reported as added and not yet as removed.
  std::set<std::string> known_;
  posix::UniqueFd fd_;
  sigc::connection watch_;
  bool ended_ = false;
};

class SocketDeviceWatcher : public DeviceWatcher {
 public:
  SocketDeviceWatcher(std::shared_ptr<UiThreadLoop> loop, std::string directory,
                      std::optional<std::string> interfaceClass)
      : loop_(std::move(loop)), directory_(std::move(directory)), interfaceClass_(std::move(interfaceClass)) {}

  // The session ends later, not inside an event of its that let the
  // watcher go.
  ~SocketDeviceWatcher() override {
    if (session_) loop_->Post([session = std::move(session_)] { session->End(); });
  }

  // Begins later: the first events are not raised inside Start.
  void Start() override {
    loop_->AssertOnLoopThread();
    // A call while Stopping is ignored too, so a restart has to wait until the posted half of Stop
    // has run.
    if (status_ != DeviceWatcherStatus::Created && status_ != DeviceWatcherStatus::Stopped &&
        status_ != DeviceWatcherStatus::Aborted) {
      return;
    }
    status_ = DeviceWatcherStatus::Started;
    loop_->Post([self = Self()] {
      if (self->session_) self->session_->End();
      self->session_ = std::make_shared<WatchSession>(*self->loop_, self, self->directory_, self->interfaceClass_);
      self->session_->Begin();
    });
  }

  void Stop() override {
    loop_->AssertOnLoopThread();
    if (status_ != DeviceWatcherStatus::Started && status_ != DeviceWatcherStatus::EnumerationCompleted) return;
    status_ = DeviceWatcherStatus::Stopping;
    loop_->Post([self = Self()] {
      if (self->session_) self->session_->End();
      self->session_.reset();
      // Set before the event, so a Stopped handler that calls Start is accepted.
      self->status_ = DeviceWatcherStatus::Stopped;
      self->Stopped.Raise();
    });
  }

  DeviceWatcherStatus Status() const override { return status_; }

  // From the session.
  void ReportAdded(const std::string& directory, const std::string& name) {
    DevicePropertyMap properties;
    properties["System.Devices.InterfaceClassGuid"] = Box(interfaceClass_.value_or(std::string()));
    properties["System.Devices.InterfaceEnabled"] = Box(true);
    // The identifier is the socket's full path, the form the socket backend's Open takes.
    Added.Raise(std::make_shared<DeviceInformation>(directory + "/" + name,
                                                    InterfaceDisplayName(name, interfaceClass_.value_or("")),
                                                    DeviceInformationKind::DeviceInterface, std::move(properties)));
  }
  void ReportRemoved(const std::string& directory, const std::string& name) {
    Removed.Raise(std::make_shared<DeviceInformationUpdate>(directory + "/" + name, DevicePropertyMap{}));
  }
  void ReportEnumerationCompleted() {
    // With Start and Stop called back to back, the status is already Stopping when the session
    // begins: sockets found are still raised as added, this event is left out, and Stopped
    // follows.
    if (status_ != DeviceWatcherStatus::Started) return;
    status_ = DeviceWatcherStatus::EnumerationCompleted;
    EnumerationCompleted.Raise();
  }

 private:
  // Posted actions hold this pointer, which keeps the watcher alive until they have run. It needs
  // a watcher owned by a shared_ptr, as CreateWatcher makes it.
  std::shared_ptr<SocketDeviceWatcher> Self() {
    return std::static_pointer_cast<SocketDeviceWatcher>(shared_from_this());
  }

  std::shared_ptr<UiThreadLoop> loop_;
  std::string directory_;
  std::optional<std::string> interfaceClass_;
  DeviceWatcherStatus status_ = DeviceWatcherStatus::Created;
  std::shared_ptr<WatchSession> session_;
};

// Without an interface class or a directory there is nothing to look for, and enumeration
// completes at once with no device.
void WatchSession::Begin() {
  if (interfaceClass_ && !directory_.empty()) {
    // The application may start before any driver; the folder it waits in
    // is the user's own, as a driver would create it.
    mkdir(directory_.c_str(), 0700);
    // The watch comes before the listing, or a socket created between the two would be missed. One
    // seen by both is raised once, because known_ already has it.
    Watch();
    Rescan();
  }
  if (auto watcher = watcher_.lock(); watcher && !ended_) watcher->ReportEnumerationCompleted();
}

void WatchSession::Watch() {
  fd_.Reset(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  // Without inotify the session still reports the first listing, but no later change.
  if (!fd_) return;
  constexpr uint32_t kMask =
      IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
  if (inotify_add_watch(fd_.Get(), directory_.c_str(), kMask) < 0) {
    fd_.Reset();  // no folder to watch: the first listing finds nothing either
    return;
  }
  watch_ = loop_.Context()->signal_io().connect(
      [self = shared_from_this()](Glib::IOCondition) {
        self->OnEvents();
        return true;
      },
      fd_.Get(), Glib::IOCondition::IO_IN);
}

// Brings the known set in line with the directory: at the start, and after
// the kernel dropped events.
void WatchSession::Rescan() {
  // With a and b known and b and c present, a is removed, b is passed over and c is added. Only
  // names are compared, so a socket replaced under its old name raises nothing here. A folder that
  // cannot be opened counts as empty.
  std::set<std::string> present;
  if (const std::unique_ptr<DIR, int (*)(DIR*)> dir{opendir(directory_.c_str()), closedir}) {
    while (const dirent* entry = readdir(dir.get())) {
      const std::string name = entry->d_name;
      if (IsInterfaceEntry(name, *interfaceClass_) && IsSocket(directory_ + "/" + name)) present.insert(name);
    }
  }
  for (auto it = known_.begin(); it != known_.end();) {
    // Copied, and the iterator moved on, because Disappeared erases this element from the set.
    const std::string name = *it++;
    if (!present.contains(name)) Disappeared(name);
  }
  for (const auto& name : present) Appeared(name);
}

void WatchSession::OnEvents() {
  // The kernel returns whole records only. The longest takes 16 bytes plus a 255-byte name and its
  // terminator, 272 in all, so one always fits.
  alignas(inotify_event) uint8_t bytes[4096];
  for (;;) {
    const ssize_t n = read(fd_.Get(), bytes, sizeof bytes);
    if (n < 0 && errno == EINTR) continue;
    // The descriptor is non-blocking: once the queue is drained, read fails and control returns to
    // the loop.
    if (n <= 0) return;
    for (const auto& change : ParseInotifyEvents({bytes, static_cast<size_t>(n)})) {
      if (ended_) return;
      switch (change.kind) {
        case DirectoryChange::Kind::Appeared:
          Appeared(change.name);
          break;
        case DirectoryChange::Kind::Disappeared:
          Disappeared(change.name);
          break;
        case DirectoryChange::Kind::Overflow:
          Rescan();
          break;
        case DirectoryChange::Kind::DirectoryGone:
          // Still running, though nothing more will come.
          while (!known_.empty()) Disappeared(*known_.begin());
          // The return below skips the rest of the batch. The watcher's status stays as it is
          // until Stop.
          watch_.disconnect();
          fd_.Reset();
          return;
      }
    }
  }
}

void WatchSession::Appeared(const std::string& name) {
  if (!IsInterfaceEntry(name, *interfaceClass_) || known_.contains(name)) return;
  // Creation events come for files and folders too. A socket already deleted again fails this test
  // and is never added, so its later deletion event finds no known name and is dropped as well.
  if (!IsSocket(directory_ + "/" + name)) return;
  known_.insert(name);
  if (auto watcher = watcher_.lock()) watcher->ReportAdded(directory_, name);
}

void WatchSession::Disappeared(const std::string& name) {
  if (known_.erase(name) == 0) return;
  if (auto watcher = watcher_.lock()) watcher->ReportRemoved(directory_, name);
}

}  // namespace

SocketDeviceWatcherBackend::SocketDeviceWatcherBackend(std::shared_ptr<UiThreadLoop> loop, std::string directory)
    : loop_(std::move(loop)), directory_(std::move(directory)) {}

std::shared_ptr<DeviceWatcher> SocketDeviceWatcherBackend::CreateWatcher(const std::string& aqsFilter) {
  std::string directory = directory_;
  // If the environment gives no directory either, it stays empty and the watcher completes without
  // finding a device.
  if (directory.empty()) directory = touchpad_protocol::DeviceDirectoryFromEnvironment().value_or(std::string());
  return std::make_shared<SocketDeviceWatcher>(loop_, std::move(directory), InterfaceClassFromSelector(aqsFilter));
}

}  // namespace platform::linux_backend
