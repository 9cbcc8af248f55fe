// The Win32 device backend against the installed test driver under Wine:
// the real listing, opens, I/O controls, notices and cancellation.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cwctype>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "backends/win32/interface_watcher.h"
#include "backends/win32/io_control_device.h"
#include "backends/win32/wide_text.h"
#include "driver_control.h"
#include "platform/custom_device.h"
#include "platform/failure.h"
#include "protocol/touchpad_layout.h"
#include "testdriver/answer_core.h"
#include "testdriver/tool/device_install.h"
#include "testing/headless/manual_dispatcher.h"

namespace {

using namespace platform;
using namespace platform::win32;
using orvane_testdriver_test::DriverControl;
using touchpad_protocol::kPalmLevel;
using touchpad_protocol::kTPOnOff;

using orvane_testdriver::kTouchpadInterface;
constexpr char kClassText[] = ORVANE_TOUCHPAD_INTERFACE_CLASS;
constexpr uint32_t kBufferSize = 124814;
const IOControlCode kTouchpadCode(0x002A, 0x007, IOControlAccessMode::Any, IOControlBufferingMethod::Buffered);
constexpr int32_t kAborted = static_cast<int32_t>(0x800703E3);   // ERROR_OPERATION_ABORTED
constexpr int32_t kMoreData = static_cast<int32_t>(0x800700EA);  // ERROR_MORE_DATA

template <class T>
using Outcome = std::optional<std::variant<T, int32_t>>;

// What a watcher reported, as "+id", "-id", "done".
class Recorder {
 public:
  explicit Recorder(DeviceWatcher& watcher) {
    watcher.Added.Add([this](std::shared_ptr<DeviceInformation> d) { Note("+" + d->Id()); });
    watcher.Removed.Add([this](std::shared_ptr<DeviceInformationUpdate> d) { Note("-" + d->Id()); });
    watcher.EnumerationCompleted.Add([this] { Note("done"); });
  }
  std::vector<std::string> WaitFor(size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return events_.size() >= count; });
    return events_;
  }

 private:
  void Note(std::string event) {
    std::scoped_lock lock(mutex_);
    events_.push_back(std::move(event));
    changed_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
};

class DriverDeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(control.Open()) << "the test driver is not installed";
    ASSERT_TRUE(control.Control("clear"));
    ASSERT_TRUE(control.Control("bios unlock"));
    if (!control.Status().plugged) {
      ASSERT_TRUE(control.Control("replug"));
    }
    ASSERT_TRUE(WaitUntil([&] { return !Listed().empty(); })) << "no touchpad interface listed";
  }
  void TearDown() override {
    control.Control("clear");
    if (!control.Status().plugged) control.Control("replug");
  }

  static std::vector<std::wstring> Listed() {
    return SystemInterfaceWatchFunctions().presentInterfaces(kTouchpadInterface).value_or(std::vector<std::wstring>{});
  }

  template <class Condition>
  static bool WaitUntil(Condition condition) {
    for (int i = 0; i < 200; ++i) {
      if (condition()) return true;
      Sleep(50);
    }
    return condition();
  }

  template <class T>
  Outcome<T> Await(const AsyncOperation<T>& operation) {
    Outcome<T> outcome;
    operation.Then(dispatcher, [&outcome](AsyncResult<T> result) {
      try {
        outcome.emplace(std::in_place_index<0>, result.Get());
      } catch (const FailureException& e) {
        outcome.emplace(std::in_place_index<1>, e.Code());
      }
    });
    // The backend's notices and abandon sweep come to a window of this
    // thread: its messages are delivered as the window's loop would.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!outcome && std::chrono::steady_clock::now() < deadline) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      dispatcher.RunUntil([&] { return outcome.has_value(); }, std::chrono::milliseconds(10));
    }
    return outcome;
  }

  std::shared_ptr<CustomDevice> Open(const std::string& path) {
    auto opened = Await(backend->Open(path, DeviceAccessMode::ReadWrite, DeviceSharingMode::Shared));
    return opened && opened->index() == 0 ? std::get<0>(*opened) : nullptr;
  }

  // A read of the settings; the answer lands in `answer`.
  AsyncOperation<uint32_t> SendRead(CustomDevice& device) {
    answer = std::make_shared<Buffer>(kBufferSize);
    answer->SetLength(kBufferSize);
    std::fill(answer->Bytes().begin(), answer->Bytes().end(), uint8_t{0});
    answer->Bytes()[0] = 0x07;
    answer->Bytes()[1] = 0x39;
    return device.SendIOControlAsync(kTouchpadCode, answer, answer);
  }

  int32_t AnsweredValue(size_t index) const {
    int32_t value = 0;
    std::copy_n(answer->Bytes().begin() + touchpad_protocol::kAnswerValuesOffset + 4 * index, 4,
                reinterpret_cast<uint8_t*>(&value));
    return value;
  }

  DriverControl control;
  headless::ManualDispatcher dispatcher;
  std::shared_ptr<IoControlDeviceBackend> backend = std::make_shared<IoControlDeviceBackend>();
  std::shared_ptr<Buffer> answer;
};

