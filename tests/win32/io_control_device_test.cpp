#include "backends/win32/io_control_device.h"

#include <dbt.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include "testing/headless/manual_dispatcher.h"

namespace platform::win32 {
namespace {

constexpr uint32_t kBufferSize = 124814;
const IOControlCode kTouchpadCode(0x002A, 0x007, IOControlAccessMode::Any, IOControlBufferingMethod::Buffered);

// Stands in for the system: records what the backend asked and completes
// I/O when the test says so, as the pool's callback would.
struct FakeSystem {
  HANDLE handle = reinterpret_cast<HANDLE>(0x10);
  PTP_IO io = reinterpret_cast<PTP_IO>(0x20);
  DWORD openError = NO_ERROR;
  bool bindFails = false;
  DWORD ioError = ERROR_IO_PENDING;  // what DeviceIoControl leaves; NO_ERROR: done at once
  DWORD lastError = NO_ERROR;

  std::wstring path;
  DWORD access = 0, share = 0, flags = 0, code = 0, inputSize = 0, outputSize = 0;
  PTP_WIN32_IO_CALLBACK callback = nullptr;
  OVERLAPPED* inFlight = nullptr;
  int started = 0, cancelled = 0, ioClosed = 0, handlesClosed = 0;
  std::function<void()> abandon;  // the armed timer's action
  std::chrono::milliseconds abandonDelay{};
  int timersDropped = 0;
  std::vector<OVERLAPPED*> cancelledIo;
  std::atomic<int> cancelIoCalls{0};  // read from other threads

  DeviceIoFunctions Functions() {
    DeviceIoFunctions f;
    f.createFile = [this](LPCWSTR p, DWORD a, DWORD s, DWORD fl) {
      path = p, access = a, share = s, flags = fl;
      lastError = openError;
      return openError == NO_ERROR ? handle : INVALID_HANDLE_VALUE;
    };
    f.closeHandle = [this](HANDLE h) {
      EXPECT_EQ(h, handle);
      ++handlesClosed;
      return TRUE;
    };
    f.deviceIoControl = [this](HANDLE h, DWORD c, LPVOID, DWORD in, LPVOID, DWORD out, LPOVERLAPPED overlapped) {
      EXPECT_EQ(h, handle);
      code = c, inputSize = in, outputSize = out, inFlight = overlapped;
      lastError = ioError;
      return ioError == NO_ERROR ? TRUE : FALSE;
    };
    f.getLastError = [this] { return lastError; };
    f.createThreadpoolIo = [this](HANDLE h, PTP_WIN32_IO_CALLBACK cb, PVOID) -> PTP_IO {
      EXPECT_EQ(h, handle);
      callback = cb;
      lastError = ERROR_NOT_ENOUGH_MEMORY;
      return bindFails ? nullptr : io;
    };
    f.startThreadpoolIo = [this](PTP_IO) { ++started; };
    f.cancelThreadpoolIo = [this](PTP_IO) { ++cancelled; };
    f.closeThreadpoolIo = [this](PTP_IO) { ++ioClosed; };
    f.submitWork = [](std::function<void()> work) {
      work();
      return true;
    };
    f.cancelIo = [this](HANDLE h, LPOVERLAPPED overlapped) {
      EXPECT_EQ(h, handle);
      cancelledIo.push_back(overlapped);
      ++cancelIoCalls;
      return TRUE;
    };
    f.startTimer = [this](std::chrono::milliseconds delay, std::function<void()> fire) -> std::shared_ptr<void> {
      abandonDelay = delay;
      abandon = std::move(fire);
      return std::shared_ptr<void>(this, [](FakeSystem* system) { ++system->timersDropped; });
    };
    return f;
  }

  void Complete(ULONG result, ULONG_PTR bytes) {
    ASSERT_NE(inFlight, nullptr);
    callback(nullptr, nullptr, std::exchange(inFlight, nullptr), result, bytes, io);
  }
};

template <class T>
using Outcome = std::optional<std::variant<T, int32_t>>;

class IoControlDeviceTest : public ::testing::Test {
 protected:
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
    dispatcher.RunUntil([&] { return outcome.has_value(); }, std::chrono::seconds(5));
    return outcome;
  }

  std::shared_ptr<CustomDevice> Open() {
    auto opened = Await(
        backend->Open("\\\\?\\HID#VID_1234&Col02#Pad\u00e9", DeviceAccessMode::ReadWrite, DeviceSharingMode::Shared));
    return opened && opened->index() == 0 ? std::get<0>(*opened) : nullptr;
  }

