// The application's device layer against broken and hostile drivers: the
// real socket backend and device requests, on a UI thread's loop as in the
// application, against the real emulator or a scripted driver.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "backends/linux/socket_custom_device.h"
#include "device/requests.h"
#include "device/touchpad_settings.h"
#include "device/transfer_format.h"
#include "emulator/state_file.h"
#include "emulator_process.h"
#include "fake_driver.h"
#include "platform/custom_device.h"
#include "platform/failure.h"
#include "process_figures.h"
#include "protocol/transport_frame.h"
#include "ui_loop.h"

namespace reliability {
namespace {

using namespace std::chrono_literals;
using linux_test::EmulatorProcess;
using linux_test::TempFolder;
using OrvaneTouchpad::TouchpadSettings;
using platform::AsyncResult;
using platform::Buffer;
using platform::CustomDevice;
using platform::FailureException;
namespace failure = platform::failure;
namespace linux_backend = platform::linux_backend;

constexpr const char* kInterface = "touchpad0-{0535cf14-aba0-45a4-8317-e9176e7a4f70}.sock";

class CountingPage : public OrvaneTouchpad::TouchpadPage {
 public:
  explicit CountingPage(platform::Dispatcher& dispatcher) : dispatcher_(dispatcher) {}
  platform::Dispatcher& UiDispatcher() override { return dispatcher_; }
  void ShowSettings() override { ++shown; }
  void ApplyUIFunctions() override {}
  void FeaturesUnknown() override {}
  void ResetBtnControl() override {}
  void DefaultsDecoded() override {}
  void RequestEnded(uint64_t, OrvaneTouchpad::TouchpadCommand, std::optional<int32_t> failure) override {
    ++ended;
    failed += failure.has_value();
  }
  int shown = 0;
  int ended = 0;
  int failed = 0;

 private:
  platform::Dispatcher& dispatcher_;
};

// The device layer with its own backend and time-outs; the touchpad is at
// `deviceId`.
class DeviceLayer {
 public:
  explicit DeviceLayer(linux_backend::DeviceTimeouts timeouts = {})
      : backend(std::make_shared<linux_backend::SocketCustomDeviceBackend>(loop, timeouts)) {
    platform::SetCustomDeviceBackend(backend);
    TouchpadSettings = {};
    TouchpadSettings.DeviceFound = true;
  }
  ~DeviceLayer() {
    ui.RunPending();
    platform::SetCustomDeviceBackend(nullptr);
    TouchpadSettings = {};
  }

  // Opens and sends one request at the platform level; yields its failure
  // code (0 for an answer) once finished.
  std::shared_ptr<std::optional<int32_t>> Send(const std::string& path, uint8_t command) {
    auto outcome = std::make_shared<std::optional<int32_t>>();
    auto buffer = std::make_shared<Buffer>(OrvaneTouchpad::TransferBufferSize);
    buffer->SetLength(OrvaneTouchpad::TransferBufferSize);
    OrvaneTouchpad::BuildRequest(buffer->Bytes(), static_cast<OrvaneTouchpad::TouchpadCommand>(command));
    backend->Open(path, platform::DeviceAccessMode::ReadWrite, platform::DeviceSharingMode::Shared)
        .Then(ui, [this, outcome, buffer](AsyncResult<std::shared_ptr<CustomDevice>> opened) {
          try {
            opened.Get()
                ->SendIOControlAsync(OrvaneTouchpad::TouchpadControlCode(), buffer, buffer)
                .Then(ui, [outcome](AsyncResult<uint32_t> sent) {
                  try {
                    sent.Get();
                    *outcome = 0;
                  } catch (const FailureException& e) {
                    *outcome = e.Code();
                  }
                });
          } catch (const FailureException& e) {
            *outcome = e.Code();
          }
        });
    return outcome;
  }
  int32_t Finish(const std::shared_ptr<std::optional<int32_t>>& outcome, std::chrono::milliseconds timeout = 10s) {
    if (!ui.RunUntil([&] { return outcome->has_value(); }, timeout)) return 1;  // no failure code is 1
    return **outcome;
  }