TEST_F(DriverDeviceTest, ListsTheInterfaceAndOpensItWhateverTheCase) {
  const auto listed = Listed();
  ASSERT_EQ(listed.size(), 1u);
  const std::string path = Narrow(listed.front());
  EXPECT_NE(path.find(kClassText), std::string::npos) << path;
  std::string upper = path;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
  ASSERT_TRUE(control.Control("touchpad off"));
  for (const std::string& spelling : {path, upper}) {
    auto device = Open(spelling);
    ASSERT_NE(device, nullptr) << spelling;
    auto sent = Await(SendRead(*device));
    ASSERT_TRUE(sent && sent->index() == 0) << spelling;
    EXPECT_EQ(std::get<0>(*sent), kBufferSize);
    EXPECT_EQ(AnsweredValue(kPalmLevel), control.Status().current[kPalmLevel]) << "Palm_Level";
    EXPECT_EQ(AnsweredValue(kTPOnOff), 0) << "TPOnOff, switched off by the control";
  }
  ASSERT_TRUE(control.Control("touchpad on"));
}

TEST_F(DriverDeviceTest, TheWatcherFollowsUnplugAndReplugUnderTheAddedId) {
  auto watcher = InterfaceWatcherBackend().CreateWatcher(CustomDevice::GetDeviceSelector(kClassText));
  Recorder recorder(*watcher);
  watcher->Start();
  const auto listed = recorder.WaitFor(2);
  ASSERT_EQ(listed.size(), 2u);
  ASSERT_EQ(listed[1], "done");
  const std::string id = listed[0].substr(1);
  // Wine starts a process's notice listener when the first window registers
  // and tells nothing of its readiness: a removal at once may go unheard.
  // Until one removal is heard, the interface is switched off and on again.
  size_t heard = 2;
  for (int attempt = 0; attempt < 5 && heard == 2; ++attempt) {
    ASSERT_TRUE(control.Control("unplug"));
    if (recorder.WaitFor(3).size() >= 3) heard = 3;
    ASSERT_TRUE(control.Control("replug"));
    if (heard == 3) heard = recorder.WaitFor(4).size();
  }
  ASSERT_EQ(heard, 4u) << "no removal and arrival heard";
  ASSERT_TRUE(control.Control("unplug"));
  ASSERT_TRUE(control.Control("replug"));
  // The listing spells the interface in lower case, the notices in upper
  // case; a removal carries the id the interface was added with.
  const auto events = recorder.WaitFor(6);
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[2], "-" + id);
  for (size_t arrival : {3u, 5u}) {
    EXPECT_EQ(events[arrival].substr(0, 1), "+");
    EXPECT_TRUE(std::equal(id.begin(), id.end(), events[arrival].begin() + 1, events[arrival].end(),
                           [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
        << events[arrival];
  }
  EXPECT_EQ(events[4], "-" + events[3].substr(1));
  watcher->Stop();
}

TEST_F(DriverDeviceTest, AHeldRequestIsCancelledAtTheAbandonAndTheDriverCountsIt) {
  backend = std::make_shared<IoControlDeviceBackend>(SystemDeviceIoFunctions(), std::chrono::milliseconds(300));
  const otd_status before = control.Status();
  ASSERT_TRUE(control.Control("hang get"));
  auto device = Open(Narrow(Listed().front()));
  ASSERT_NE(device, nullptr);
  auto sent = SendRead(*device);
  device.reset();  // as the page does: the request alone keeps the handle
  auto outcome = Await(sent);
  ASSERT_TRUE(outcome && outcome->index() == 1);
  EXPECT_EQ(std::get<1>(*outcome), kAborted);
  const otd_status after = control.Status();
  EXPECT_EQ(after.cancelled, before.cancelled + 1);
  EXPECT_EQ(after.pending, 0u);
  // Retry works once the driver answers again.
  ASSERT_TRUE(control.Control("clear"));
  device = Open(Narrow(Listed().front()));
  ASSERT_NE(device, nullptr);
  auto retried = Await(SendRead(*device));
  EXPECT_TRUE(retried && retried->index() == 0);
}

TEST_F(DriverDeviceTest, UnplugFailsAHeldRequest) {
  ASSERT_TRUE(control.Control("hang any"));
  auto device = Open(Narrow(Listed().front()));
  ASSERT_NE(device, nullptr);
  auto sent = SendRead(*device);
  ASSERT_TRUE(WaitUntil([&] { return control.Status().pending == 1; }));
  ASSERT_TRUE(control.Control("unplug"));
  auto outcome = Await(sent);
  ASSERT_TRUE(outcome && outcome->index() == 1);
  EXPECT_EQ(std::get<1>(*outcome), failure::kDeviceNotFound);
  EXPECT_EQ(control.Status().pending, 0u);
}

// The measurement behind the backend's handling of ERROR_MORE_DATA: the
// driver completes with a warning status (STATUS_BUFFER_OVERFLOW); the call
// fails with ERROR_MORE_DATA, the bytes arrive, and a completion is queued.
TEST_F(DriverDeviceTest, AWarningStatusFailsTheCallAndStillQueuesItsCompletion) {
  ASSERT_TRUE(control.Control("fail get 0x80000005"));
  const std::wstring path = Listed().front();
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  HANDLE port = CreateIoCompletionPort(handle, nullptr, 1, 1);
  ASSERT_NE(port, nullptr);
  std::vector<uint8_t> buffer(kBufferSize, 0);
  buffer[0] = 0x07;
  buffer[1] = 0x39;
  OVERLAPPED overlapped{};
  const BOOL done =
      DeviceIoControl(handle, 0x002A001C, buffer.data(), kBufferSize, buffer.data(), kBufferSize, nullptr, &overlapped);
  const DWORD error = done ? 0 : GetLastError();
  DWORD bytes = 0;
  ULONG_PTR key = 0;
  OVERLAPPED* completed = nullptr;
  const BOOL dequeued = GetQueuedCompletionStatus(port, &bytes, &key, &completed, 2000);
  const DWORD completionError = dequeued ? 0 : GetLastError();
  std::printf("warning status: DeviceIoControl %d, error %lu; completion %s (error %lu, %lu bytes)\n", done, error,
              completed ? "queued" : "not queued", completionError, bytes);
  EXPECT_FALSE(done);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_MORE_DATA));
  EXPECT_EQ(completed, &overlapped);
  EXPECT_EQ(bytes, kBufferSize);
  CloseHandle(port);
  CloseHandle(handle);

  auto device = Open(Narrow(path));
  ASSERT_NE(device, nullptr);
  auto outcome = Await(SendRead(*device));
  ASSERT_TRUE(outcome && outcome->index() == 1);
  EXPECT_EQ(std::get<1>(*outcome), kMoreData);
}

