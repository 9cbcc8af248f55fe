#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

#include "backends/linux/socket_custom_device.h"
#include "emulator_process.h"
#include "platform/custom_device.h"
#include "protocol/transport_frame.h"
#include "raw_client.h"
#include "ui_loop.h"

namespace linux_test {
namespace {

using platform::AsyncResult;
using platform::Buffer;
using platform::CustomDevice;
using platform::FailureException;
using platform::IOControlCode;
using namespace platform::linux_backend;
using namespace touchpad_protocol;
namespace failure = platform::failure;

constexpr uint32_t kBufferSize = 124814;
const IOControlCode kTouchpadCode(42, 7, platform::IOControlAccessMode::Any,
                                  platform::IOControlBufferingMethod::Buffered);

int32_t ValueAt(const Buffer& buffer, size_t offset) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= uint32_t{buffer.Bytes()[offset + i]} << (8 * i);
  return static_cast<int32_t>(v);
}

// What one request through the backend came to.
struct Outcome {
  bool done = false;
  std::optional<uint32_t> bytes;
  int32_t failure = 0;
};

// The real emulator and the application's socket backend, its I/O on the
// UI thread's loop as in the application.
class TransportTest : public testing::Test {
 protected:
  void SetUp() override { emulator.Start(); }

  std::shared_ptr<Buffer> CommandRequest(uint8_t command) {
    auto buffer = std::make_shared<Buffer>(kBufferSize);
    buffer->SetLength(kBufferSize);
    std::fill(buffer->Bytes().begin(), buffer->Bytes().end(), uint8_t{0});
    buffer->Bytes()[0] = 0x07;
    buffer->Bytes()[1] = command;
    return buffer;
  }

  // Opens, sends and records the outcome through the dispatcher only.
  std::shared_ptr<Outcome> Request(std::shared_ptr<Buffer> buffer, const std::string& path = {}) {
    auto outcome = std::make_shared<Outcome>();
    backend
        ->Open(path.empty() ? emulator.SocketPath() : path, platform::DeviceAccessMode::ReadWrite,
               platform::DeviceSharingMode::Shared)
        .Then(ui, [this, outcome, buffer](AsyncResult<std::shared_ptr<CustomDevice>> opened) {
          try {
            auto device = opened.Get();
            device->SendIOControlAsync(kTouchpadCode, buffer, buffer).Then(ui, [outcome](AsyncResult<uint32_t> sent) {
              outcome->done = true;
              try {
                outcome->bytes = sent.Get();
              } catch (const FailureException& e) {
                outcome->failure = e.Code();
              }
            });
          } catch (const FailureException& e) {
            outcome->done = true;
            outcome->failure = e.Code();
          }
        });
    return outcome;
  }

  bool Finish(const std::shared_ptr<Outcome>& outcome) {
    return ui.RunUntil([&] { return outcome->done; });
  }