  AsyncOperation<uint32_t> Send(CustomDevice& device) {
    auto input = std::make_shared<Buffer>(kBufferSize);
    input->SetLength(kBufferSize);
    return device.SendIOControlAsync(kTouchpadCode, input, std::make_shared<Buffer>(kBufferSize));
  }

  headless::ManualDispatcher dispatcher;
  FakeSystem system;
  std::shared_ptr<IoControlDeviceBackend> backend = std::make_shared<IoControlDeviceBackend>(system.Functions());
};

TEST_F(IoControlDeviceTest, OpensTheSymbolicLinkForSharedOverlappedReadAndWrite) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(system.path, L"\\\\?\\HID#VID_1234&Col02#Pad\u00e9");
  EXPECT_EQ(system.access, static_cast<DWORD>(GENERIC_READ | GENERIC_WRITE));
  EXPECT_EQ(system.share, static_cast<DWORD>(FILE_SHARE_READ | FILE_SHARE_WRITE));
  EXPECT_EQ(system.flags, static_cast<DWORD>(FILE_FLAG_OVERLAPPED));
  EXPECT_NE(system.callback, nullptr) << "completions go to the thread pool";
}

TEST_F(IoControlDeviceTest, AFailedOpenGivesItsFailureCodeAndLeavesNothingOpen) {
  struct Case {
    DWORD error;
    int32_t code;
  };
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, failure::kDeviceNotFound},      {ERROR_PATH_NOT_FOUND, failure::kDeviceNotFound},
      {ERROR_ACCESS_DENIED, failure::kAccessDenied},         {ERROR_DEVICE_NOT_CONNECTED, failure::kDeviceNotFound},
      {ERROR_GEN_FAILURE, static_cast<int32_t>(0x8007001F)},
  };
  for (const auto& c : cases) {
    system.openError = c.error;
    auto opened = Await(backend->Open("\\\\?\\pad", DeviceAccessMode::ReadWrite, DeviceSharingMode::Shared));
    ASSERT_TRUE(opened && opened->index() == 1) << c.error;
    EXPECT_EQ(std::get<1>(*opened), c.code) << c.error;
  }
  EXPECT_EQ(system.handlesClosed, 0);
}

TEST_F(IoControlDeviceTest, AHandleThePoolCannotTakeIsClosedAndTheOpenFails) {
  system.bindFails = true;
  auto opened = Await(backend->Open("\\\\?\\pad", DeviceAccessMode::ReadWrite, DeviceSharingMode::Shared));
  ASSERT_TRUE(opened && opened->index() == 1);
  EXPECT_EQ(std::get<1>(*opened), static_cast<int32_t>(0x80070008));
  EXPECT_EQ(system.handlesClosed, 1);
  EXPECT_EQ(system.ioClosed, 0);
}

TEST_F(IoControlDeviceTest, SendsTheCodeAndWholeBuffersAndYieldsTheBytesOnTheDispatcher) {
  for (DWORD immediate : {static_cast<DWORD>(ERROR_IO_PENDING), static_cast<DWORD>(NO_ERROR)}) {
    system.ioError = immediate;
    auto device = Open();
    ASSERT_NE(device, nullptr);
    auto sent = Send(*device);
    EXPECT_EQ(system.code, 0x002A001Cu);
    EXPECT_EQ(system.inputSize, kBufferSize);
    EXPECT_EQ(system.outputSize, kBufferSize);
    EXPECT_EQ(system.started, 1);
    // Even a request the driver finished at once completes through the pool.
    EXPECT_FALSE(sent.IsCompleted()) << immediate;
    system.Complete(NO_ERROR, kBufferSize);
    auto outcome = Await(sent);
    ASSERT_TRUE(outcome && outcome->index() == 0) << immediate;
    EXPECT_EQ(std::get<0>(*outcome), kBufferSize);
    system.started = 0;
  }
}

TEST_F(IoControlDeviceTest, EachFailureOfTheControlBecomesItsCode) {
  struct Case {
    DWORD error;
    bool atCompletion;
    int32_t code;
  };
  const Case cases[] = {
      {ERROR_ACCESS_DENIED, false, failure::kAccessDenied},
      {ERROR_DEVICE_NOT_CONNECTED, false, failure::kDeviceNotFound},
      {ERROR_GEN_FAILURE, false, static_cast<int32_t>(0x8007001F)},
      {ERROR_NOT_SUPPORTED, false, static_cast<int32_t>(0x80070032)},
      {ERROR_DEVICE_NOT_CONNECTED, true, failure::kDeviceNotFound},
      {ERROR_GEN_FAILURE, true, static_cast<int32_t>(0x8007001F)},
      {ERROR_OPERATION_ABORTED, true, static_cast<int32_t>(0x800703E3)},
  };
  auto device = Open();
  ASSERT_NE(device, nullptr);
  for (const auto& c : cases) {
    system.ioError = c.atCompletion ? ERROR_IO_PENDING : c.error;
    const int cancelledBefore = system.cancelled;
    auto sent = Send(*device);
    if (c.atCompletion) system.Complete(c.error, 0);
    auto outcome = Await(sent);
    ASSERT_TRUE(outcome && outcome->index() == 1) << c.error;
    EXPECT_EQ(std::get<1>(*outcome), c.code) << c.error;
    // A refused request gives its completion back to the pool.
    EXPECT_EQ(system.cancelled - cancelledBefore, c.atCompletion ? 0 : 1) << c.error;
  }
}