// What the tool refuses, the driver refuses too when sent past the tool: a
// success or pending status for a fault, a delay beyond the cap.
TEST_F(DriverDeviceTest, TheDriverRefusesNoFaultStatusesAndOverlongDelaysSentRaw) {
  struct Case {
    const char* what;
    otd_control control;
  };
  const Case kCases[] = {
      {"fail get 0x103", {OTD_VERB_ADD_RULE, OTD_SLOT_GET, OTD_RULE_FAIL, 0x103, 0}},  // STATUS_PENDING
      {"fail get 0", {OTD_VERB_ADD_RULE, OTD_SLOT_GET, OTD_RULE_FAIL, 0, 0}},
      {"delay get 60001", {OTD_VERB_ADD_RULE, OTD_SLOT_GET, OTD_RULE_DELAY, 0, OTD_LONGEST_DELAY_MS + 1}},
  };
  for (const auto& c : kCases) {
    EXPECT_FALSE(control.Send(c.control)) << c.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.what;
    EXPECT_EQ(control.Status().rules, 0u) << c.what;
  }
  auto device = Open(Narrow(Listed().front()));
  ASSERT_NE(device, nullptr);
  auto sent = Await(SendRead(*device));
  EXPECT_TRUE(sent && sent->index() == 0) << "a read is answered as before";
}

