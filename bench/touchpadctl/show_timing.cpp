// Start-to-exit time of `orvane-touchpadctl show` against the emulator,
// beside `cat` of the emulator's state file as the floor: what starting any
// program and reading a small file costs here. `--version` starts the tool
// (dynamic linking, the libraries' start-up, the locale) and asks no
// touchpad: show's time beyond it is the listing, the open and the requests.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "emulator_process.h"

extern char** environ;

namespace {

constexpr int kRuns = 20;

struct Run {
  double wallMs;  // spawn to reaped exit
  double cpuMs;   // the child's user and system time: less at the mercy of a busy machine
};

// Output goes to /dev/null.
Run TimeOneRun(std::vector<std::string> argv) {
  std::vector<char*> pointers;
  for (auto& argument : argv) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  if (posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", pointers[0]);
    std::exit(1);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", pointers[0]);
    std::exit(1);
  }
  const auto milliseconds = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return {std::chrono::duration<double, std::milli>(end - start).count(),
          milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime)};
}

struct Figures {
  double median, min, max, cpuMedian;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Round by round, one run of each command in turn: a change in the
// machine's load falls on all of them alike, so their ratio holds.
std::vector<Figures> Measure(const std::vector<std::vector<std::string>>& commands, int runs) {
  for (const auto& argv : commands) TimeOneRun(argv);  // warms the page cache and the dynamic loader's
  std::vector<std::vector<double>> wall(commands.size()), cpu(commands.size());
  for (int i = 0; i < runs; ++i) {
    for (size_t c = 0; c < commands.size(); ++c) {
      const Run run = TimeOneRun(commands[c]);
      wall[c].push_back(run.wallMs);
      cpu[c].push_back(run.cpuMs);
    }
  }
  std::vector<Figures> figures;
  for (size_t c = 0; c < commands.size(); ++c) {
    figures.push_back({Median(wall[c]), *std::min_element(wall[c].begin(), wall[c].end()),
                       *std::max_element(wall[c].begin(), wall[c].end()), Median(cpu[c])});
  }
  return figures;
}

void Print(const char* what, const Figures& figures) {
  std::printf("  %-32s median %6.2f ms  (min %.2f, max %.2f)  CPU median %.2f ms\n", what, figures.median, figures.min,
              figures.max, figures.cpuMedian);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kRuns;
  linux_test::TempFolder folder;
  linux_test::EmulatorProcess emulator(folder.path);
  emulator.Start();
  setenv("ORVANE_TOUCHPAD_DEVICE_DIR", emulator.DeviceDir().c_str(), 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  // A write, so that the state file exists for cat to read.
  TimeOneRun({ORVANE_TOUCHPADCTL_PATH, "set", "palm-rejection", "1"});

  const std::vector<Figures> figures = Measure({{ORVANE_TOUCHPADCTL_PATH, "show"},
                                                {ORVANE_TOUCHPADCTL_PATH, "show", "--json"},
                                                {"cat", emulator.StatePath()},
                                                {ORVANE_TOUCHPADCTL_PATH, "--version"}},
                                               runs);
  const Figures& show = figures[0];
  const Figures& json = figures[1];
  const Figures& cat = figures[2];
  const Figures& version = figures[3];
  std::printf("%d runs each, in turn, start to exit\n", runs);
  Print("orvane-touchpadctl show", show);
  Print("orvane-touchpadctl show --json", json);
  Print("cat state file (floor)", cat);
  Print("orvane-touchpadctl --version", version);
  std::printf("figure touchpadctl_show_median %.2f ms\n", show.median);
  std::printf("figure touchpadctl_show_json_median %.2f ms\n", json.median);
  std::printf("figure cat_state_file_median %.2f ms\n", cat.median);
  std::printf("figure touchpadctl_start_median %.2f ms\n", version.median);
  std::printf("figure touchpadctl_show_cpu_median %.2f ms\n", show.cpuMedian);
  std::printf("figure cat_state_file_cpu_median %.2f ms\n", cat.cpuMedian);
  std::printf("figure show_vs_cat_ratio %.1f x\n", show.median / cat.median);
  // CPU time suffers less than the wall clock from a machine other work keeps busy.
  std::printf("figure show_vs_cat_cpu_ratio %.1f x\n", show.cpuMedian / cat.cpuMedian);
  std::printf("figure start_vs_cat_ratio %.1f x\n", version.median / cat.median);
  return 0;
}