  linux_test::UiLoop ui;
  std::shared_ptr<CountingPage> page = std::make_shared<CountingPage>(ui);
  std::shared_ptr<linux_backend::UiThreadLoop> loop = ui.IoLoop();
  std::shared_ptr<linux_backend::SocketCustomDeviceBackend> backend;
};

std::string StatusField(const std::string& status, const std::string& name) {
  const size_t at = status.find("; " + name + " ");
  if (at == std::string::npos) return {};
  const size_t start = at + name.size() + 3;
  return status.substr(start, status.find(';', start) - start);
}

// Fault 1: a driver that never answers writes. Each edit is a write; before
// the fix each left a socket open and 124 KB allocated, and a full backlog
// made the application reconnect every 5 ms. The edits share the one
// connection, which the first read left open.
TEST(ApplicationSide, EditsAgainstANeverAnsweringDriverStayBoundedAndNoneIsLost) {
  constexpr int kEdits = 500;
  TempFolder folder;
  EmulatorProcess emulator(folder.path);
  emulator.Start();
  // No reconnect while the figures are taken: the front write stalls after them.
  DeviceLayer layer({.answer = 1500ms, .connect = 30s, .stall = 1400ms});
  TouchpadSettings.DeviceId = emulator.SocketPath();
  // One answered request first, so what is made once on first use is not counted.
  OrvaneTouchpad::RequestReadSettings(layer.page);
  ASSERT_TRUE(layer.ui.RunUntil([&] { return layer.page->shown == 1; }));
  ASSERT_EQ(StatusField(emulator.Control("status"), "connections"), "1");
  ASSERT_EQ(emulator.Control("hang set"), "ok rule added");
  const size_t descriptorsBefore = OpenDescriptors();
  const unsigned long acceptedBefore = std::stoul(StatusField(emulator.Control("status"), "accepted"));
  const size_t residentBefore = ResidentKiB();

  for (int edit = 0; edit < kEdits; ++edit) {
    TouchpadSettings.Current.SmartArea_Up_range = edit;  // a write carries Current as it is when sent: 499
    OrvaneTouchpad::RequestWriteSettings(layer.page);
  }
  const auto cpuBefore = CpuTime();
  layer.ui.RunUntil([] { return false; }, 1000ms);
  const auto cpuWhileHung = CpuTime() - cpuBefore;
  const size_t descriptorsHung = OpenDescriptors();
  const size_t residentHung = ResidentKiB();
  const std::string hungStatus = emulator.Control("status");

  // The one connection, no reconnecting, little memory.
  EXPECT_LE(descriptorsHung, descriptorsBefore) << hungStatus;
  const unsigned long connects = std::stoul(StatusField(hungStatus, "accepted")) - acceptedBefore;
  EXPECT_EQ(connects, 0u) << hungStatus;
  EXPECT_LT(residentHung, residentBefore + 8 * 1024);
  EXPECT_LT(cpuWhileHung, 200ms);

  // The hung write fails after the answer time-out, with those sent whole
  // behind it (as many as the socket took: the driver may have read them);
  // the writes held back and the opens still waiting go on a new connection
  // once the driver answers again, and the last edit is what it keeps.
  ASSERT_EQ(emulator.Control("clear"), "ok rules cleared");
  const bool allDone = layer.ui.RunUntil([&] { return layer.page->ended == 1 + kEdits; }, 30s);
  EXPECT_TRUE(allDone) << emulator.Control("status");
  EXPECT_GE(layer.page->failed, 1);
  EXPECT_LT(layer.page->failed, 8);
  EXPECT_EQ(StatusField(emulator.Control("status"), "requests"), std::to_string(1 + kEdits - layer.page->failed));
  // None of the application's own connections was closed to make room.
  EXPECT_EQ(StatusField(emulator.Control("status"), "shed"), "0");
  ASSERT_TRUE(layer.ui.RunUntil([&] { return OpenDescriptors() <= descriptorsBefore; }));
  const auto state = touchpad_emulator::ParseStateFile(linux_test::ReadFile(emulator.StatePath()));
  ASSERT_TRUE(state.settings) << state.error;
  EXPECT_EQ((*state.settings)[4], kEdits - 1);
  if (!state.settings || (*state.settings)[4] != kEdits - 1) ++Figures().writesLost;
  std::printf(
      "500 edits against a hung driver: descriptors %zu -> %zu while hung -> %zu after; resident %zu -> %zu KiB; "
      "CPU %lld ms in 1 s; connects %lu; failed %d\n",
      descriptorsBefore, descriptorsHung, OpenDescriptors(), residentBefore, residentHung,
      static_cast<long long>(cpuWhileHung.count() / 1000), connects, layer.page->failed);
  CountFault(!HasFailure());
}

TEST(ApplicationSide, AnUnansweredRequestFailsWithATimeOutAndFreesItsConnection) {
  TempFolder folder;
  EmulatorProcess emulator(folder.path);
  emulator.Start();
  DeviceLayer layer({.answer = 300ms, .connect = 30s});
  ASSERT_EQ(emulator.Control("hang get"), "ok rule added");
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(layer.Finish(layer.Send(emulator.SocketPath(), 0x39)), failure::FromErrno(ETIMEDOUT));
  EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
  EXPECT_TRUE(
      layer.ui.RunUntil([&] { return emulator.Control("status").find("connections 0;") != std::string::npos; }));
  CountFault(!HasFailure());
}

// A listener that never accepts, its backlog full: every connect is put off.
TEST(ApplicationSide, ConnectingToAFullBacklogBacksOffAndGivesUp) {
  TempFolder folder;
  const std::string path = folder.path + "/" + kInterface;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 0), 0);
  std::vector<int> fillers;
  for (;;) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    fillers.push_back(fd);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) break;
  }

  DeviceLayer layer({.answer = 30s, .connect = 1500ms});
  const auto started = std::chrono::steady_clock::now();
  const auto cpuBefore = CpuTime();
  EXPECT_EQ(layer.Finish(layer.Send(path, 0x39)), failure::FromErrno(ETIMEDOUT));
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_GE(took, 1500ms);
  EXPECT_LT(took, 5s);
  // Backing off to 250 ms makes about a dozen tries in 1.5 s, not 300.
  EXPECT_LT(CpuTime() - cpuBefore, 150ms);
  for (int fd : fillers) close(fd);
  close(listener);
  CountFault(!HasFailure());
}

