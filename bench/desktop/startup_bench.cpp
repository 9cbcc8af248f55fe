// Start-up figures of the desktop application beside a minimal window of the
// same toolkit, run after run on the X display it is given (xvfb-run):
// process start to window mapped (watched on the X server), mapped to the
// touchpad's settings on screen, resident memory once shown, and a slider
// change to the bytes in the emulator's state file.
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "emulator/device_model.h"
#include "emulator/state_file.h"
#include "emulator_process.h"
#include "monotonic_clock.h"

extern char** environ;

namespace {
using desktop_bench::MonotonicNanoseconds;

constexpr int kRounds = 5;
constexpr int kSlidesPerRun = 3;
// 20 seconds, granted separately to each launch and to each slider write.
constexpr int64_t kTimeoutNs = 20'000'000'000;
constexpr size_t kPalmLevel = 1;  // in the state file's eight values

double Ms(int64_t ns) { return static_cast<double>(ns) / 1e6; }

// One started program with a pipe on its stdin and its stdout.
struct Child {
  pid_t pid = -1;
  int in = -1, out = -1;
  int64_t startedAt = 0;
  std::string pending;

  // Waiting for the exit keeps a finished run from overlapping the next one. The check on pid
  // matters because the initial -1, passed to kill, would signal every process this user may
  // signal.
  ~Child() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    if (in >= 0) close(in);
    if (out >= 0) close(out);
  }

  // Hands out complete lines only; an unfinished tail stays in pending until a later read
  // completes it. With "ready 5\nsho" pending, the first call returns "ready 5" and the second
  // returns nothing, leaving "sho".
  std::optional<std::string> Line() {
    const auto end = pending.find('\n');
    if (end == std::string::npos) return std::nullopt;
    auto line = pending.substr(0, end);
    pending.erase(0, end + 1);
    return line;
  }
};

// Runs the program without arguments and leaves the parent's pipe ends in child, whose destructor
// closes them. The pipes are close-on-exec, but the copies made by dup2 are not, so the program
// inherits just its stdin and stdout from them.
void Start(Child& child, const std::string& program) {
  int toChild[2], fromChild[2];
  if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
  // The toolkit's warnings (no session bus under Xvfb) are not ours to show.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  // Read before the spawn, so the cost of creating the process is part of the start-up time.
  child.startedAt = MonotonicNanoseconds();
  const int error = posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent gives up the child's two ends. A write end kept open here would stop child.out from
  // ever reaching end of file.
  close(toChild[0]);
  close(fromChild[1]);
  child.in = toChild[1];
  child.out = fromChild[0];
  if (error != 0) throw std::runtime_error("cannot start " + program);
}

// The number is in kB and follows the six characters of "VmRSS:"; stol skips the blanks before it
// and stops at the unit, so "VmRSS:   51200 kB" gives 51200. A process that has gone, or has no
// such line, gives -1.
long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  }
  return -1;
}

// Top-level windows mapped on the display, as the X server reports them.
class MapWatch {
 public:
  MapWatch() : display_(XOpenDisplay(nullptr)) {
    if (!display_) throw std::runtime_error("no X display (run it under xvfb-run)");
    // Substructure events on the root window announce maps of its direct children, whichever
    // client owns them. The XSync after it makes sure the server has the selection before a
    // program is started.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
  }
  ~MapWatch() { XCloseDisplay(display_); }
  int Fd() const { return ConnectionNumber(display_); }
  // Throws away what earlier runs left behind. The round trip comes first so that events the
  // server has already sent are in the queue and are dropped too.
  void Drain() {
    XSync(display_, False);
    while (XPending(display_)) {
      XEvent event;
      XNextEvent(display_, &event);
    }
  }
  // The time a top-level window mapped, if one did since the last call.
  std::optional<int64_t> Mapped() {
    // The whole queue is emptied, but the first suitable map sets the time, which is when the
    // event is read here and not a server timestamp. Override-redirect windows, such as menus and
    // tooltips, do not count.
    std::optional<int64_t> mapped;
    while (XPending(display_)) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == MapNotify && !event.xmap.override_redirect && !mapped) mapped = MonotonicNanoseconds();
    }
    return mapped;
  }

 private:
  Display* display_;
};

