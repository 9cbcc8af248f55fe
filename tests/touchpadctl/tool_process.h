#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace touchpadctl_test {

// What one run of orvane-touchpadctl left behind.
struct ToolRun {
  int exitStatus = -1;  // -1: it did not exit by itself
  std::string out;
  std::string err;
};

// The environment a run gets: the device directory and an English locale
// unless `variables` says otherwise (a variable set to "" is removed).
std::vector<std::string> ToolEnvironment(const std::string& deviceDir,
                                         const std::map<std::string, std::string>& variables = {});

// Runs the real executable to its end.
ToolRun RunTool(const std::vector<std::string>& arguments, const std::vector<std::string>& environment);

// A run that goes on (watch): its output is read line by line as it comes.
class RunningTool {
 public:
  RunningTool(const std::vector<std::string>& arguments, const std::vector<std::string>& environment);
  ~RunningTool();
  RunningTool(const RunningTool&) = delete;
  RunningTool& operator=(const RunningTool&) = delete;

  // The next line of stdout without its newline; nothing when none comes in time.
  std::optional<std::string> NextLine(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  void Signal(int signal);
  // Waits for the exit; the exit status, or -1 when it did not come in time.
  int Wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_;
};

}  // namespace touchpadctl_test