  TempFolder folder;
  EmulatorProcess emulator{folder.path, {"--frame-timeout", "300", "--max-connections", "4"}};
  UiLoop ui;
  std::shared_ptr<UiThreadLoop> loop = ui.IoLoop();
  std::shared_ptr<SocketCustomDeviceBackend> backend = std::make_shared<SocketCustomDeviceBackend>(loop);
};

TEST_F(TransportTest, AReadFillsTheOutputWithTheDriversAnswer) {
  auto buffer = CommandRequest(0x3C);
  auto outcome = Request(buffer);
  ASSERT_TRUE(Finish(outcome));
  ASSERT_EQ(outcome->failure, 0);
  EXPECT_EQ(outcome->bytes, kBufferSize);
  EXPECT_EQ(ValueAt(*buffer, 1034), 2);  // Palm_Level default
  EXPECT_EQ(ValueAt(*buffer, 1090), 1);  // BIOS allows edits
  EXPECT_EQ(buffer->Bytes()[0], 0);      // the request's header is overwritten
  EXPECT_EQ(ValueAt(*buffer, 1106), 0);
}

TEST_F(TransportTest, ErrnoAnswersBecomeFailureCodes) {
  struct Case {
    const char* control;
    uint8_t command;
    int32_t failure;
  };
  const Case kCases[] = {
      {"fail get EIO", 0x39, failure::FromErrno(EIO)},
      {"fail any 13", 0x3D, failure::FromErrno(EACCES)},
      {"clear", 0x3B, failure::FromErrno(EINVAL)},  // no such command
  };
  for (const auto& c : kCases) {
    ASSERT_EQ(emulator.Control(c.control).substr(0, 2), "ok") << c.control;
    auto outcome = Request(CommandRequest(c.command));
    ASSERT_TRUE(Finish(outcome)) << c.control;
    EXPECT_EQ(outcome->failure, c.failure) << c.control;
  }
}

TEST_F(TransportTest, OpensFailWhenNothingListens) {
  auto missing = Request(CommandRequest(0x39), emulator.DeviceDir() + "/nothing-here.sock");
  ASSERT_TRUE(Finish(missing));
  EXPECT_EQ(missing->failure, failure::kDeviceNotFound);

  ASSERT_EQ(emulator.Control("fail-open on"), "ok opens fail");
  auto refused = Request(CommandRequest(0x39));
  ASSERT_TRUE(Finish(refused));
  EXPECT_EQ(refused->failure, failure::kDeviceNotFound);

  ASSERT_EQ(emulator.Control("fail-open off"), "ok opens succeed");
  auto again = Request(CommandRequest(0x39));
  ASSERT_TRUE(Finish(again));
  EXPECT_EQ(again->failure, 0);
}

// Requests share the one connection and are answered in order: one the
// driver never answers holds the ones behind it until it is abandoned, and
// takes them down with its connection; the next open connects again.
TEST_F(TransportTest, AHangingRequestHoldsTheOnesBehindItUntilItIsAbandoned) {
  backend = std::make_shared<SocketCustomDeviceBackend>(loop, DeviceTimeouts{.answer = std::chrono::milliseconds(300)});
  ASSERT_EQ(emulator.Control("hang get"), "ok rule added");
  auto hung = Request(CommandRequest(0x39));
  auto behind = Request(CommandRequest(0x3D));
  ASSERT_TRUE(Finish(behind));
  EXPECT_TRUE(hung->done);
  EXPECT_EQ(hung->failure, failure::FromErrno(ETIMEDOUT));
  EXPECT_EQ(behind->failure, failure::FromErrno(ETIMEDOUT));

  ASSERT_EQ(emulator.Control("clear"), "ok rules cleared");
  auto next = Request(CommandRequest(0x3D));
  ASSERT_TRUE(Finish(next));
  EXPECT_EQ(next->failure, 0);
  EXPECT_EQ(StatusFigure(emulator, "accepted"), 2);
}

// A request made while the driver leaves an earlier one unanswered is not
// held behind it for the whole answer time-out: it is not sent ahead of a
// slow answer, and once the front request stalls it goes on a new connection.
TEST_F(TransportTest, ARequestBehindOneTheDriverLeavesUnansweredGoesOnANewConnection) {
  using namespace std::chrono_literals;
  backend = std::make_shared<SocketCustomDeviceBackend>(loop, DeviceTimeouts{.answer = 2s, .stall = 200ms});
  ASSERT_EQ(emulator.Control("hang get"), "ok rule added");
  auto hung = Request(CommandRequest(0x39));
  // The next edit comes once the first has waited a while.
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(ui.RunUntil([&] { return std::chrono::steady_clock::now() - started >= 100ms; }));
  auto behind = Request(CommandRequest(0x3D));
  ASSERT_TRUE(ui.RunUntil([&] { return behind->done; }, 5s));
  EXPECT_EQ(behind->failure, 0);
  EXPECT_FALSE(hung->done);
  EXPECT_EQ(StatusFigure(emulator, "accepted"), 2);
  ASSERT_TRUE(Finish(hung));  // abandoned: nothing outlives the test
  EXPECT_EQ(hung->failure, failure::FromErrno(ETIMEDOUT));
}

// Opens of one device share one connection, and it stays for the next open.
TEST_F(TransportTest, OpensOfOneDeviceShareOneConnection) {
  std::vector<std::shared_ptr<Outcome>> outcomes;
  for (int i = 0; i < 20; ++i) outcomes.push_back(Request(CommandRequest(0x3D)));
  ASSERT_TRUE(
      ui.RunUntil([&] { return std::all_of(outcomes.begin(), outcomes.end(), [](auto& o) { return o->done; }); }));
  auto later = Request(CommandRequest(0x39));
  ASSERT_TRUE(Finish(later));
  EXPECT_EQ(later->failure, 0);
  EXPECT_EQ(StatusFigure(emulator, "accepted"), 1);
  EXPECT_EQ(StatusFigure(emulator, "requests"), 21);
}

// The driver closing an idle connection (its idle time-out, a restart) is
// noticed: the next open connects again instead of failing.
TEST_F(TransportTest, AConnectionTheDriverClosedWhileIdleIsReplaced) {
  TempFolder quickFolder;
  EmulatorProcess quick{quickFolder.path, {"--idle-timeout", "100"}};
  quick.Start();
  auto first = Request(CommandRequest(0x3D), quick.SocketPath());
  ASSERT_TRUE(Finish(first));
  ASSERT_TRUE(WaitFor([&] { return StatusFigure(quick, "connections") == 0; }));
  auto second = Request(CommandRequest(0x3D), quick.SocketPath());
  ASSERT_TRUE(Finish(second));
  EXPECT_EQ(second->failure, 0);
  EXPECT_EQ(StatusFigure(quick, "accepted"), 2);
}

// A connection nobody holds is closed after its idle time, and the next
// open connects again; one in use is kept.
TEST_F(TransportTest, AConnectionNobodyHoldsIsClosedOnceIdleAndMadeAgain) {
  backend = std::make_shared<SocketCustomDeviceBackend>(loop, DeviceTimeouts{.idle = std::chrono::milliseconds(100)});
  ASSERT_EQ(emulator.Control("delay get 300"), "ok rule added");
  auto slow = Request(CommandRequest(0x39));
  ASSERT_TRUE(Finish(slow));
  EXPECT_EQ(slow->failure, 0);
  EXPECT_EQ(StatusFigure(emulator, "accepted"), 1);  // not closed while it waited
  ASSERT_TRUE(ui.RunUntil([&] { return StatusFigure(emulator, "connections") == 0; }));
  auto next = Request(CommandRequest(0x3D));
  ASSERT_TRUE(Finish(next));
  EXPECT_EQ(next->failure, 0);
  EXPECT_EQ(StatusFigure(emulator, "accepted"), 2);
}

TEST_F(TransportTest, ADelayedAnswerStillArrives) {
  ASSERT_EQ(emulator.Control("delay defaults 100"), "ok rule added");
  auto outcome = Request(CommandRequest(0x3C));
  ASSERT_TRUE(Finish(outcome));
  EXPECT_EQ(outcome->failure, 0);
}

TEST_F(TransportTest, AKilledDriverFailsItsPendingRequest) {
  ASSERT_EQ(emulator.Control("hang get"), "ok rule added");
  auto hung = Request(CommandRequest(0x39));
  ASSERT_TRUE(WaitFor([&] { return emulator.Control("status").find("connections 1") != std::string::npos; }));
  emulator.Kill(SIGKILL);
  ASSERT_TRUE(Finish(hung));
  EXPECT_EQ(hung->failure, failure::FromErrno(ECONNRESET));
}

// One held back behind a request the driver leaves unanswered never reached
// the driver: when the driver dies, it goes to the one started again.
TEST_F(TransportTest, ARequestHeldBackWhenTheDriverDiesGoesToTheNextDriver) {
  using namespace std::chrono_literals;
  ASSERT_EQ(emulator.Control("hang get"), "ok rule added");
  auto hung = Request(CommandRequest(0x39));
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(ui.RunUntil([&] { return std::chrono::steady_clock::now() - started >= 100ms; }));
  auto heldBack = Request(CommandRequest(0x3D));
  ui.RunPending();
  emulator.Kill(SIGKILL);
  emulator.Start();
  ASSERT_TRUE(Finish(heldBack));
  EXPECT_EQ(heldBack->failure, 0);
  EXPECT_TRUE(hung->done);
  EXPECT_EQ(hung->failure, failure::FromErrno(ECONNRESET));
  EXPECT_EQ(StatusFigure(emulator, "requests"), 1);
}

TEST_F(TransportTest, UnpluggingFailsPendingRequestsAndLaterOpensUntilReplugged) {
  ASSERT_EQ(emulator.Control("hang get"), "ok rule added");
  auto hung = Request(CommandRequest(0x39));
  ASSERT_TRUE(WaitFor([&] { return emulator.Control("status").find("connections 1") != std::string::npos; }));
  ASSERT_EQ(emulator.Control("unplug"), "ok unplugged");
  EXPECT_FALSE(PathExists(emulator.SocketPath()));
  ASSERT_TRUE(Finish(hung));
  EXPECT_EQ(hung->failure, failure::FromErrno(ECONNRESET));

  auto gone = Request(CommandRequest(0x3D));
  ASSERT_TRUE(Finish(gone));
  EXPECT_EQ(gone->failure, failure::kDeviceNotFound);

  ASSERT_EQ(emulator.Control("replug"), "ok replugged");
  auto back = Request(CommandRequest(0x3D));
  ASSERT_TRUE(Finish(back));
  EXPECT_EQ(back->failure, 0);
}

TEST_F(TransportTest, RequestsOnOneDeviceAreAnsweredInOrder) {
  std::shared_ptr<CustomDevice> device;
  backend->Open(emulator.SocketPath(), platform::DeviceAccessMode::ReadWrite, platform::DeviceSharingMode::Shared)
      .Then(ui, [&](AsyncResult<std::shared_ptr<CustomDevice>> opened) { device = opened.Get(); });
  ASSERT_TRUE(ui.RunUntil([&] { return device != nullptr; }));
  ASSERT_EQ(emulator.Control("delay get 50"), "ok rule added");
  std::vector<int> order;
  auto read = CommandRequest(0x39);
  auto functions = CommandRequest(0x3D);
  device->SendIOControlAsync(kTouchpadCode, read, read).Then(ui, [&](auto) { order.push_back(1); });
  device->SendIOControlAsync(kTouchpadCode, functions, functions).Then(ui, [&](auto) { order.push_back(2); });
  device.reset();  // a pending request keeps its connection
  ASSERT_TRUE(ui.RunUntil([&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(ValueAt(*read, 1034), 2);
  EXPECT_EQ(ValueAt(*functions, 1034), 1);
}

// Each case: what a client sends, and whether the emulator must answer
// EPROTO before closing (a readable header) or just close.
TEST_F(TransportTest, MalformedFramesCloseTheirConnectionAndLeaveOthersServed) {
  auto valid = [] { return RequestFrame(0x002A001C, CommandBuffer(0x39), 124814); };
  auto changed = [&](size_t offset, uint8_t value) {
    auto frame = valid();
    frame[offset] = value;
    return frame;
  };
  auto truncated = [&](size_t size) {
    auto frame = valid();
    frame.resize(size);
    return frame;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool answersEproto;
  };
  const Case kCases[] = {
      {"bad magic", changed(0, 'X'), true},
      {"version 2", changed(4, 2), true},
      {"reserved set", changed(7, 1), true},
      {"input of 4 GiB", RequestFrame(0x002A001C, {}, 16) /* patched below */, true},
      {"output of 4 GiB", changed(19, 0xFF), true},
      {"half a header", truncated(10), false},
      {"header without its input", truncated(20 + 1000), false},
  };
  for (const auto& c : kCases) {
    auto bytes = c.bytes;
    if (std::string(c.what) == "input of 4 GiB") std::fill(bytes.begin() + 12, bytes.begin() + 16, 0xFF);
    RawClient bad(emulator.SocketPath());
    ASSERT_TRUE(bad.Connected()) << c.what;
    // A rejected header ends the connection, so its body may meet a closed
    // socket: send the header alone then.
    if (c.answersEproto) bytes.resize(kRequestHeaderSize);
    ASSERT_TRUE(bad.Send(bytes)) << c.what;
    if (c.answersEproto) {
      const auto header = bad.Receive(kAnswerHeaderSize);
      ASSERT_TRUE(header) << c.what;
      const auto parse = ParseAnswerHeader(*header, 0);
      EXPECT_EQ(parse.error, FrameError::None) << c.what;
      EXPECT_EQ(parse.header.status, static_cast<uint32_t>(EPROTO)) << c.what;
    }
    // Slow or stalled senders are cut off by the frame time-out.
    EXPECT_TRUE(bad.ClosedByPeer()) << c.what;

    auto served = Request(CommandRequest(0x3D));
    ASSERT_TRUE(Finish(served)) << c.what;
    EXPECT_EQ(served->failure, 0) << c.what;
  }
}

TEST_F(TransportTest, ConnectionsBeyondTheLimitWaitForAFreeOne) {
  std::vector<std::unique_ptr<RawClient>> idle;
  for (int i = 0; i < 4; ++i) idle.push_back(std::make_unique<RawClient>(emulator.SocketPath()));
  ASSERT_TRUE(WaitFor([&] { return emulator.Control("status").find("connections 4") != std::string::npos; }));

  RawClient waiting(emulator.SocketPath());
  ASSERT_TRUE(waiting.Connected());
  ASSERT_TRUE(waiting.Send(RequestFrame(0x002A001C, CommandBuffer(0x3D), 124814)));
  EXPECT_FALSE(waiting.Receive(kAnswerHeaderSize, std::chrono::milliseconds(200)));

  idle.pop_back();
  const auto header = waiting.Receive(kAnswerHeaderSize);
  ASSERT_TRUE(header);
  EXPECT_EQ(ParseAnswerHeader(*header, 124814).header.status, 0u);
}

// A burst far beyond the driver's connection limit (4 here) is served whole:
// opens wait their turn instead of being dropped at the limit.
TEST_F(TransportTest, ABurstBeyondTheConnectionLimitIsServedWhole) {
  std::vector<std::shared_ptr<Outcome>> burst;
  for (int i = 0; i < 200; ++i) burst.push_back(Request(CommandRequest(0x3D)));
  ASSERT_TRUE(ui.RunUntil([&] { return std::all_of(burst.begin(), burst.end(), [](auto& o) { return o->done; }); },
                          std::chrono::seconds(30)));
  EXPECT_TRUE(std::all_of(burst.begin(), burst.end(), [](auto& o) { return o->failure == 0; }));
  const std::string status = emulator.Control("status");
  EXPECT_NE(status.find("requests 200;"), std::string::npos) << status;
}

TEST_F(TransportTest, APeerOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a client as nobody";
  // Let nobody reach the socket, so that only the credential check stands
  // in its way.
  for (const auto& path : {folder.path, emulator.DeviceDir()}) ASSERT_EQ(chmod(path.c_str(), 0711), 0);
  ASSERT_EQ(chmod(emulator.SocketPath().c_str(), 0666), 0);
  const std::string helper = folder.path + "/foreign-peer-client";
  ASSERT_EQ(std::system(("cp " ORVANE_FOREIGN_PEER_CLIENT " " + helper).c_str()), 0);

  auto run = [&](const std::string& prefix) {
    FILE* pipe = popen((prefix + helper + " '" + emulator.SocketPath() + "'").c_str(), "r");
    char line[64] = {};
    if (!std::fgets(line, sizeof line, pipe)) line[0] = 0;
    pclose(pipe);
    return std::string(line);
  };
  EXPECT_EQ(run("setpriv --reuid=nobody --regid=nogroup --clear-groups "), "refused\n");
  EXPECT_EQ(run(""), "answered\n");
  EXPECT_NE(ReadFile(emulator.LogPath()).find("refused a peer of uid 65534"), std::string::npos);
}

}  // namespace
}  // namespace linux_test