struct Run {
  double mappedMs = 0;            // process start to window mapped
  std::optional<double> readyMs;  // window mapped to settings in the widgets (may be negative)
  std::optional<double> shownMs;  // window mapped to settings on screen
  std::optional<double> residentMiB;
  std::vector<double> writeMs;  // slider change to bytes on disk
};

// Waits for the window to map and, when asked, for the program's "shown".
Run Launch(MapWatch& x, Child& child, const std::string& program, bool waitShown) {
  // Must come before the start, or a map event from the previous run could be taken for this
  // program's window.
  x.Drain();
  Start(child, program);
  Run run;
  std::optional<int64_t> mapped, shown, ready;
  const int64_t deadline = child.startedAt + kTimeoutNs;
  while (!mapped || (waitShown && !shown)) {
    if (MonotonicNanoseconds() > deadline) throw std::runtime_error(program + " did not show its window");
    // Mapped is called on every turn, even once the window is known, because it also empties the X
    // connection; unread events would make the poll below return at once.
    if (auto at = x.Mapped(); at && !mapped) mapped = at;
    pollfd fds[] = {{x.Fd(), POLLIN, 0}, {child.out, POLLIN, 0}};
    // Wakes as soon as either side has something to say; the 50 ms limit is there so that the
    // deadline is checked even when both stay silent.
    poll(fds, 2, 50);
    if (fds[1].revents & POLLIN) {
      char buffer[256];
      const ssize_t got = read(child.out, buffer, sizeof buffer);
      if (got > 0) child.pending.append(buffer, static_cast<size_t>(got));
    }
    // One read may bring several lines or only part of one, so all complete lines are taken before
    // waiting again.
    while (auto line = child.Line()) {
      if (line->starts_with("ready ")) ready = std::stoll(line->substr(6));
      if (line->starts_with("shown ") && !shown) {
        shown = std::stoll(line->substr(6));
        // Sampled when the first "shown" line is handled, while the program is still running and
        // before it is asked to move a slider.
        run.residentMiB = static_cast<double>(ResidentKiB(child.pid)) / 1024.0;
      }
    }
  }
  // The child's times can be subtracted from this process's because both use the same monotonic
  // clock. Started at 1000 ms, mapped at 1180 and shown at 1230 gives 180 and 50; settings ready
  // at 1170 give -10.
  run.mappedMs = Ms(*mapped - child.startedAt);
  if (shown) run.shownMs = Ms(*shown - *mapped);
  if (ready) run.readyMs = Ms(*ready - *mapped);
  return run;
}

