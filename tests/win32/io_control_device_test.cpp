/*
 * Drives the device backend through a scripted system, then through the real one. FakeSystem gives
 * the backend a set of functions that note what was asked and answer from fields the test sets
 * beforehand. An open or a send yields an operation; the test then plays the driver with Complete,
 * or the system with notices and timer messages, and Await runs the dispatcher until the outcome
 * arrives. The tests follow the handle that opens share, how it is given up when the device goes,
 * and how requests in flight end. The last fixture keeps the helpers but uses the backend's
 * default functions.
 */
#include "backends/win32/io_control_device.h"

#include <dbt.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include "backends/win32/interface_list.h"
#include "backends/win32/wide_text.h"
#include "testing/headless/manual_dispatcher.h"

namespace platform::win32 {
namespace {

constexpr uint32_t kBufferSize = 124814;
const IOControlCode kTouchpadCode(0x002A, 0x007, IOControlAccessMode::Any, IOControlBufferingMethod::Buffered);

// Stands in for the system: records what the backend asked and completes
// I/O when the test says so, as the pool's callback would. Each open gets a
// handle of its own (0x11, 0x12, ...).
struct FakeSystem {
  // A mere token: the functions that receive it are the fake's own, and none looks behind it.
  PTP_IO io = reinterpret_cast<PTP_IO>(0x20);
  DWORD openError = NO_ERROR;
  bool bindFails = false;
  bool skips = false;                // what asking to skip the completion port answers
  DWORD ioError = ERROR_IO_PENDING;  // what DeviceIoControl leaves; NO_ERROR: done at once
  DWORD lastError = NO_ERROR;
  bool deferWork = false;           // pool work waits in `work` until the test runs it
  bool completeInsideCall = false;  // the pool's completion runs before DeviceIoControl returns

  std::wstring path;
  DWORD access = 0, share = 0, flags = 0, code = 0, inputSize = 0, outputSize = 0;
  PTP_WIN32_IO_CALLBACK callback = nullptr;
  // These point into the backend's own requests, so a request has to stay alive until Complete has
  // handed its pointer back.
  std::vector<OVERLAPPED*> inFlight;  // oldest first
  HANDLE sentOn = nullptr;
  int opens = 0, started = 0, cancelled = 0, ioClosed = 0;
  std::vector<HANDLE> handlesClosed;
  std::vector<std::pair<HANDLE, OVERLAPPED*>> cancelledIo;
  std::atomic<int> cancelIoCalls{0};  // read from other threads
  std::vector<std::function<void()>> work;
  // Notices: handle registrations are 0x100 + the handle's number.
  std::vector<HDEVNOTIFY> unregistered;
  int classRegistrations = 0;
  HWND noticeWindow = nullptr;
  ULONGLONG now = 1000;  // the tick count

  // Follows the number of successful opens: 0x11 after the first, 0x12 after the second. A failed
  // open leaves it unchanged.
  HANDLE Current() const { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x10 + opens)); }
  static HDEVNOTIFY NoticeOf(HANDLE h) { return reinterpret_cast<HDEVNOTIFY>(reinterpret_cast<uintptr_t>(h) + 0x100); }