// The codes carry the access they need: a handle open for reading gets the
// status, not the controls.
TEST_F(DriverDeviceTest, AControlNeedsAHandleOpenForWriting) {
  HANDLE reading = CreateFileW(OTD_CONTROL_USER_PATH, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reading, INVALID_HANDLE_VALUE);
  otd_control hang{OTD_VERB_ADD_RULE, OTD_SLOT_GET, OTD_RULE_HANG, 0, 0};
  otd_status status{};
  DWORD returned = 0;
  EXPECT_FALSE(DeviceIoControl(reading, OTD_IOCTL_CONTROL, &hang, sizeof(hang), nullptr, 0, &returned, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(DeviceIoControl(reading, OTD_IOCTL_STATUS, nullptr, 0, &status, sizeof(status), &returned, nullptr));
  EXPECT_EQ(status.rules, 0u);
  CloseHandle(reading);
}

TEST_F(DriverDeviceTest, ADelayedRequestIsAnsweredAfterItsDelay) {
  ASSERT_TRUE(control.Control("delay get 300"));
  auto device = Open(Narrow(Listed().front()));
  ASSERT_NE(device, nullptr);
  const auto start = std::chrono::steady_clock::now();
  auto sent = Await(SendRead(*device));
  const auto waited = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(sent && sent->index() == 0);
  EXPECT_EQ(std::get<0>(*sent), kBufferSize);
  EXPECT_EQ(AnsweredValue(kPalmLevel), control.Status().current[kPalmLevel]) << "Palm_Level";
  // Not before it is due (the kernel's clock ticks in up to 16 ms).
  EXPECT_GE(waited, std::chrono::milliseconds(280));
  EXPECT_EQ(control.Status().pending, 0u);
}

// Held and delayed requests end as soon as the caller cancels them or closes
// the handle, long before a delay would: the driver counts each as cancelled
// and holds nothing after.
TEST_F(DriverDeviceTest, HeldAndDelayedRequestsEndAtCancelIoExAndAtClose) {
  struct Case {
    const char* rule;
    bool byClose;
  };
  const Case kCases[] = {
      {"hang get", false}, {"hang get", true}, {"delay get 60000", false}, {"delay get 60000", true}};
  // Kept to the process's end: a request that did not end would still be
  // answered into its buffer.
  static std::vector<uint8_t> buffers[std::size(kCases)];
  const std::wstring path = Listed().front();
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    SCOPED_TRACE(std::string(c.rule) + (c.byClose ? ", handle closed" : ", CancelIoEx"));
    ASSERT_TRUE(control.Control(c.rule));
    const otd_status before = control.Status();
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    std::vector<uint8_t>& buffer = buffers[i];
    buffer.assign(kBufferSize, 0);
    buffer[0] = 0x07;
    buffer[1] = 0x39;
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_FALSE(DeviceIoControl(handle, 0x002A001C, buffer.data(), kBufferSize, buffer.data(), kBufferSize, nullptr,
                                 &overlapped));
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
    ASSERT_TRUE(WaitUntil([&] { return control.Status().pending == before.pending + 1; }));
    if (c.byClose) {
      CloseHandle(handle);
    } else {
      EXPECT_TRUE(CancelIoEx(handle, &overlapped));
    }
    ASSERT_EQ(WaitForSingleObject(overlapped.hEvent, 10000), WAIT_OBJECT_0) << "the request did not end";
    EXPECT_EQ(static_cast<uint32_t>(overlapped.Internal), OTD_STATUS_CANCELLED);
    const otd_status after = control.Status();
    EXPECT_EQ(after.cancelled, before.cancelled + 1);
    EXPECT_EQ(after.pending, 0u);
    if (!c.byClose) CloseHandle(handle);
    CloseHandle(overlapped.hEvent);
    ASSERT_TRUE(control.Control("clear"));
  }
}

// The page opens the device for every request: the channel opens the
// interface once per arrival, as the driver counts. The removal notice comes
// to a window of the thread that opened, whose messages are pumped here as
// the window's loop would.
TEST_F(DriverDeviceTest, EveryRequestOfAnArrivalGoesOverOneHandle) {
  const std::string path = Narrow(Listed().front());
  const otd_status before = control.Status();
  auto pumped = [](auto condition) {
    return WaitUntil([&] {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      return condition();
    });
  };
  for (int step = 0; step < 100; ++step) {
    auto device = Open(path);
    ASSERT_NE(device, nullptr) << step;
    auto sent = Await(SendRead(*device));
    ASSERT_TRUE(sent && sent->index() == 0) << step;
  }
  otd_status now = control.Status();
  EXPECT_EQ(now.creates - before.creates, 1u);
  EXPECT_EQ(now.closes, before.closes);
  // Wine may miss a removal made at once after the first registration (see
  // the watcher's test): switched off and on until one is heard.
  bool closed = false;
  for (int attempt = 0; attempt < 5 && !closed; ++attempt) {
    ASSERT_TRUE(control.Control("unplug"));
    closed = pumped([&] { return control.Status().closes == before.closes + 1; });
    ASSERT_TRUE(control.Control("replug"));
    ASSERT_TRUE(WaitUntil([&] { return !Listed().empty(); }));
    if (!closed) {
      // Unheard: the failed request marks the handle gone instead.
      auto device = Open(path);
      if (device) Await(SendRead(*device));
    }
  }
  ASSERT_TRUE(closed) << "no unplug closed the handle";
  const otd_status replugged = control.Status();
  auto device = Open(path);
  ASSERT_NE(device, nullptr);
  auto sent = Await(SendRead(*device));
  ASSERT_TRUE(sent && sent->index() == 0);
  now = control.Status();
  EXPECT_EQ(now.creates - replugged.creates, 1u) << "one open again after the replug";
  EXPECT_EQ(now.creates - now.closes, replugged.creates - replugged.closes + 1);
}

// Malformed requests of every size: refused or answered within the lengths
// given, never written beyond them, and the driver answers normally after.
TEST_F(DriverDeviceTest, MalformedRequestsNeverReachBeyondTheirBuffersOrStopTheDriver) {
  const std::wstring path = Listed().front();
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  uint32_t seed = 19;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  constexpr uint8_t kCanary = 0x5A;
  constexpr uint8_t kCommands[] = {0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x00, 0xFF};
  for (int i = 0; i < 400; ++i) {
    const DWORD inLength = next() % 1200, outLength = next() % 1200;
    std::vector<uint8_t> input(inLength + 16, kCanary), output(outLength + 16, kCanary);
    for (DWORD b = 0; b < inLength; ++b) input[b] = static_cast<uint8_t>(next() >> 24);
    if (inLength > 1 && next() % 2) {
      input[0] = 0x07;
      input[1] = kCommands[next() % std::size(kCommands)];
    }
    DWORD returned = 0;
    const BOOL done = DeviceIoControl(handle, next() % 8 ? 0x002A001C : 0x002A0020, inLength ? input.data() : nullptr,
                                      inLength, outLength ? output.data() : nullptr, outLength, &returned, nullptr);
    if (done) {
      EXPECT_LE(returned, outLength) << i;
    }
    for (size_t b = outLength; b < output.size(); ++b) ASSERT_EQ(output[b], kCanary) << "written beyond, case " << i;
  }
  CloseHandle(handle);
  auto device = Open(Narrow(path));
  ASSERT_NE(device, nullptr);
  auto sent = Await(SendRead(*device));
  EXPECT_TRUE(sent && sent->index() == 0) << "the driver answers after the malformed requests";
}

}  // namespace