// Fault 2: another user's folder or server.
TEST(ApplicationSide, AFolderOthersMayWriteToOrOwnIsRefusedAsAccessDenied) {
  TempFolder folder;
  EmulatorProcess emulator(folder.path);
  emulator.Start();
  struct Case {
    const char* what;
    mode_t mode;
    bool foreignOwner;
  };
  const Case kCases[] = {{"writable by others (1777)", 01777, false},
                         {"writable by the group", 0770, false},
                         {"owned by another user", 0700, true}};
  for (const auto& c : kCases) {
    if (c.foreignOwner && geteuid() != 0) {
      std::printf("skipped '%s': needs root to give the folder away\n", c.what);
      continue;
    }
    // A layer of its own: each case connects anew, where the checks are.
    DeviceLayer layer;
    ASSERT_EQ(chmod(emulator.DeviceDir().c_str(), c.mode), 0);
    if (c.foreignOwner) {
      ASSERT_EQ(chown(emulator.DeviceDir().c_str(), 65534, 65534), 0);
    }
    const std::string before = emulator.Control("status");
    const int32_t refusal = layer.Finish(layer.Send(emulator.SocketPath(), 0x39));
    EXPECT_EQ(refusal, failure::FromErrno(EACCES)) << c.what;
    EXPECT_EQ(platform::FailureText(refusal), std::strerror(EACCES)) << "what the banner says";
    // Refused before connecting: the driver saw nothing.
    EXPECT_EQ(StatusField(emulator.Control("status"), "accepted"), StatusField(before, "accepted")) << c.what;
    ASSERT_EQ(chown(emulator.DeviceDir().c_str(), geteuid(), getegid()), 0);
    ASSERT_EQ(chmod(emulator.DeviceDir().c_str(), 0700), 0);
    EXPECT_EQ(layer.Finish(layer.Send(emulator.SocketPath(), 0x39)), 0) << c.what;
  }
  CountFault(!HasFailure());
}