// Asks the probe to move the slider and times until the emulator's state file
// holds the new level.
double TimeOneWrite(Child& child, const linux_test::EmulatorProcess& emulator) {
  // The directory is watched instead of the file because a watch on a file follows its inode and
  // would miss a new file renamed over it. The two event kinds cover a rename into place and a
  // write in place.
  const std::string stateDir = emulator.StatePath().substr(0, emulator.StatePath().rfind('/'));
  const int watch = inotify_init1(IN_CLOEXEC);
  inotify_add_watch(watch, stateDir.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
  // The watch has to exist before the request goes out. A change that slipped by unseen would be
  // noticed only at the next poll timeout, adding up to 50 ms to the result.
  if (write(child.in, "slide\n", 6) != 6) throw std::runtime_error("the probe took no request");
  std::optional<std::pair<int64_t, int>> slid;
  const int64_t deadline = MonotonicNanoseconds() + kTimeoutNs;
  while (MonotonicNanoseconds() < deadline) {
    pollfd fds[] = {{child.out, POLLIN, 0}, {watch, POLLIN, 0}};
    poll(fds, 2, 50);
    // Taken right after the wake-up, so reading and parsing the state file below do not add to the
    // measured time.
    const int64_t now = MonotonicNanoseconds();
    if (fds[0].revents & POLLIN) {
      char buffer[256];
      const ssize_t got = read(child.out, buffer, sizeof buffer);
      if (got > 0) child.pending.append(buffer, static_cast<size_t>(got));
      while (auto line = child.Line()) {
        std::istringstream words(*line);
        std::string word;
        long long at = 0;
        int level = 0;
        // All three fields must parse, so a "shown" line with its single number is passed over,
        // while "slid 900 4" yields time 900 and level 4.
        if (words >> word >> at >> level && word == "slid") slid = {at, level};
      }
    }
    if (fds[1].revents & POLLIN) {
      // The events' content is not needed. They are read to empty the descriptor, so that the next
      // poll waits for a new change.
      char events[4096];
      (void)!read(watch, events, sizeof events);
    }
    // The file may change before the "slid" line has been read. Nothing is lost then, because the
    // check below compares content and runs on every later turn, whether or not an event came with
    // it.
    if (!slid) continue;
    auto stored = touchpad_emulator::ParseStateFile(linux_test::ReadFile(emulator.StatePath())).settings;
    // An event alone proves nothing about the level; the time counts only when the file parses and
    // holds the level the probe reported.
    if (stored && (*stored)[kPalmLevel] == slid->second) {
      close(watch);
      return Ms(now - slid->first);
    }
  }
  close(watch);
  throw std::runtime_error("the emulator never stored the slider's level");
}

// Works on its own copy, so the caller's series keeps the order of the runs. An even count
// averages the two middle values: 1, 2, 3, 4 gives 2.5. An empty series gives 0.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string Text(double value, int decimals = 1) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

std::string Series(const std::vector<double>& values) {
  std::string text;
  for (double v : values) {
    if (!text.empty()) text += ' ';
    text += Text(v);
  }
  return text;
}
}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number becomes 0 in atoi and is then raised to one round, so each series
  // has at least one launch behind it.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kRounds;
  try {
    linux_test::TempFolder folder;
    linux_test::EmulatorProcess emulator(folder.path);
    emulator.Start();
    // Has to precede the first launch, since the children receive the environment as it stands
    // when they are spawned.
    setenv("ORVANE_TOUCHPAD_DEVICE_DIR", emulator.DeviceDir().c_str(), 1);
    MapWatch x;

    // The keys are plain strings shared by the lambdas, the medians and the table. A misspelt one
    // would not fail: operator[] would add an empty series, whose median is 0.
    std::map<std::string, std::vector<double>> series;
    auto runApp = [&](bool counted) {
      // Local to the call, so the program is ended and reaped before the next one starts.
      Child child;
      // Waits for the map alone, as the application itself prints no "shown" line.
      auto run = Launch(x, child, ORVANE_APP_PATH, false);
      if (counted) series["app mapped"].push_back(run.mappedMs);
    };
    auto runProbe = [&](bool counted) {
      Child child;
      auto run = Launch(x, child, ORVANE_PROBE_PATH, true);
      // The slides also run in the uncounted round, so the write path is warmed up along with the
      // launch.
      for (int i = 0; i < kSlidesPerRun; ++i) run.writeMs.push_back(TimeOneWrite(child, emulator));
      if (!counted) return;
      series["probe mapped"].push_back(run.mappedMs);
      // Launch was told to wait for "shown", so it either filled shownMs and residentMiB or threw.
      // readyMs carries no such promise and is tested first.
      series["probe shown"].push_back(*run.shownMs);
      if (run.readyMs) series["probe ready"].push_back(*run.readyMs);
      series["probe rss"].push_back(*run.residentMiB);
      for (double w : run.writeMs) series["probe write"].push_back(w);
    };
    auto runMinimal = [&](bool counted) {
      Child child;
      auto run = Launch(x, child, ORVANE_MINIMAL_PATH, true);
      if (!counted) return;
      series["minimal mapped"].push_back(run.mappedMs);
      series["minimal shown"].push_back(*run.shownMs);
      series["minimal rss"].push_back(*run.residentMiB);
    };

    // One untimed round fills the file caches for all three.
    runApp(false);
    runProbe(false);
    runMinimal(false);
    for (int round = 0; round < rounds; ++round) {
      // Alternate the order so neither always runs right after the other.
      if (round % 2 == 0) {
        runApp(true), runMinimal(true), runProbe(true);
      } else {
        runMinimal(true), runProbe(true), runApp(true);
      }
    }

    const double appMapped = Median(series["app mapped"]);
    const double probeMapped = Median(series["probe mapped"]);
    const double minimalMapped = Median(series["minimal mapped"]);
    const double ready = Median(series["probe ready"]);
    const double shown = Median(series["probe shown"]);
    const double minimalShown = Median(series["minimal shown"]);
    const double rss = Median(series["probe rss"]);
    const double minimalRss = Median(series["minimal rss"]);
    const double write = Median(series["probe write"]);
    // The toolkit paints its first frame some time after the map (it sets up
    // its renderer then); only what comes on top of that is the page's.
    const double shownBeyond = shown - minimalShown;

    std::printf("Desktop start-up, %d rounds (median; every run in brackets)\n\n", rounds);
    std::printf("%-50s %9s %9s   %s\n", "figure", "app", "minimal", "runs (app | minimal)");
    // A null minimalKey marks a figure the minimal window does not have: its column shows a dash,
    // its run list stays empty and the number passed for it is ignored.
    auto row = [&](const char* name, double app, const char* appKey, double minimal, const char* minimalKey) {
      std::printf("%-50s %9s %9s   [%s | %s]\n", name, Text(app).c_str(), minimalKey ? Text(minimal).c_str() : "-",
                  Series(series[appKey]).c_str(), minimalKey ? Series(series[minimalKey]).c_str() : "");
    };
    row("window mapped after process start (ms)", appMapped, "app mapped", minimalMapped, "minimal mapped");
    row("  the same, probe build of the app (ms)", probeMapped, "probe mapped", minimalMapped, "minimal mapped");
    row("settings in the widgets after window mapped (ms)", ready, "probe ready", 0, nullptr);
    row("first frame (app: with settings) after mapped (ms)", shown, "probe shown", minimalShown, "minimal shown");
    row("resident memory once shown (MiB)", rss, "probe rss", minimalRss, "minimal rss");
    row("slider change to bytes in state file (ms)", write, "probe write", 0, nullptr);

    // With a minimal window mapped in 200 ms, the application may take up to 220 ms. The three
    // goals are only reported: a missed one prints NO and the program still returns 0.
    const bool mappedMet = appMapped <= 1.1 * minimalMapped;
    const bool shownMet = shownBeyond <= 50;
    const bool rssMet = rss - minimalRss <= 10;
    std::printf("\n%-70s %-12s %s\n", "goal", "measured", "met");
    std::printf("%-70s %-12s %s\n", "window mapped within 1.1x the minimal window's time",
                Text(appMapped / minimalMapped, 2).append("x").c_str(), mappedMet ? "yes" : "NO");
    std::printf("%-70s %-12s %s\n", "settings on screen within 50 ms after the map, beyond the toolkit's own",
                Text(shownBeyond).append(" ms").c_str(), shownMet ? "yes" : "NO");
    std::printf("%-70s %-12s %s\n", "resident memory within 10 MiB of the minimal window's",
                Text(rss - minimalRss).append(" MiB").c_str(), rssMet ? "yes" : "NO");

    std::printf("\n");
    std::printf("figure desktop_window_mapped %.1f ms\n", appMapped);
    std::printf("figure desktop_minimal_window_mapped %.1f ms\n", minimalMapped);
    std::printf("figure desktop_mapped_ratio %.3f x\n", appMapped / minimalMapped);
    std::printf("figure desktop_settings_in_widgets_after_map %.1f ms\n", ready);
    std::printf("figure desktop_settings_on_screen_after_map %.1f ms\n", shown);
    std::printf("figure desktop_minimal_first_frame_after_map %.1f ms\n", minimalShown);
    std::printf("figure desktop_settings_beyond_first_frame %.1f ms\n", shownBeyond);
    std::printf("figure desktop_resident_memory %.1f MiB\n", rss);
    std::printf("figure desktop_minimal_resident_memory %.1f MiB\n", minimalRss);
    std::printf("figure desktop_slider_to_state_file %.2f ms\n", write);
    return 0;
  } catch (const std::exception& error) {
    // By now unwinding has stopped any running child and closed its pipes, as the objects in the
    // try block are already destroyed.
    std::fprintf(stderr, "desktop_startup_bench: %s\n", error.what());
    return 1;
  }
}
