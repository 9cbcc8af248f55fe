/*
 * Starts the tool as a child process in two ways. RunTool sends both outputs to temporary files,
 * waits for the end and returns everything at once, while RunningTool keeps stdout on a pipe so
 * that a caller can read lines, send signals and wait while the tool runs. Both go through Spawn
 * and take an environment such as ToolEnvironment builds. Each child is reaped with waitpid, and
 * one that outlasts its run or its RunningTool object is killed first.
 */
#include "tool_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace touchpadctl_test {
namespace {

// The pointers lead into the strings themselves, so `texts` must outlive them and stay unchanged.
// The null at the end marks the end of the list for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Starts the tool with stdout into `outFd` and stderr into `errFd`.
pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment, int outFd,
            int errFd) {
  std::vector<std::string> argv = {ORVANE_TOUCHPADCTL_PATH};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> envp = environment;
  auto argvPointers = Pointers(argv);
  auto envpPointers = Pointers(envp);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The duplicate does not inherit close-on-exec, so the child keeps its stdout even when `outFd`
  // itself closes on exec.
  posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
  pid_t pid = -1;
  // posix_spawn returns the error number instead of setting errno. The actions are freed before it
  // is checked, so the throw leaks nothing.
  const int error = posix_spawn(&pid, argvPointers[0], &actions, nullptr, argvPointers.data(), envpPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error(std::string("cannot start the tool: ") + std::strerror(error));
  return pid;
}

// A tool ended by a signal has no exit status and gives -1.
int ExitStatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// A file the child writes into: no pipe to drain while waiting.
struct CaptureFile {
  CaptureFile() {
    // A writable array, since mkstemp puts the real name in place of the X's.
    char pattern[] = "/tmp/orvane-touchpadctl-out-XXXXXX";
    fd = mkstemp(pattern);
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    path = pattern;
  }
  ~CaptureFile() {
    close(fd);
    unlink(path.c_str());
  }
  std::string Text() const {
    std::stringstream text;
    // Opens the file anew by its path to read from the start; the offset of `fd` is shared with
    // the child and has moved with its writes.
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
  }
  int fd = -1;
  std::string path;
};

}  // namespace

std::vector<std::string> ToolEnvironment(const std::string& deviceDir,
                                         const std::map<std::string, std::string>& variables) {
  // Later entries replace earlier ones: first the test's own environment, then the fixed values,
  // then `variables`, which can therefore override even LC_ALL.
  std::map<std::string, std::string> all;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const size_t equals = text.find('=');
    // Splits at the first equals sign, so a value may contain more of them.
    if (equals != std::string::npos) all[text.substr(0, equals)] = text.substr(equals + 1);
  }
  all["ORVANE_TOUCHPAD_DEVICE_DIR"] = deviceDir;
  all["LC_ALL"] = "C.UTF-8";
  all.erase("LANGUAGE");
  for (const auto& [name, value] : variables) {
    if (value.empty())
      all.erase(name);
    else
      all[name] = value;
  }
  std::vector<std::string> environment;
  for (const auto& [name, value] : all) environment.push_back(name + "=" + value);
  return environment;
}

ToolRun RunTool(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
  CaptureFile out, err;
  const pid_t pid = Spawn(arguments, environment, out.fd, err.fd);
  // Longer than any wait the tests give the tool: a run that outlasts it hangs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  // WNOHANG makes waitpid return 0 while the tool still runs, which leaves room to check the
  // deadline.
  while (waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Waits for the killed child to be gone, so the output read next is final and no zombie
      // remains.
      waitpid(pid, &status, 0);
      return {-1, out.Text(), err.Text()};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return {ExitStatusOf(status), out.Text(), err.Text()};
}

RunningTool::RunningTool(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const int errFd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  pid_ = Spawn(arguments, environment, pipeFds[1], errFd);
  // With the parent's write end closed, reading reports the end of the output once the tool has
  // closed its own.
  close(pipeFds[1]);
  close(errFd);
  out_ = pipeFds[0];
}

RunningTool::~RunningTool() {
  // The test matters: kill with -1 would signal every process it may reach. Wait sets that value
  // once the child is reaped.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(out_);
}

// A read may bring several lines or part of one, so the bytes collect in pending_ and one line is
// taken per call. With "a\nb" buffered, the call returns "a" and keeps "b" until its newline
// arrives. Buffered lines are looked for before the clock, so they are returned even with a
// timeout of zero.
std::optional<std::string> RunningTool::NextLine(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    if (const size_t newline = pending_.find('\n'); newline != std::string::npos) {
      std::string line = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      return line;
    }
    // Recomputed on each round, so partial lines trickling in can't stretch the wait beyond
    // `timeout`.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd ready{out_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    char chunk[4096];
    const ssize_t n = read(out_, chunk, sizeof chunk);
    if (n <= 0) return std::nullopt;
    pending_.append(chunk, static_cast<size_t>(n));
  }
}

void RunningTool::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

int RunningTool::Wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // The system may reuse the number after this, so Signal and the destructor must no longer
      // use it.
      pid_ = -1;
      return ExitStatusOf(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // pid_ is kept after a timeout, so the tool can still be signalled, waited for again, or killed
  // by the destructor.
  return -1;
}

}  // namespace touchpadctl_test