  // The functions hold this object's address, so it must neither move nor go before the backend
  // that uses them.
  DeviceIoFunctions Functions() {
    DeviceIoFunctions f;
    f.createFile = [this](LPCWSTR p, DWORD a, DWORD s, DWORD fl) {
      path = p, access = a, share = s, flags = fl;
      lastError = openError;
      // A refused open returns before the count goes up, so opens counts handles really given out.
      if (openError != NO_ERROR) return INVALID_HANDLE_VALUE;
      ++opens;
      return Current();
    };
    f.closeHandle = [this](HANDLE h) {
      handlesClosed.push_back(h);
      return TRUE;
    };
    f.deviceIoControl = [this](HANDLE h, DWORD c, LPVOID, DWORD in, LPVOID, DWORD out, LPOVERLAPPED overlapped) {
      sentOn = h;
      code = c, inputSize = in, outputSize = out;
      // Noted as in flight first and taken out again below if nothing will complete it. What stays
      // is a pending request, a warning (ERROR_MORE_DATA), or an immediate success while skips is
      // false.
      inFlight.push_back(overlapped);
      lastError = ioError;
      // For a request done at once, the system leaves the number of bytes in InternalHigh; this is
      // where the backend can find it without a completion.
      if (ioError == NO_ERROR) overlapped->InternalHigh = out;
      if (ioError != NO_ERROR && ioError != ERROR_IO_PENDING && ioError != ERROR_MORE_DATA) inFlight.pop_back();
      if (ioError == NO_ERROR && skips) inFlight.pop_back();  // nothing will complete it
      if (completeInsideCall && !inFlight.empty()) Complete(NO_ERROR, out);
      // Set again because the completion above runs the backend's callback, which may call
      // functions that change it. The caller must find this call's error.
      lastError = ioError;
      return ioError == NO_ERROR ? TRUE : FALSE;
    };
    f.getLastError = [this] { return lastError; };
    f.createThreadpoolIo = [this](HANDLE, PTP_WIN32_IO_CALLBACK cb, PVOID) -> PTP_IO {
      callback = cb;
      // Set on success too, which does no harm as the error matters only when nullptr is returned.
      lastError = ERROR_NOT_ENOUGH_MEMORY;
      return bindFails ? nullptr : io;
    };
    f.skipCompletionOnSuccess = [this](HANDLE) { return skips; };
    f.startThreadpoolIo = [this](PTP_IO) { ++started; };
    f.cancelThreadpoolIo = [this](PTP_IO) { ++cancelled; };
    f.closeThreadpoolIo = [this](PTP_IO) { ++ioClosed; };
    f.submitWork = [this](std::function<void()> w) {
      // Without deferWork the work runs inside submitWork, so an open is finished by the time the
      // backend returns from asking for it.
      if (deferWork)
        work.push_back(std::move(w));
      else
        w();
      return true;
    };
    f.cancelIo = [this](HANDLE h, LPOVERLAPPED overlapped) {
      cancelledIo.emplace_back(h, overlapped);
      ++cancelIoCalls;
      return TRUE;
    };
    f.registerHandleNotice = [this](HWND window, HANDLE h) {
      noticeWindow = window;
      return NoticeOf(h);
    };
    f.registerInterfaceNotice = [this](HWND window, const GUID& interfaceClass) {
      // Holds the backend to an order: the handle's notice is registered first, and the class
      // notice then goes to the same window.
      EXPECT_EQ(window, noticeWindow);
      EXPECT_EQ(interfaceClass.Data1, 0x0535cf14u);
      ++classRegistrations;
      return reinterpret_cast<HDEVNOTIFY>(0x50);
    };
    f.unregisterNotice = [this](HDEVNOTIFY notice) { unregistered.push_back(notice); };
    f.tickCount = [this] { return now; };
    return f;
  }

  void RunWork() {
    // The list is emptied before the loop, so work that submits more work adds to a new list
    // instead of changing the one being walked.
    auto waiting = std::exchange(work, {});
    for (auto& w : waiting) w();
  }

  // Completes the oldest request in flight, as the pool would.
  void Complete(ULONG result, ULONG_PTR bytes) {
    ASSERT_FALSE(inFlight.empty());
    OVERLAPPED* overlapped = inFlight.front();
    // Taken out before the callback runs, because the callback may free the request behind the
    // pointer or send another one.
    inFlight.erase(inFlight.begin());
    // The context passed is null, so the callback has to find its request from the OVERLAPPED
    // alone.
    callback(nullptr, nullptr, overlapped, result, bytes, io);
  }

  // What the system sends the notice window about a handle's device.
  LRESULT HandleNotice(UINT event, HANDLE h) {
    DEV_BROADCAST_HANDLE notice{};
    notice.dbch_size = sizeof notice;
    notice.dbch_devicetype = DBT_DEVTYP_HANDLE;
    notice.dbch_handle = h;
    // Carries both the handle and its registration, matching what registerHandleNotice returned:
    // 0x111 for handle 0x11.
    notice.dbch_hdevnotify = NoticeOf(h);
    return SendMessageW(noticeWindow, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&notice));
  }

  // The abandon sweep's timer firing.
  void Sweep() { SendMessageW(noticeWindow, WM_TIMER, 1, 0); }

  // ... and about an interface of a registered class.
  void InterfaceNotice(UINT event, const std::wstring& link) {
    // The vector starts zeroed and the structure has room for one character more than the link, so
    // the copied name is terminated.
    std::vector<unsigned char> storage(sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) + link.size() * sizeof(wchar_t));
    auto* notice = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(storage.data());
    notice->dbcc_size = static_cast<DWORD>(storage.size());
    notice->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    std::copy(link.begin(), link.end(), notice->dbcc_name);
    SendMessageW(noticeWindow, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(notice));
  }
};