TEST(ApplicationSide, AServerOfAnotherUserIsRefusedBeforeAnyRequestReachesIt) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to serve the socket as another user (nobody)";
  TempFolder folder;
  const std::string path = folder.path + "/" + kInterface;
  ForeignServer server(path, 65534, 65534);
  ASSERT_TRUE(server.Listening());
  DeviceLayer layer;
  EXPECT_EQ(layer.Finish(layer.Send(path, 0x39)), failure::FromErrno(EACCES));
  EXPECT_EQ(server.BytesReceived(), 0L);
  CountFault(!HasFailure());
}

// Fault 6: a driver answering fewer bytes than the fields, or margins off
// the pad.
std::vector<uint8_t> UserDataAnswer(const std::vector<int32_t>& values) {
  std::vector<uint8_t> bytes(OrvaneTouchpad::UserDataAnswerSize, 0);
  for (size_t i = 0; i < values.size(); ++i) {
    const auto bits = static_cast<uint32_t>(values[i]);
    for (size_t b = 0; b < 4; ++b) bytes[OrvaneTouchpad::AnswerValuesOffset + 4 * i + b] = uint8_t(bits >> (8 * b));
  }
  return bytes;
}

int32_t RequestValue(const std::vector<uint8_t>& request, size_t index) {
  uint32_t bits = 0;
  for (size_t b = 0; b < 4; ++b) bits |= uint32_t{request[10 + 4 * index + b]} << (8 * b);
  return static_cast<int32_t>(bits);
}

TEST(ApplicationSide, AShortAnswerIsAFailureAndLeavesTheSettingsAsTheyWere) {
  TempFolder folder;
  FakeDriver driver(folder.path + "/" + kInterface, [](const std::vector<uint8_t>&) {
    return Answer{0, std::vector<uint8_t>(16, 0)};  // "success", with 16 bytes
  });
  DeviceLayer layer;
  TouchpadSettings.DeviceId = folder.path + "/" + kInterface;
  TouchpadSettings.Current.Palm_Level = 3;
  TouchpadSettings.Current.uBIOS_TP_Status = true;
  const auto before = TouchpadSettings.Current;
  OrvaneTouchpad::RequestReadSettings(layer.page);
  ASSERT_TRUE(layer.ui.RunUntil([&] { return driver.Requests().size() == 1; }));
  layer.ui.RunUntil([&] { return layer.page->shown > 0; }, 300ms);
  EXPECT_EQ(layer.page->shown, 0);
  EXPECT_EQ(TouchpadSettings.Current, before);  // not zeros, not a locked BIOS
  CountFault(!HasFailure());
}

TEST(ApplicationSide, MarginsOffThePadAreClampedAndNotEchoedBack) {
  TempFolder folder;
  FakeDriver driver(folder.path + "/" + kInterface, [](const std::vector<uint8_t>& input) {
    if (input.size() > 1 && input[1] == 0x39) return Answer{0, UserDataAnswer({2, 2, 1, INT_MIN, INT_MAX, -1, 10001})};
    return Answer{0, {}};
  });
  DeviceLayer layer;
  TouchpadSettings.DeviceId = folder.path + "/" + kInterface;
  OrvaneTouchpad::RequestReadSettings(layer.page);
  ASSERT_TRUE(layer.ui.RunUntil([&] { return layer.page->shown == 1; }));
  const auto& read = TouchpadSettings.Current;
  EXPECT_EQ((std::vector{read.SmartArea_Up_range, read.SmartArea_Down_range, read.SmartArea_Left_range,
                         read.SmartArea_Right_range}),
            (std::vector{0, 10000, 0, 10000}));

  TouchpadSettings.Current.Palm_Level = 3;  // an edit of something else
  OrvaneTouchpad::RequestWriteSettings(layer.page);
  // Its answer too: one still on its way would reach a dispatcher gone.
  ASSERT_TRUE(layer.ui.RunUntil([&] { return layer.page->ended == 2; }));
  ASSERT_EQ(driver.Requests().size(), 2u);
  const auto write = driver.Requests()[1];
  EXPECT_EQ(
      (std::vector{RequestValue(write, 4), RequestValue(write, 5), RequestValue(write, 6), RequestValue(write, 7)}),
      (std::vector{0, 10000, 0, 10000}));
  CountFault(!HasFailure());
}