TEST_F(IoControlDeviceTest, AnswerLongerThanTheBufferIsAFailure) {
  auto device = Open();
  ASSERT_NE(device, nullptr);
  auto sent = Send(*device);
  system.Complete(NO_ERROR, kBufferSize + 1);
  auto outcome = Await(sent);
  ASSERT_TRUE(outcome && outcome->index() == 1);
  EXPECT_EQ(std::get<1>(*outcome), failure::kGeneric);
}

TEST_F(IoControlDeviceTest, RemovalWhileARequestIsInFlightFailsItAndThenClosesTheHandleOnce) {
  auto device = Open();
  ASSERT_NE(device, nullptr);
  auto sent = Send(*device);
  device.reset();  // the page lets go as the touchpad leaves
  EXPECT_EQ(system.handlesClosed, 0) << "the request in flight still uses the handle";
  system.Complete(ERROR_DEVICE_NOT_CONNECTED, 0);
  auto outcome = Await(sent);
  ASSERT_TRUE(outcome && outcome->index() == 1);
  EXPECT_EQ(std::get<1>(*outcome), failure::kDeviceNotFound);
  EXPECT_EQ(system.handlesClosed, 1);
  EXPECT_EQ(system.ioClosed, 1);
}

TEST_F(IoControlDeviceTest, ARequestHeldPastTheAbandonTimeIsCancelledAndFailsAsAborted) {
  auto device = Open();
  ASSERT_NE(device, nullptr);
  auto sent = Send(*device);
  EXPECT_EQ(system.abandonDelay, IoControlDeviceBackend::kAbandonAfter);
  OVERLAPPED* held = system.inFlight;
  ASSERT_TRUE(system.abandon);
  system.abandon();
  EXPECT_EQ(system.cancelledIo, std::vector<OVERLAPPED*>{held});
  EXPECT_FALSE(sent.IsCompleted()) << "the driver still completes it";
  system.Complete(ERROR_OPERATION_ABORTED, 0);
  auto outcome = Await(sent);
  ASSERT_TRUE(outcome && outcome->index() == 1);
  EXPECT_EQ(std::get<1>(*outcome), static_cast<int32_t>(0x800703E3));
  EXPECT_EQ(system.timersDropped, 1);
  device.reset();
  EXPECT_EQ(system.handlesClosed, 1);
}

// A driver's warning status fails the call with ERROR_MORE_DATA, yet the
// completion still comes: the request must live until it does.
TEST_F(IoControlDeviceTest, AWarningAtTheCallWaitsForItsCompletion) {
  system.ioError = ERROR_MORE_DATA;
  auto device = Open();
  ASSERT_NE(device, nullptr);
  auto sent = Send(*device);
  EXPECT_EQ(system.cancelled, 0) << "the completion is not taken back from the pool";
  EXPECT_FALSE(sent.IsCompleted());
  system.Complete(ERROR_MORE_DATA, kBufferSize);
  auto outcome = Await(sent);
  ASSERT_TRUE(outcome && outcome->index() == 1);
  EXPECT_EQ(std::get<1>(*outcome), static_cast<int32_t>(0x800700EA));
  EXPECT_EQ(system.timersDropped, 1);
}