// Three states: empty when nothing came in time, index 0 for the value, index 1 for the failure's
// code. The index tells the last two apart even where T is a number as well.
template <class T>
using Outcome = std::optional<std::variant<T, int32_t>>;

// The letter outside ASCII makes the path check cover the conversion to wide text, and the last
// part names the interface class that the fake expects at registration.
constexpr char kPad[] = "\\\\?\\HID#VID_1234&Col02#Pad\u00e9#{0535cf14-aba0-45a4-8317-e9176e7a4f70}";

class IoControlDeviceTest : public ::testing::Test {
 protected:
  // Waits for an operation as the page would, with a continuation on the dispatcher, and runs that
  // dispatcher on this thread until it has been called. Get throws for a failed operation, which
  // becomes the failure's code. After five seconds the outcome is returned empty.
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

  AsyncOperation<std::shared_ptr<CustomDevice>> StartOpen() {
    return backend->Open(kPad, DeviceAccessMode::ReadWrite, DeviceSharingMode::Shared);
  }

  // Yields nullptr both for a failed open and for one that did not finish; OpenFailure tells which
  // code a failure had.
  std::shared_ptr<CustomDevice> Open() {
    auto opened = Await(StartOpen());
    return opened && opened->index() == 0 ? std::get<0>(*opened) : nullptr;
  }

  // Returns 0 when the open succeeded or did not finish, so a comparison with a real failure code
  // fails in both cases.
  int32_t OpenFailure() {
    auto opened = Await(StartOpen());
    return opened && opened->index() == 1 ? std::get<1>(*opened) : 0;
  }

  // Returns without waiting, so the request can still be in flight. The input's length is set
  // because a new Buffer has a capacity, and the tests expect the whole size to be sent.
  AsyncOperation<uint32_t> Send(CustomDevice& device) {
    auto input = std::make_shared<Buffer>(kBufferSize);
    input->SetLength(kBufferSize);
    return device.SendIOControlAsync(kTouchpadCode, input, std::make_shared<Buffer>(kBufferSize));
  }

  int32_t Failure(const AsyncOperation<uint32_t>& sent) {
    auto outcome = Await(sent);
    return outcome && outcome->index() == 1 ? std::get<1>(*outcome) : 0;
  }

  // Members are destroyed in reverse order, so the backend goes first, while the fake system its
  // functions point to still exists.
  headless::ManualDispatcher dispatcher;
  FakeSystem system;
  std::shared_ptr<IoControlDeviceBackend> backend = std::make_shared<IoControlDeviceBackend>(system.Functions());
};

// ERROR_OPERATION_ABORTED is 995, or 0x3E3, in the form of an HRESULT: 0x80070000 + 0x3E3.
constexpr int32_t kAborted = static_cast<int32_t>(0x800703E3);

TEST_F(IoControlDeviceTest, OpensTheSymbolicLinkForSharedOverlappedReadAndWrite) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(system.path, platform::win32::Widen(kPad));
  EXPECT_EQ(system.access, static_cast<DWORD>(GENERIC_READ | GENERIC_WRITE));
  EXPECT_EQ(system.share, static_cast<DWORD>(FILE_SHARE_READ | FILE_SHARE_WRITE));
  EXPECT_EQ(system.flags, static_cast<DWORD>(FILE_FLAG_OVERLAPPED));
  EXPECT_NE(system.callback, nullptr) << "completions go to the thread pool";
  EXPECT_NE(system.noticeWindow, nullptr);
  EXPECT_EQ(system.classRegistrations, 1) << "the interface's removal is watched";
}

// Every request of the page opens the device: the channel makes that one
// CreateFileW for all of them, and opens waiting on it share its outcome.
TEST_F(IoControlDeviceTest, EveryOpenOfAnInterfaceSharesOneHandle) {
  // Holds the first open back in the work list, so the second one meets a channel that is still
  // opening.
  system.deferWork = true;
  auto first = StartOpen(), second = StartOpen();
  EXPECT_EQ(system.work.size(), 1u) << "one open on the pool for both";
  EXPECT_FALSE(first.IsCompleted());
  system.RunWork();
  auto a = std::get<0>(*Await(first)), b = std::get<0>(*Await(second));
  auto later = StartOpen();
  EXPECT_TRUE(later.IsCompleted()) << "an open channel is handed out at once";
  auto c = std::get<0>(*Await(later));
  for (auto* device : {a.get(), b.get(), c.get()}) {
    Send(*device);
    EXPECT_EQ(system.sentOn, system.Current());
  }
  EXPECT_EQ(system.opens, 1);
  EXPECT_EQ(system.classRegistrations, 1);
  a.reset(), b.reset(), c.reset();
  EXPECT_TRUE(system.handlesClosed.empty()) << "the channel stays open between requests";
  // Another spelling of the same link is the same interface.
  std::string upper = kPad;
  // The cast matters for the letter outside ASCII: toupper is undefined for negative values other
  // than EOF, which a plain char could give.
  for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // Work is still deferred here, so a new channel would be waiting in the work list. Being
  // complete at once shows that the existing one was found.
  ASSERT_TRUE(backend->Open(upper, DeviceAccessMode::ReadWrite, DeviceSharingMode::Shared).IsCompleted());
}