// Bytes a driver sends beyond its answer, here shaped as a short answer of
// their own, are never taken for the next request's answer: they either
// fail the request they came with or close the connection they came on.
TEST(ApplicationSide, BytesBeyondAnAnswerAreNeverTakenForTheNextOne) {
  TempFolder folder;
  const std::string path = folder.path + "/" + kInterface;
  int answered = 0;
  FakeDriver driver(path, [&answered](const std::vector<uint8_t>&) {
    if (answered++ > 0) return Answer{0, std::vector<uint8_t>(50, 2)};
    const auto forged = touchpad_protocol::EncodeAnswerHeader({0, 3});
    std::vector<uint8_t> trailing(forged.begin(), forged.end());
    trailing.insert(trailing.end(), {9, 9, 9});
    return Answer{0, std::vector<uint8_t>(100, 1), trailing};
  });
  DeviceLayer layer;
  auto bytesOf = [&layer, &path] {
    auto outcome = std::make_shared<std::optional<uint32_t>>();
    auto buffer = std::make_shared<Buffer>(OrvaneTouchpad::TransferBufferSize);
    buffer->SetLength(OrvaneTouchpad::TransferBufferSize);
    OrvaneTouchpad::BuildRequest(buffer->Bytes(), OrvaneTouchpad::TouchpadCommand::GetUserData);
    layer.backend->Open(path, platform::DeviceAccessMode::ReadWrite, platform::DeviceSharingMode::Shared)
        .Then(layer.ui, [&layer, outcome, buffer](AsyncResult<std::shared_ptr<CustomDevice>> opened) {
          opened.Get()
              ->SendIOControlAsync(OrvaneTouchpad::TouchpadControlCode(), buffer, buffer)
              .Then(layer.ui, [outcome](AsyncResult<uint32_t> sent) {
                try {
                  *outcome = sent.Get();
                } catch (const FailureException&) {
                  *outcome = 0;
                }
              });
        });
    return layer.ui.RunUntil([&] { return outcome->has_value(); }) ? **outcome : UINT32_MAX;
  };
  const uint32_t first = bytesOf();
  EXPECT_TRUE(first == 100 || first == 0) << first;  // its answer, or a failure
  EXPECT_EQ(bytesOf(), 50u);
  CountFault(!HasFailure());
}

// A driver that stops taking requests after an answer (to make room for
// another client, say) never acted on those sent after it stopped: they go
// on a new connection instead of failing. A burst sent ahead is taken whole.
TEST(ApplicationSide, RequestsADriverStoppedTakingGoOnANewConnection) {
  TempFolder folder;
  const std::string path = folder.path + "/" + kInterface;
  FakeDriver driver(
      path,
      [](const std::vector<uint8_t>&) {
        return Answer{0, {}};
      },
      FakeDriver::Taking::UntilNothingWaits);
  DeviceLayer layer;
  EXPECT_EQ(layer.Finish(layer.Send(path, 0x39)), 0);
  EXPECT_EQ(layer.Finish(layer.Send(path, 0x3D)), 0);  // refused by the first connection, taken by a second
  std::vector<std::shared_ptr<std::optional<int32_t>>> burst;
  for (int i = 0; i < 3; ++i) burst.push_back(layer.Send(path, 0x39));
  for (auto& outcome : burst) EXPECT_EQ(layer.Finish(outcome), 0);
  EXPECT_EQ(driver.Requests().size(), 5u);
  CountFault(!HasFailure());
}

}  // namespace
}  // namespace reliability
