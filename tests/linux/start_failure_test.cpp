// The desktop application's start when its page cannot be built: there is no
// window to say so in, so it says why on stderr and ends with a failure
// status. It runs from a copy of the build tree whose markup is broken: the
// executable finds its markup beside itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "emulator_process.h"

extern char** environ;

namespace linux_test {
namespace {

namespace fs = std::filesystem;

struct Ended {
  bool inTime = false;
  int status = 0;
  std::string errors;
};

// Runs the application copied into `root`/bin, its stderr into a file.
Ended RunCopy(const fs::path& root) {
  const fs::path executable = root / "bin" / "orvane-touchpad";
  fs::create_directories(executable.parent_path());
  fs::copy_file(ORVANE_TOUCHPAD_PATH, executable);
  const std::string errorsPath = (root / "stderr").string();

  std::vector<std::string> variables;
  for (char** variable = environ; *variable; ++variable) variables.emplace_back(*variable);
  // Without a session bus the application is not unique, so one running
  // elsewhere on this display does not take the start over.
  variables.emplace_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + (root / "no-bus").string());
  variables.emplace_back("ORVANE_TOUCHPAD_DEVICE_DIR=" + (root / "devices").string());
  std::vector<char*> environment;
  for (auto& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 2, errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::string program = executable.string();
  char* arguments[] = {program.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, arguments, environment.data());
  posix_spawn_file_actions_destroy(&files);
  Ended ended;
  if (spawned != 0) return ended;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!ended.inTime && std::chrono::steady_clock::now() < deadline) {
    ended.inTime = waitpid(pid, &ended.status, WNOHANG) == pid;
    if (!ended.inTime) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!ended.inTime) {
    kill(pid, SIGKILL);
    waitpid(pid, &ended.status, 0);
  }
  ended.errors = ReadFile(errorsPath);
  return ended;
}

TEST(StartFailure, APageThatCannotStartSaysWhyOnStderrAndEndsFailed) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display to start on";
  struct Case {
    const char* name;
    const char* markup;  // nullptr: no markup file at all
  };
  const Case kCases[] = {{"missing markup", nullptr}, {"markup that is not markup", "not a user interface\n"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const fs::path share = fs::path(folder.path) / "share" / "orvane-touchpad";
    fs::create_directories(share);
    fs::copy_file(fs::path(ORVANE_MARKUP_DIR) / "MainPage.css", share / "MainPage.css");
    if (c.markup) std::ofstream(share / "MainPage.ui") << c.markup;

    const Ended ended = RunCopy(folder.path);
    ASSERT_TRUE(ended.inTime) << "still running; it wrote: " << ended.errors;
    ASSERT_TRUE(WIFEXITED(ended.status)) << "ended by signal " << WTERMSIG(ended.status);
    EXPECT_NE(WEXITSTATUS(ended.status), 0);
    EXPECT_NE(ended.errors.find("orvane-touchpad: the touchpad settings could not start: "), std::string::npos)
        << ended.errors;
    EXPECT_NE(ended.errors.find((share / "MainPage.ui").string()), std::string::npos) << ended.errors;
  }
}

}  // namespace
}  // namespace linux_test