TEST_F(IoControlDeviceTest, AFailedFirstOpenFailsEveryWaitingOpenAndTheNextOneTriesAgain) {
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
    system.deferWork = true;
    auto first = StartOpen(), second = StartOpen();
    system.RunWork();
    // Both opens get the code from the single attempt. The next round sets another error and must
    // see that one, so a failure is not remembered.
    for (const auto& opened : {first, second}) {
      auto outcome = Await(opened);
      ASSERT_TRUE(outcome && outcome->index() == 1) << c.error;
      EXPECT_EQ(std::get<1>(*outcome), c.code) << c.error;
    }
  }
  EXPECT_TRUE(system.handlesClosed.empty());
  system.openError = NO_ERROR;
  system.deferWork = false;
  ASSERT_NE(Open(), nullptr);
  // The five failed rounds do not count as opens, so this is the first handle given out.
  EXPECT_EQ(system.opens, 1);
}

TEST_F(IoControlDeviceTest, AHandleThePoolCannotTakeIsClosedAndTheOpenFails) {
  system.bindFails = true;
  // The fake leaves ERROR_NOT_ENOUGH_MEMORY, which is 8, hence 0x80070008.
  EXPECT_EQ(OpenFailure(), static_cast<int32_t>(0x80070008));
  EXPECT_EQ(system.handlesClosed, std::vector<HANDLE>{system.Current()});
  // No pool object was created, so there is none to close, while the handle had been opened and
  // must be.
  EXPECT_EQ(system.ioClosed, 0);
}

TEST_F(IoControlDeviceTest, SendsTheCodeAndWholeBuffersAndYieldsTheBytesOnTheDispatcher) {
  auto device = Open();
  ASSERT_NE(device, nullptr);
  auto sent = Send(*device);
  // The control code packs its parts into one number: 0x2A << 16 for the device type, 7 << 2 =
  // 0x1C for the function, and zero for both any access and the buffered method.
  EXPECT_EQ(system.code, 0x002A001Cu);
  EXPECT_EQ(system.inputSize, kBufferSize);
  EXPECT_EQ(system.outputSize, kBufferSize);
  EXPECT_EQ(system.started, 1);
  EXPECT_FALSE(sent.IsCompleted());
  system.Complete(NO_ERROR, kBufferSize);
  auto outcome = Await(sent);
  ASSERT_TRUE(outcome && outcome->index() == 0);
  EXPECT_EQ(std::get<0>(*outcome), kBufferSize);
}

// On another processor the completion may run before the call returns.
TEST_F(IoControlDeviceTest, ACompletionThatComesBeforeTheCallReturnsEndsTheRequestOnce) {
  // The second round is a success at once with skips left false, so the completion and the call's
  // return both report the same end.
  for (DWORD atCall : {static_cast<DWORD>(ERROR_IO_PENDING), static_cast<DWORD>(NO_ERROR)}) {
    system.ioError = atCall;
    system.completeInsideCall = true;
    auto device = Open();
    ASSERT_NE(device, nullptr);
    int outcomes = 0;
    auto sent = Send(*device);
    sent.Then(dispatcher, [&](AsyncResult<uint32_t> result) {
      ++outcomes;
      EXPECT_EQ(result.Get(), kBufferSize);
    });
    dispatcher.RunUntil([&] { return outcomes > 0; }, std::chrono::seconds(5));
    // Runs whatever is still queued, so that a second outcome would show in the count.
    dispatcher.RunPending();
    EXPECT_EQ(outcomes, 1) << atCall;
    EXPECT_TRUE(backend->CancelAndWait(std::chrono::milliseconds(0))) << atCall;
  }
}

