// The real emulator against clients that hoard connections, state files it
// must not read or write through, a second emulator on the same folder, and
// the crash-consistency program under a long TMPDIR.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "backends/linux/socket_custom_device.h"
#include "device/requests.h"
#include "device/touchpad_settings.h"
#include "emulator/state_file.h"
#include "emulator_process.h"
#include "process_figures.h"
#include "protocol/touchpad_layout.h"
#include "protocol/transport_frame.h"
#include "raw_client.h"
#include "socket_crowd.h"
#include "ui_loop.h"

extern char** environ;

namespace reliability {
namespace {

using namespace std::chrono_literals;
using linux_test::Crowd;
using linux_test::EmulatorProcess;
using linux_test::RawClient;
using linux_test::ReadFile;
using linux_test::TempFolder;
using OrvaneTouchpad::TouchpadSettings;
namespace fs = std::filesystem;
namespace linux_backend = platform::linux_backend;

class ReadPage : public OrvaneTouchpad::TouchpadPage {
 public:
  explicit ReadPage(platform::Dispatcher& dispatcher) : dispatcher_(dispatcher) {}
  platform::Dispatcher& UiDispatcher() override { return dispatcher_; }
  void ShowSettings() override { shown = true; }
  void ApplyUIFunctions() override {}
  void FeaturesUnknown() override {}
  void ResetBtnControl() override {}
  void DefaultsDecoded() override {}
  bool shown = false;