// The driver is about to be removed or updated: the open handle must not
// refuse it, even with a request in flight.
TEST_F(IoControlDeviceTest, AQueryRemoveCancelsWhatIsInFlightAndClosesTheHandleAtOnce) {
  const HDEVNOTIFY token = reinterpret_cast<HDEVNOTIFY>(0x30);
  HWND window = nullptr;
  int unregistered = 0;
  DeviceIoFunctions f = system.Functions();
  f.registerHandleNotice = [&](HWND w, HANDLE h) {
    EXPECT_EQ(h, system.handle);
    window = w;
    return token;
  };
  f.unregisterHandleNotice = [&](HDEVNOTIFY n) {
    EXPECT_EQ(n, token);
    ++unregistered;
  };
  backend = std::make_shared<IoControlDeviceBackend>(f);
  auto device = Open();
  ASSERT_NE(device, nullptr);
  ASSERT_NE(window, nullptr);
  auto sent = Send(*device);

  DEV_BROADCAST_HANDLE notice{};
  notice.dbch_size = sizeof notice;
  notice.dbch_devicetype = DBT_DEVTYP_HANDLE;
  notice.dbch_handle = system.handle;
  notice.dbch_hdevnotify = reinterpret_cast<HDEVNOTIFY>(0x31);  // another handle's
  SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEQUERYREMOVE, reinterpret_cast<LPARAM>(&notice));
  EXPECT_EQ(system.handlesClosed, 0);
  notice.dbch_hdevnotify = token;
  EXPECT_EQ(SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEQUERYREMOVE, reinterpret_cast<LPARAM>(&notice)), TRUE);
  EXPECT_EQ(system.cancelledIo, std::vector<OVERLAPPED*>{nullptr}) << "all of the handle's I/O";
  EXPECT_EQ(system.handlesClosed, 1);
  SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&notice));

  system.Complete(ERROR_OPERATION_ABORTED, 0);
  auto outcome = Await(sent);
  ASSERT_TRUE(outcome && outcome->index() == 1);
  EXPECT_EQ(std::get<1>(*outcome), static_cast<int32_t>(0x800703E3));
  auto late = Await(Send(*device));
  ASSERT_TRUE(late && late->index() == 1);
  EXPECT_EQ(std::get<1>(*late), failure::kDeviceNotFound);
  device.reset();
  EXPECT_EQ(system.handlesClosed, 1) << "closed once";
  EXPECT_EQ(unregistered, 1);
}

// At exit the requests still in flight are cancelled and their completions
// awaited, before the page and its dispatcher go.
TEST_F(IoControlDeviceTest, AtExitEveryRequestInFlightIsCancelledAndAwaited) {
  auto device = Open();
  ASSERT_NE(device, nullptr);
  auto sent = Send(*device);
  OVERLAPPED* held = system.inFlight;
  std::thread completer([&] {
    for (int i = 0; i < 500 && system.cancelIoCalls == 0; ++i) Sleep(10);
    system.Complete(ERROR_OPERATION_ABORTED, 0);
  });
  EXPECT_TRUE(backend->CancelAndWait(std::chrono::seconds(5)));
  completer.join();
  EXPECT_EQ(system.cancelledIo, std::vector<OVERLAPPED*>{held});
  EXPECT_TRUE(backend->CancelAndWait(std::chrono::milliseconds(0))) << "nothing left";
}

TEST_F(IoControlDeviceTest, AccessAndSharingModesMapToTheOpenFlags) {
  EXPECT_EQ(DesiredAccess(DeviceAccessMode::Read), static_cast<DWORD>(GENERIC_READ));
  EXPECT_EQ(DesiredAccess(DeviceAccessMode::Write), static_cast<DWORD>(GENERIC_WRITE));
  EXPECT_EQ(ShareMode(DeviceSharingMode::Exclusive), 0u);
}

// The real calls, as far as the system implements them without the driver.
class SystemIoControlDeviceTest : public IoControlDeviceTest {
 protected:
  void SetUp() override { backend = std::make_shared<IoControlDeviceBackend>(); }
};

TEST_F(SystemIoControlDeviceTest, NothingAtThePathIsDeviceNotFound) {
  auto opened = Await(backend->Open("\\\\?\\GLOBALROOT\\Device\\OrvaneNoSuchPad", DeviceAccessMode::ReadWrite,
                                    DeviceSharingMode::Shared));
  ASSERT_TRUE(opened && opened->index() == 1);
  EXPECT_EQ(std::get<1>(*opened), failure::kDeviceNotFound);
}

TEST_F(SystemIoControlDeviceTest, AFileThatAnswersNoControlFailsThroughThePool) {
  const auto file = std::filesystem::temp_directory_path() / "orvane-io-control-test.bin";
  std::ofstream(file) << "not a device";
  auto device =
      std::get<0>(*Await(backend->Open(file.string(), DeviceAccessMode::ReadWrite, DeviceSharingMode::Shared)));
  ASSERT_NE(device, nullptr);
  auto outcome = Await(Send(*device));
  ASSERT_TRUE(outcome && outcome->index() == 1);
  EXPECT_EQ(static_cast<uint32_t>(std::get<1>(*outcome)) & 0xFFFF0000u, 0x80070000u) << "a Win32 error";
  device.reset();
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace platform::win32