// Where the system queues no completion for an answer given at once, the
// request ends where it was sent, without a trip through the pool; where it
// does queue one, the pool's callback ends it.
TEST_F(IoControlDeviceTest, AnAnswerGivenAtOnceEndsAtTheCallOnlyWhereNoCompletionIsQueued) {
  for (bool skips : {true, false}) {
    FakeSystem fresh;
    fresh.skips = skips;
    fresh.ioError = NO_ERROR;
    backend = std::make_shared<IoControlDeviceBackend>(fresh.Functions());
    auto opened = Await(StartOpen());
    auto device = std::get<0>(*opened);
    bool continued = false;
    auto sent = Send(*device);
    sent.Then(dispatcher, [&](AsyncResult<uint32_t> result) {
      EXPECT_EQ(result.Get(), kBufferSize);
      continued = true;
    });
    EXPECT_EQ(sent.IsCompleted(), skips);
    EXPECT_FALSE(continued) << "never inside the call";
    // The pool was told to expect a completion before the call. When none will come, that
    // announcement has to be taken back, once.
    EXPECT_EQ(fresh.cancelled, skips ? 1 : 0) << "the pool expects no completion";
    if (!skips) fresh.Complete(NO_ERROR, kBufferSize);
    dispatcher.RunUntil([&] { return continued; }, std::chrono::seconds(5));
    EXPECT_TRUE(continued) << skips;
    EXPECT_TRUE(backend->CancelAndWait(std::chrono::milliseconds(0))) << "nothing left in flight";
    // The backend's functions point to fresh, which ends with this round, so the device and the
    // backend have to go first.
    device.reset();
    backend.reset();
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
      {ERROR_GEN_FAILURE, false, static_cast<int32_t>(0x8007001F)},
      {ERROR_NOT_SUPPORTED, false, static_cast<int32_t>(0x80070032)},
      {ERROR_GEN_FAILURE, true, static_cast<int32_t>(0x8007001F)},
      {ERROR_OPERATION_ABORTED, true, kAborted},
  };
  auto device = Open();
  ASSERT_NE(device, nullptr);
  for (const auto& c : cases) {
    // A failure at completion needs a call that was accepted, so the call itself answers pending
    // and the error comes with Complete.
    system.ioError = c.atCompletion ? ERROR_IO_PENDING : c.error;
    const int cancelledBefore = system.cancelled;
    auto sent = Send(*device);
    if (c.atCompletion) system.Complete(c.error, 0);
    EXPECT_EQ(Failure(sent), c.code) << c.error;
    // A refused request gives its completion back to the pool.
    EXPECT_EQ(system.cancelled - cancelledBefore, c.atCompletion ? 0 : 1) << c.error;
  }
  ASSERT_TRUE(StartOpen().IsCompleted()) << "none of these closes the channel";
}

TEST_F(IoControlDeviceTest, AnswerLongerThanTheBufferIsAFailure) {
  auto device = Open();
  ASSERT_NE(device, nullptr);
  auto sent = Send(*device);
  // One byte more than the output buffer holds, 124815 against 124814, cannot be a count of bytes
  // written to it, even though the error is NO_ERROR.
  system.Complete(NO_ERROR, kBufferSize + 1);
  EXPECT_EQ(Failure(sent), failure::kGeneric);
}

// A system without notices for the handle (Wine): a request that finds the
// device gone makes the next open close the handle and open the interface again.
TEST_F(IoControlDeviceTest, ARequestThatFindsTheDeviceGoneMakesTheNextOpenOpenAgain) {
  for (bool atCompletion : {true, false}) {
    // In the second round this shares the handle opened at the end of the first. The handles are
    // thus 0x11, 0x12 and 0x13, three opens in all.
    auto device = Open();
    ASSERT_NE(device, nullptr);
    const HANDLE stale = system.Current();
    system.ioError = atCompletion ? ERROR_IO_PENDING : ERROR_DEVICE_NOT_CONNECTED;
    auto sent = Send(*device);
    if (atCompletion) system.Complete(ERROR_DEVICE_NOT_CONNECTED, 0);
    EXPECT_EQ(Failure(sent), failure::kDeviceNotFound);
    // Back to pending, or the sends that follow would report the device gone for the wrong reason.
    system.ioError = ERROR_IO_PENDING;
    auto fresh = Open();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(system.Current(), stale);
    EXPECT_EQ(system.handlesClosed.back(), stale);
    // A null OVERLAPPED stands for all requests of the handle, as with CancelIoEx.
    EXPECT_EQ(system.cancelledIo.back(), std::make_pair(stale, static_cast<OVERLAPPED*>(nullptr)));
    EXPECT_EQ(system.unregistered.back(), FakeSystem::NoticeOf(stale)) << "its notices go with it";
    EXPECT_EQ(Failure(Send(*device)), failure::kDeviceNotFound) << "the old device stays closed";
  }
  EXPECT_EQ(system.opens, 3);
}