 private:
  platform::Dispatcher& dispatcher_;
};

// A read of the settings as the page makes one, on a UI loop as the
// application's: the milliseconds until it was shown, nullopt past `bound`.
std::optional<double> ReadAsThePageDoes(const std::string& socketPath, std::chrono::milliseconds bound) {
  linux_test::UiLoop ui;
  auto page = std::make_shared<ReadPage>(ui);
  platform::SetCustomDeviceBackend(std::make_shared<linux_backend::SocketCustomDeviceBackend>(ui.IoLoop()));
  TouchpadSettings = {};
  TouchpadSettings.DeviceId = socketPath;
  const auto started = std::chrono::steady_clock::now();
  OrvaneTouchpad::RequestReadSettings(page);
  const bool shown = ui.RunUntil([&] { return page->shown; }, bound);
  const double waited = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  ui.RunPending();
  platform::SetCustomDeviceBackend(nullptr);
  TouchpadSettings = {};
  if (!shown) return std::nullopt;
  return waited;
}

std::vector<uint8_t> FunctionsRequest() {
  return linux_test::RequestFrame(0x002A001C, linux_test::CommandBuffer(0x3D), 124814);
}

// Fault 3: one user's idle and keep-alive connections held every slot for
// the idle time-out, and the window waited 60 s for its first answer.
TEST(EmulatorSide, IdleAndKeepAliveClientsOfOneUserDoNotDelayTheFirstAnswer) {
  TempFolder folder;
  EmulatorProcess emulator(folder.path);
  emulator.Start();
  std::vector<std::unique_ptr<RawClient>> hoarders;
  for (int i = 0; i < 32; ++i) {
    hoarders.push_back(std::make_unique<RawClient>(emulator.SocketPath()));
    if (i % 2 == 1) {  // a keep-alive: one request answered, then quiet
      ASSERT_TRUE(hoarders.back()->Send(FunctionsRequest()));
      ASSERT_TRUE(hoarders.back()->Receive(touchpad_protocol::kAnswerHeaderSize + 124814, 5s));
    }
  }

  // The fault kept it waiting a minute; how soon it is answered is a figure
  // of the crowd benchmark.
  const std::optional<double> waited = ReadAsThePageDoes(emulator.SocketPath(), 10s);
  EXPECT_TRUE(waited.has_value());
  std::printf("first answer behind 32 hoarding clients after %.1f ms; %s\n", waited.value_or(-1),
              emulator.Control("status").c_str());

  // The control socket: idle clients make room for the next one too.
  std::vector<std::unique_ptr<RawClient>> idleControls;
  for (int i = 0; i < 12; ++i) idleControls.push_back(std::make_unique<RawClient>(emulator.ControlPath()));
  EXPECT_EQ(emulator.Control("status").rfind("ok ", 0), 0u);
  CountFault(!HasFailure());
}

// Fault 7: 32 connections of one user that each kept writing (each write
// answered after 100 ms) kept a new client's read unanswered: at its arrival
// none of them was idle, and nobody was shed later. A new client is served
// while the crowd goes on (how soon is a figure of the crowd benchmark), and
// every write the emulator took is answered.
TEST(EmulatorSide, ABusyCrowdOfOneUserDoesNotKeepANewClientOut) {
  TempFolder folder;
  EmulatorProcess emulator(folder.path);
  emulator.Start();
  ASSERT_EQ(emulator.Control("delay set 100"), "ok rule added");
  Crowd crowd(emulator.SocketPath(), 32);
  ASSERT_TRUE(linux_test::WaitFor([&] { return linux_test::StatusFigure(emulator, "requests") >= 64; }, 10s));

  linux_test::UiLoop ui;
  auto page = std::make_shared<ReadPage>(ui);
  TouchpadSettings = {};
  TouchpadSettings.DeviceId = emulator.SocketPath();
  std::vector<double> waits;
  for (int newcomer = 0; newcomer < 3; ++newcomer) {
    platform::SetCustomDeviceBackend(std::make_shared<linux_backend::SocketCustomDeviceBackend>(ui.IoLoop()));
    page->shown = false;
    const auto started = std::chrono::steady_clock::now();
    OrvaneTouchpad::RequestReadSettings(page);
    EXPECT_TRUE(ui.RunUntil([&] { return page->shown; }, 10s)) << "newcomer " << newcomer;
    waits.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    platform::SetCustomDeviceBackend(nullptr);
  }
  ui.RunPending();
  TouchpadSettings = {};

  crowd.Stop();
  EXPECT_EQ(crowd.owed(), 0);
  EXPECT_EQ(crowd.failures(), 0);
  // Every request the emulator took was answered to the one who sent it.
  EXPECT_EQ(linux_test::StatusFigure(emulator, "requests"), crowd.answers() + 3) << emulator.Control("status");
  std::printf(
      "new clients beside 32 busy ones of their user answered after %.1f, %.1f, %.1f ms; crowd answers %ld, "
      "closed before an answer %ld; %s\n",
      waits[0], waits[1], waits[2], crowd.answers(), crowd.refused(), emulator.Control("status").c_str());
  CountFault(!HasFailure());
}

// Fault 8: 32 connections of one user made just before (silent ones here)
// kept a new client of that user unanswered for as long as they stayed:
// none of them was shed while it might still send its first request, and
// the waiting ones were let in first come, first served. A new client made
// 0.3 s after the crowd is served while the crowd goes on, whatever it does
// (how soon is a figure of the crowd benchmark), and a shed connection sees
// a clean end, its accepted write kept.
TEST(EmulatorSide, ANewClientIsServedBesideAnyCrowdOfItsUser) {
  using Kind = linux_test::Hoarders::Kind;
  const struct {
    const char* what;
    std::optional<Kind> hoarders;  // otherwise a crowd writing every second
  } kCases[] = {
      {"silent from the start", Kind::Silent},
      {"quiet after one write", Kind::QuietAfterOneWrite},
      {"writing every second", std::nullopt},
      {"half a frame sent", Kind::HalfAFrame},
  };
  for (const auto& c : kCases) {
    TempFolder folder;
    EmulatorProcess emulator(folder.path);
    emulator.Start();
    std::optional<linux_test::Hoarders> hoarders;
    std::optional<Crowd> crowd;
    if (c.hoarders) {
      hoarders.emplace(emulator.SocketPath(), *c.hoarders, 32);
      ASSERT_TRUE(hoarders->ok()) << c.what << "; " << emulator.Control("status");
    } else {
      crowd.emplace(emulator.SocketPath(), 32, Crowd::Pace::EverySecond);
    }
    std::this_thread::sleep_for(300ms);  // the newcomer of the report

    // The fault kept it waiting beyond this.
    const std::optional<double> answered = ReadAsThePageDoes(emulator.SocketPath(), 10s);
    EXPECT_TRUE(answered.has_value()) << c.what << "; " << emulator.Control("status");
    const double waited = answered.value_or(-1);

    if (hoarders) {
      // The oldest made room first; its client sees the end.
      EXPECT_TRUE((*hoarders)[0].ClosedByPeer(5s)) << c.what;
    } else {
      crowd->Stop();
      EXPECT_EQ(crowd->owed(), 0) << c.what;
      EXPECT_EQ(crowd->failures(), 0) << c.what;
      EXPECT_GT(crowd->answers(), 0) << c.what;
      EXPECT_EQ(linux_test::StatusFigure(emulator, "requests"), crowd->answers() + 1) << emulator.Control("status");
    }
    EXPECT_GT(linux_test::StatusFigure(emulator, "shed"), 0) << c.what;
    if (c.hoarders == Kind::QuietAfterOneWrite || !c.hoarders) {
      const auto state = touchpad_emulator::ParseStateFile(ReadFile(emulator.StatePath()));
      ASSERT_TRUE(state.settings) << c.what << ": " << state.error;
      const touchpad_protocol::WritableSettings written{1, 2, 2, 0, 1000, 1000, 1000, 1000};
      EXPECT_EQ(*state.settings, written) << c.what;
    }
    std::printf("new client beside 32 connections %s answered after %.1f ms; %s\n", c.what, waited,
                emulator.Control("status").c_str());
  }
  CountFault(!HasFailure());
}

// A connection that makes room for a waiting one after an answer must not
// throw away the writes its client sent ahead of that answer (the
// application sends a burst before taking the answers): they are answered
// first, and only then does the connection close for the newcomer.
TEST(EmulatorSide, AConnectionMakingRoomFirstAnswersTheWritesSentAheadOfItsAnswer) {
  TempFolder folder;
  EmulatorProcess emulator(folder.path, {"--max-connections-per-user", "1"});
  emulator.Start();
  ASSERT_EQ(emulator.Control("delay set 100"), "ok rule added");
  const auto write = Crowd::WriteFrame();
  constexpr size_t kAnswerSize = touchpad_protocol::kAnswerHeaderSize + Crowd::kCapacity;
  auto succeeded = [](std::span<const uint8_t> answer) {
    const auto parse =
        touchpad_protocol::ParseAnswerHeader(answer.first(touchpad_protocol::kAnswerHeaderSize), Crowd::kCapacity);
    return parse.error == touchpad_protocol::FrameError::None && parse.header.status == 0;
  };

  RawClient burst(emulator.SocketPath());
  std::vector<uint8_t> twoWrites = write;
  twoWrites.insert(twoWrites.end(), write.begin(), write.end());
  ASSERT_TRUE(burst.Send(twoWrites));
  RawClient newcomer(emulator.SocketPath());
  ASSERT_TRUE(newcomer.Send(write));

  const auto answers = burst.Receive(2 * kAnswerSize);
  ASSERT_TRUE(answers) << "the burst lost a write; " << emulator.Control("status");
  EXPECT_TRUE(succeeded(std::span(*answers).first(kAnswerSize)));
  EXPECT_TRUE(succeeded(std::span(*answers).subspan(kAnswerSize)));
  EXPECT_TRUE(burst.ClosedByPeer());
  const auto answer = newcomer.Receive(kAnswerSize);
  ASSERT_TRUE(answer) << emulator.Control("status");
  EXPECT_TRUE(succeeded(*answer));
  EXPECT_EQ(linux_test::StatusFigure(emulator, "requests"), 3);
  EXPECT_EQ(linux_test::StatusFigure(emulator, "shed"), 1);
  CountFault(!HasFailure());
}

TEST(EmulatorSide, IdleControlClientsAreClosedAfterTheIdleTimeOut) {
  TempFolder folder;
  EmulatorProcess emulator(folder.path, {"--idle-timeout", "300"});
  emulator.Start();
  RawClient quiet(emulator.ControlPath());
  ASSERT_TRUE(quiet.Connected());
  EXPECT_TRUE(quiet.ClosedByPeer(3s));
  CountFault(!HasFailure());
}

// Fault 4: a state file the emulator cannot read must stop it, untouched.
struct StateCase {
  const char* what;
  void (*plant)(const std::string& state, const std::string& folder);
  bool asOtherUser;  // root reads anything: the emulator runs as nobody then
};

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
const std::string kGoodState = touchpad_emulator::FormatStateFile({1, 3, 1, 1, 100, 200, 300, 400});

const StateCase kStateCases[] = {
    {"unreadable (mode 000)",
     [](const std::string& state, const std::string&) {
       WriteText(state, kGoodState);
       chmod(state.c_str(), 0);
     },
     true},
    {"a FIFO", [](const std::string& state, const std::string&) { mkfifo(state.c_str(), 0600); }, false},
    {"a symbolic link to a good file",
     [](const std::string& state, const std::string& folder) {
       WriteText(folder + "/elsewhere", kGoodState);
       symlink((folder + "/elsewhere").c_str(), state.c_str());
     },
     false},
    {"a directory", [](const std::string& state, const std::string&) { mkdir(state.c_str(), 0700); }, false},
};

std::string Describe(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return "missing";
  std::string text = std::to_string(info.st_mode) + ":" + std::to_string(info.st_ino);
  if (S_ISREG(info.st_mode)) text += ":" + ReadFile(path);
  return text;
}

TEST(EmulatorSide, AStateFileThatCannotBeReadStopsTheEmulatorAndIsLeftAlone) {
  for (const auto& c : kStateCases) {
    TempFolder folder;
    EmulatorProcess emulator(folder.path);
    fs::create_directories(fs::path(emulator.StatePath()).parent_path());
    c.plant(emulator.StatePath(), folder.path);
    if (c.asOtherUser && geteuid() == 0) {
      for (const auto& entry : fs::recursive_directory_iterator(folder.path)) {
        ASSERT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0);
      }
      ASSERT_EQ(chown(folder.path.c_str(), 65534, 65534), 0);
      emulator.SetLauncher({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    const std::string before = Describe(emulator.StatePath());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(emulator.TryStart()) << c.what;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << c.what << ": blocked";
    EXPECT_NE(ReadFile(emulator.LogPath()).find("not starting"), std::string::npos) << c.what << ":\n"
                                                                                    << ReadFile(emulator.LogPath());
    EXPECT_EQ(Describe(emulator.StatePath()), before) << c.what;
    EXPECT_FALSE(linux_test::PathExists(emulator.SocketPath())) << c.what;
    if (std::string(c.what).find("symbolic") != std::string::npos) {
      EXPECT_EQ(ReadFile(folder.path + "/elsewhere"), kGoodState);
    }
  }
  CountFault(!HasFailure());
}

TEST(EmulatorSide, AHardLinkedTemporaryFileIsReplacedNotWrittenThrough) {
  TempFolder folder;
  EmulatorProcess emulator(folder.path);
  fs::create_directories(fs::path(emulator.StatePath()).parent_path());
  const std::string victim = folder.path + "/victim";
  WriteText(victim, "someone else's file\n");
  ASSERT_EQ(link(victim.c_str(), (emulator.StatePath() + ".new").c_str()), 0);
  emulator.Start();
  ASSERT_EQ(emulator.Control("touchpad off"), "ok touchpad off");  // kept like a write
  EXPECT_EQ(ReadFile(victim), "someone else's file\n");
  const auto state = touchpad_emulator::ParseStateFile(ReadFile(emulator.StatePath()));
  ASSERT_TRUE(state.settings) << state.error;
  EXPECT_EQ((*state.settings)[0], 0);
  CountFault(!HasFailure());
}

// Fault 5: a second emulator on the same folder took the first one's socket.
TEST(EmulatorSide, ASecondEmulatorRefusesToStartAndNamesTheFirst) {
  TempFolder folder;
  EmulatorProcess first(folder.path);
  first.Start();
  struct stat published {};
  ASSERT_EQ(lstat(first.SocketPath().c_str(), &published), 0);

  TempFolder otherState;
  EmulatorProcess second(folder.path);
  EXPECT_FALSE(second.TryStart());
  EXPECT_NE(ReadFile(second.LogPath()).find("another emulator (pid " + std::to_string(first.Pid()) + ")"),
            std::string::npos)
      << ReadFile(second.LogPath());
  struct stat after {};
  ASSERT_EQ(lstat(first.SocketPath().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, published.st_ino);
  EXPECT_EQ(first.Control("status").rfind("ok published", 0), 0u);
  CountFault(!HasFailure());
}

TEST(EmulatorSide, AtExitTheEmulatorRemovesOnlyASocketThatIsStillItsOwn) {
  TempFolder folder;
  EmulatorProcess emulator(folder.path);
  emulator.Start();
  // Someone else's socket now carries the name.
  const std::string path = emulator.SocketPath();
  ASSERT_EQ(unlink(path.c_str()), 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const int other = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(bind(other, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  emulator.Kill(SIGTERM);
  EXPECT_TRUE(linux_test::PathExists(path));
  EXPECT_NE(ReadFile(emulator.LogPath()).find("no longer ours"), std::string::npos);
  close(other);

  EmulatorProcess again(folder.path);
  again.Start();
  again.Kill(SIGTERM);
  EXPECT_FALSE(linux_test::PathExists(again.SocketPath()));
  CountFault(!HasFailure());
}

// The crash-consistency program's sockets lived under TMPDIR, beyond the
// 107 bytes a socket name may have.
TEST(EmulatorSide, TheCrashConsistencyProgramRunsWithALongTmpdir) {
  TempFolder folder;
  std::string longTmp = folder.path + "/" + std::string(60, 'x') + "/" + std::string(60, 'y');
  fs::create_directories(longTmp);
  std::vector<std::string> environment = {"TMPDIR=" + longTmp};
  for (char** variable = environ; *variable; ++variable) {
    if (std::strncmp(*variable, "TMPDIR=", 7) != 0) environment.emplace_back(*variable);
  }
  std::vector<char*> envp;
  for (auto& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::vector<std::string> arguments = {ORVANE_CRASH_CONSISTENCY, "--seed", "1", "--kills", "5"};
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  CountFault(!HasFailure());
}

}  // namespace
}  // namespace reliability
