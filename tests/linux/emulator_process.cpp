/*
 * Runs the emulator as a child process for the tests and talks to it over a Unix control socket.
 * TryStart spawns it with paths derived from the root folder and waits on a pipe for its ready
 * line; Start turns a missing ready line into an exception carrying the log. Control opens a new
 * connection per request, and StatusFigure picks a number out of one such reply. The process id is
 * -1 while there is no child to reap, and Kill restores that value.
 */
#include "emulator_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace linux_test {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  // mkdtemp writes the chosen name over the X's in place, so the string must be mutable.
  std::string pattern = (fs::temp_directory_path() / "orvane-linux-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

TempFolder::~TempFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

// deviceDir_ is built from root_, not from the moved-from parameter, which relies on root_ being
// declared first.
EmulatorProcess::EmulatorProcess(std::string root, std::vector<std::string> extraArguments)
    : root_(std::move(root)), extraArguments_(std::move(extraArguments)), deviceDir_(root_ + "/devices") {
  // A socket's name holds at most 107 bytes; a long TMPDIR would leave no
  // room for the interface's name.
  if (SocketPath().size() >= sizeof(sockaddr_un{}.sun_path)) {
    std::string pattern = "/tmp/orvane-devices-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    deviceDir_ = pattern + "/devices";
    ownDeviceDir_ = true;
  }
}

EmulatorProcess::~EmulatorProcess() {
  if (pid_ > 0) Kill(SIGKILL);
  // Only the folder made in the constructor goes; a device directory under root is left to root's
  // owner.
  if (ownDeviceDir_) {
    std::error_code ignored;
    fs::remove_all(fs::path(deviceDir_).parent_path(), ignored);
  }
}

std::string EmulatorProcess::SocketPath() const {
  return DeviceDir() + "/touchpad0-{0535cf14-aba0-45a4-8317-e9176e7a4f70}.sock";
}

void EmulatorProcess::Start() {
  if (!TryStart()) throw std::runtime_error("the emulator did not publish its socket:\n" + ReadFile(LogPath()));
}

bool EmulatorProcess::TryStart() {
  constexpr int kReadyFd = 3;
  std::vector<std::string> arguments = {
      ORVANE_EMULATOR_PATH, "--device-dir", DeviceDir(), "--state-file",       StatePath(),  "--control-socket",
      ControlPath(),        "--verbose",    "--config",  root_ + "/none.conf", "--ready-fd", std::to_string(kReadyFd)};
  // An empty key file: the tests never pick up the user's own.
  if (!PathExists(root_ + "/none.conf")) std::ofstream(root_ + "/none.conf");
  // Extra arguments follow the built-in ones, so a caller can give an option such as --config a
  // second time.
  arguments.insert(arguments.end(), extraArguments_.begin(), extraArguments_.end());
  // A launcher goes in front and becomes argv[0], the program that posix_spawnp looks up in PATH.
  arguments.insert(arguments.begin(), launcher_.begin(), launcher_.end());
  std::vector<char*> argv;
  // These pointers refer into the strings of arguments, which must not change until the spawn is
  // done.
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Appending keeps the output of earlier runs when the emulator is restarted in the same root.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, LogPath().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, ready[1], kReadyFd);
  const int error = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must go, or the child's death would stay unnoticed until the ten-second
  // poll ran out.
  close(ready[1]);
  if (error != 0) {
    close(ready[0]);
    pid_ = -1;
    throw std::runtime_error(std::string("cannot start the emulator: ") + std::strerror(error));
  }
  // The emulator writes its ready line once both sockets are published; a
  // pipe that closes without it means the emulator stopped.
  pollfd wait{ready[0], POLLIN, 0};
  char line[16] = {};
  const bool isReady = poll(&wait, 1, 10000) == 1 && read(ready[0], line, sizeof line) > 0;
  close(ready[0]);
  if (!isReady) Kill(SIGKILL);
  return isReady;
}

void EmulatorProcess::Kill(int signal) {
  // Without this guard, a pid_ of -1 would make kill signal every process this user may reach.
  if (pid_ <= 0) return;
  kill(pid_, signal);
  int status = 0;
  // Blocks until the child has ended, so the signal must be one that ends it.
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

std::string EmulatorProcess::Control(const std::string& line) const {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, ControlPath().c_str(), sizeof address.sun_path - 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return "error cannot connect";
  }
  const std::string request = line + "\n";
  if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
    close(fd);
    return "error cannot send";
  }
  std::string reply;
  char byte = 0;
  while (recv(fd, &byte, 1, 0) == 1 && byte != '\n') reply += byte;
  close(fd);
  return reply;
}

long StatusFigure(const EmulatorProcess& emulator, const std::string& name) {
  const std::string status = emulator.Control("status");
  const size_t at = status.find("; " + name + " ");
  if (at == std::string::npos) return -1;
  // For "requests", 8 + 3 characters are skipped, covering "; " and the space after the name; stol
  // then stops at the next semicolon.
  return std::stol(status.substr(at + name.size() + 3));
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

bool PathExists(const std::string& path) {
  struct stat info {};
  // lstat does not follow links, so a dangling one counts as existing.
  return lstat(path.c_str(), &info) == 0;
}

std::string ReadFile(const std::string& path) {
  std::stringstream text;
  // A file that cannot be opened yields an empty string, so callers can poll for content before it
  // exists.
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

}  // namespace linux_test