// The driver is about to be removed or updated: the open handle must not
// refuse it, even with a request in flight. If the removal fails, the
// channel opens again.
TEST_F(IoControlDeviceTest, AQueryRemoveClosesTheChannelAtOnceAndAFailedOneOpensItAgain) {
  auto device = Open();
  ASSERT_NE(device, nullptr);
  const HANDLE first = system.Current();
  auto sent = Send(*device);

  EXPECT_EQ(system.HandleNotice(DBT_DEVICEQUERYREMOVE, reinterpret_cast<HANDLE>(0x99)), TRUE);
  EXPECT_TRUE(system.handlesClosed.empty()) << "another handle's notice";
  EXPECT_EQ(system.HandleNotice(DBT_DEVICEQUERYREMOVE, first), TRUE);
  EXPECT_EQ(system.cancelledIo, (std::vector<std::pair<HANDLE, OVERLAPPED*>>{{first, nullptr}}))
      << "all of the handle's I/O";
  EXPECT_EQ(system.handlesClosed, std::vector<HANDLE>{first});
  EXPECT_TRUE(system.unregistered.empty()) << "kept, to hear of a failed removal";
  // The handle is closed by now, yet the request ends by its completion: closing does not itself
  // give the sender an outcome.
  system.Complete(ERROR_OPERATION_ABORTED, 0);
  EXPECT_EQ(Failure(sent), kAborted);
  EXPECT_EQ(Failure(Send(*device)), failure::kDeviceNotFound);
  EXPECT_EQ(OpenFailure(), failure::kDeviceNotFound) << "no open while the removal is asked";

  system.HandleNotice(DBT_DEVICEQUERYREMOVEFAILED, first);
  // Work is not deferred in this test, so the new open has already run when the notice returns.
  EXPECT_EQ(system.opens, 2) << "opened again at once";
  EXPECT_EQ(system.unregistered, std::vector<HDEVNOTIFY>{FakeSystem::NoticeOf(first)});
  auto again = StartOpen();
  ASSERT_TRUE(again.IsCompleted());
  Send(*std::get<0>(*Await(again)));
  EXPECT_EQ(system.sentOn, system.Current());
  device.reset();
  // The device belonged to the closed channel; letting go of it must not close that handle again,
  // nor the new one.
  EXPECT_EQ(system.handlesClosed, std::vector<HANDLE>{first}) << "closed once";
}

TEST_F(IoControlDeviceTest, ARemovalWithRequestsInFlightFailsThemAndTheNextOpenOpensAgain) {
  struct Case {
    const char* what;
    std::function<void(FakeSystem&, HANDLE)> remove;
  };
  const std::wstring link = platform::win32::Widen(kPad);
  const Case cases[] = {
      {"remove-pending", [](FakeSystem& s, HANDLE h) { s.HandleNotice(DBT_DEVICEREMOVEPENDING, h); }},
      {"remove-complete", [](FakeSystem& s, HANDLE h) { s.HandleNotice(DBT_DEVICEREMOVECOMPLETE, h); }},
      {"query, then complete",
       [](FakeSystem& s, HANDLE h) {
         // Both notices concern the same handle. The check for exactly one closed handle shows
         // that the second does not close it again.
         s.HandleNotice(DBT_DEVICEQUERYREMOVE, h);
         s.HandleNotice(DBT_DEVICEREMOVECOMPLETE, h);
       }},
      // Notices name the interface in upper case, the listing in lower case.
      {"the interface's removal",
       [&link](FakeSystem& s, HANDLE) {
         std::wstring upper = link;
         for (auto& c : upper) c = static_cast<wchar_t>(std::towupper(c));
         s.InterfaceNotice(DBT_DEVICEREMOVECOMPLETE, upper);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSystem fresh;
    backend = std::make_shared<IoControlDeviceBackend>(fresh.Functions());
    auto opened = Await(StartOpen());
    auto device = std::get<0>(*opened);
    const HANDLE gone = fresh.Current();
    auto first = Send(*device), second = Send(*device);
    c.remove(fresh, gone);
    EXPECT_EQ(fresh.handlesClosed, std::vector<HANDLE>{gone});
    EXPECT_EQ(fresh.cancelledIo, (std::vector<std::pair<HANDLE, OVERLAPPED*>>{{gone, nullptr}}));
    // Complete takes the oldest request first, so the first one is aborted and the second finds
    // the device gone. Each keeps the code of its own completion.
    fresh.Complete(ERROR_OPERATION_ABORTED, 0);
    fresh.Complete(ERROR_DEVICE_NOT_CONNECTED, 0);
    EXPECT_EQ(Failure(first), kAborted);
    EXPECT_EQ(Failure(second), failure::kDeviceNotFound);
    if (std::string(c.what) != "the interface's removal") {
      EXPECT_EQ(fresh.unregistered, std::vector<HDEVNOTIFY>{FakeSystem::NoticeOf(gone)});
    }
    EXPECT_EQ(fresh.opens, 1) << "nothing opens until it is needed";
    auto back = Await(StartOpen());
    ASSERT_TRUE(back && back->index() == 0);
    EXPECT_EQ(fresh.opens, 2);
    Send(*std::get<0>(*back));
    EXPECT_EQ(fresh.sentOn, fresh.Current());
    EXPECT_EQ(Failure(Send(*device)), failure::kDeviceNotFound) << "the removed one stays closed";
    // The class registration outlasts the handle: reopening registers the new handle and not the
    // class again.
    EXPECT_EQ(fresh.classRegistrations, 1);
    // Ends the request sent on the new handle, so nothing is in flight for the wait of zero below.
    fresh.Complete(ERROR_OPERATION_ABORTED, 0);
    EXPECT_TRUE(backend->CancelAndWait(std::chrono::milliseconds(0)));
    device.reset();
    backend.reset();
  }
}

TEST_F(IoControlDeviceTest, OneSweepCancelsEachRequestHeldPastTheAbandonTimeOnce) {
  auto device = Open();
  ASSERT_NE(device, nullptr);
  auto old = Send(*device);
  // The clock starts at 1000, so old is sent at 1000 and young at 21000. At 31000 old has been
  // held for exactly 30 s, which is enough, and young for 10 s. At 51000 young reaches 30 s too.
  system.now += 20000;
  auto young = Send(*device);
  system.Sweep();
  EXPECT_TRUE(system.cancelledIo.empty()) << "nothing held 30 s yet";
  system.now += 10000;
  system.Sweep();
  // Cancels by the request's own OVERLAPPED, since a null one would take the young request along.
  ASSERT_EQ(system.cancelledIo.size(), 1u);
  EXPECT_EQ(system.cancelledIo[0].second, system.inFlight[0]) << "the older one";
  system.Sweep();
  EXPECT_EQ(system.cancelledIo.size(), 1u) << "cancelled once";
  EXPECT_FALSE(old.IsCompleted()) << "the driver still completes it";
  system.Complete(ERROR_OPERATION_ABORTED, 0);
  EXPECT_EQ(Failure(old), kAborted);
  system.now += 20000;
  system.Sweep();
  EXPECT_EQ(system.cancelledIo.size(), 2u);
  system.Complete(ERROR_OPERATION_ABORTED, 0);
  EXPECT_EQ(Failure(young), kAborted);
}

// A driver's warning status fails the call with ERROR_MORE_DATA, yet the
// completion still comes where every completion goes through the pool: the
// request must live until it does. Where answers given at once skip the pool,
// Wine queues no completion for it: it ends at the call, and a completion
// that comes after all only frees what is left.
TEST_F(IoControlDeviceTest, AWarningAtTheCallEndsOnceWhetherOrNotACompletionComes) {
  for (bool skips : {false, true}) {
    FakeSystem fresh;
    fresh.skips = skips;
    fresh.ioError = ERROR_MORE_DATA;
    backend = std::make_shared<IoControlDeviceBackend>(fresh.Functions());
    auto device = std::get<0>(*Await(StartOpen()));
    int outcomes = 0;
    auto sent = Send(*device);
    sent.Then(dispatcher, [&](AsyncResult<uint32_t> result) {
      ++outcomes;
      EXPECT_THROW(result.Get(), FailureException);
    });
    EXPECT_EQ(fresh.cancelled, 0) << "the completion is not taken back from the pool";
    EXPECT_EQ(sent.IsCompleted(), skips);
    // Where skips is true the outcome is already there, and this late completion must add no
    // second one. Where it is false, this is what ends the request.
    fresh.Complete(ERROR_MORE_DATA, kBufferSize);
    // ERROR_MORE_DATA is 234, or 0xEA.
    EXPECT_EQ(Failure(sent), static_cast<int32_t>(0x800700EA));
    dispatcher.RunPending();
    EXPECT_EQ(outcomes, 1) << skips;
    EXPECT_TRUE(backend->CancelAndWait(std::chrono::milliseconds(0)));
    device.reset();
    backend.reset();
    EXPECT_EQ(fresh.handlesClosed.size(), 1u) << "what is left holds no handle";
  }
}

// At exit the requests still in flight are cancelled and their completions
// awaited, before the page and its dispatcher go.
TEST_F(IoControlDeviceTest, AtExitEveryRequestInFlightIsCancelledAndAwaited) {
  auto device = Open();
  ASSERT_NE(device, nullptr);
  auto sent = Send(*device);
  // Noted now, because Complete takes it out of the list before the check at the end.
  OVERLAPPED* held = system.inFlight.front();
  // Plays the pool while this thread is blocked in CancelAndWait. It completes the request after
  // seeing the cancellation, waiting at most 500 times 10 ms, so the call has to cancel first and
  // then wait.
  std::thread completer([&] {
    for (int i = 0; i < 500 && system.cancelIoCalls == 0; ++i) Sleep(10);
    system.Complete(ERROR_OPERATION_ABORTED, 0);
  });
  EXPECT_TRUE(backend->CancelAndWait(std::chrono::seconds(5)));
  completer.join();
  EXPECT_EQ(system.cancelledIo, (std::vector<std::pair<HANDLE, OVERLAPPED*>>{{system.Current(), held}}));
  EXPECT_TRUE(backend->CancelAndWait(std::chrono::milliseconds(0))) << "nothing left";
}

TEST_F(IoControlDeviceTest, AccessAndSharingModesMapToTheOpenFlags) {
  EXPECT_EQ(DesiredAccess(DeviceAccessMode::Read), static_cast<DWORD>(GENERIC_READ));
  EXPECT_EQ(DesiredAccess(DeviceAccessMode::Write), static_cast<DWORD>(GENERIC_WRITE));
  // No sharing flag at all: Windows then refuses further opens while the handle is open.
  EXPECT_EQ(ShareMode(DeviceSharingMode::Exclusive), 0u);
}

TEST_F(IoControlDeviceTest, TheInterfaceClassIsReadFromTheLinksLastPart) {
  EXPECT_EQ(InterfaceClassOfLink(L"\\\\?\\root#x#0000#{0535cf14-aba0-45a4-8317-e9176e7a4f70}")->Data1, 0x0535cf14u);
  // Upper case is accepted, and so is a reference string after the class. Data4[7] is the last
  // byte of the class, so the whole of it was read.
  EXPECT_EQ(InterfaceClassOfLink(L"\\\\?\\ROOT#X#0000#{0535CF14-ABA0-45A4-8317-E9176E7A4F70}\\ref")->Data4[7], 0x70);
  // None of these ends in a complete class: an empty link, a file's path, a class that lacks its
  // last group, and braces around something else.
  for (const wchar_t* other : {L"", L"C:\\file.bin", L"\\\\?\\root#x#{0535cf14-aba0-45a4-8317}", L"#{pad}"})
    EXPECT_FALSE(InterfaceClassOfLink(other)) << other;
}

// The real calls, as far as the system implements them without the driver.
class SystemIoControlDeviceTest : public IoControlDeviceTest {
 protected:
  // Replaces the backend the base fixture built on the fake, so the fake's fields say nothing in
  // these tests.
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
  // The stream is a temporary and closes at the end of this statement, so the text is written and
  // the file free before the backend opens it.
  std::ofstream(file) << "not a device";
  auto device =
      std::get<0>(*Await(backend->Open(file.string(), DeviceAccessMode::ReadWrite, DeviceSharingMode::Shared)));
  ASSERT_NE(device, nullptr);
  auto outcome = Await(Send(*device));
  ASSERT_TRUE(outcome && outcome->index() == 1);
  // The exact code is left to the system. The upper half, 0x8007, shows that it is a failure
  // carrying a Win32 error.
  EXPECT_EQ(static_cast<uint32_t>(std::get<1>(*outcome)) & 0xFFFF0000u, 0x80070000u) << "a Win32 error";
  device.reset();
  backend.reset();  // the channel keeps the handle as long as the backend lives
  // ... and the pool's open may still be registering its notices.
  std::error_code removed;
  // Removing fails while a handle without delete sharing is open, so it is tried for up to about
  // five seconds. The error_code overload reports that instead of throwing.
  for (int i = 0; i < 500 && !std::filesystem::remove(file, removed); ++i) Sleep(10);
  EXPECT_FALSE(std::filesystem::exists(file)) << "the handle was closed";
}

}  // namespace
}  // namespace platform::win32
