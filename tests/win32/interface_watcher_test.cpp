/*
 * Runs interface watchers against fake system calls, and once against the real ones, and compares
 * what they report with an expected sequence. A Recorder subscribes to a watcher before Start and
 * turns its events into short strings, which the test waits for under a lock. The fakes supply the
 * list of present interfaces and keep the window given at registration; the test then sends that
 * window WM_DEVICECHANGE messages as the system would. The remaining tests check the parsing
 * helpers with hand-made messages, selectors and string lists.
 */
#include "backends/win32/interface_watcher.h"

#include <dbt.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "backends/win32/interface_list.h"
#include "platform/custom_device.h"

namespace platform::win32 {
namespace {

const std::string kTouchpadSelector = CustomDevice::GetDeviceSelector("{0535cf14-aba0-45a4-8317-e9176e7a4f70}");

// What the watcher reported, in order, as "+id", "-id", "done", "stopped".
class Recorder {
 public:
  // The handlers hold this recorder's address, so it has to outlive the watcher's last event; the
  // tests therefore stop their watchers before they end. Create it before Start, or early events
  // are missed.
  explicit Recorder(DeviceWatcher& watcher) {
    watcher.Added.Add([this](std::shared_ptr<DeviceInformation> d) { Note("+" + d->Id()); });
    watcher.Removed.Add([this](std::shared_ptr<DeviceInformationUpdate> d) { Note("-" + d->Id()); });
    watcher.EnumerationCompleted.Add([this] { Note("done"); });
    watcher.Stopped.Add([this] { Note("stopped"); });
  }
  std::vector<std::string> WaitFor(size_t count) {
    std::unique_lock lock(mutex_);
    // The predicate is checked under the lock, so events noted before the wait began count too.
    // After five seconds the list is returned as it stands, and a missing event shows as a short
    // list in the caller's check rather than as a hang.
    changed_.wait_for(lock, std::chrono::seconds(5), [&] { return events_.size() >= count; });
    return events_;
  }
  // Everything up to and including the first `event`.
  std::vector<std::string> WaitForEvent(const std::string& event) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(5), [&] { return std::ranges::count(events_, event) > 0; });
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

// A WM_DEVICECHANGE's data for an interface, as the system sends it.
std::vector<unsigned char> Broadcast(const std::wstring& link) {
  // The structure already holds one character of the name, which leaves room for the terminator. A
  // link of 13 characters gets 32 + 26 = 58 bytes; the name starts at byte 28 and takes 28 bytes
  // with its terminator, ending at 56.
  std::vector<unsigned char> bytes(sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) + link.size() * sizeof(wchar_t), 0);
  auto* data = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(bytes.data());
  data->dbcc_size = static_cast<DWORD>(bytes.size());
  data->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  std::memcpy(data->dbcc_name, link.c_str(), (link.size() + 1) * sizeof(wchar_t));
  return bytes;
}

TEST(InterfaceWatcher, ReportsThePresentThenArrivalsAndRemovalsOnceEachUntilStopped) {
  HWND window = nullptr;
  GUID registered{};
  int unregistered = 0;
  InterfaceWatchFunctions fake;
  fake.presentInterfaces = [](const GUID&) {
    return std::vector<std::wstring>{L"\\\\?\\HID#Pad#1", L"\\\\?\\HID#Pad#2"};
  };
  // Keeps the window so the test can send it changes itself. The returned handle just has to be
  // non-null: the fake's unregisterArrivals does not look at it.
  fake.registerArrivals = [&](HWND w, const GUID& g) {
    window = w;
    registered = g;
    return reinterpret_cast<HDEVNOTIFY>(0x1);
  };
  fake.unregisterArrivals = [&](HDEVNOTIFY) { ++unregistered; };
  auto watcher = InterfaceWatcherBackend(fake).CreateWatcher(kTouchpadSelector);
  Recorder recorder(*watcher);
  watcher->Start();
  // Two present links and the end of the enumeration make three events. The window is used after
  // this wait, not before.
  ASSERT_EQ(recorder.WaitFor(3).size(), 3u);
  EXPECT_EQ(watcher->Status(), DeviceWatcherStatus::EnumerationCompleted);
  EXPECT_EQ(registered.Data1, 0x0535cf14u);

  struct Change {
    WPARAM event;
    std::wstring link;
  };
  const Change changes[] = {
      {DBT_DEVICEARRIVAL, L"\\\\?\\HID#PAD#1"},         // already present, in another case
      {DBT_DEVICEREMOVECOMPLETE, L"\\\\?\\HID#PAD#2"},  // reported as it was added
      {DBT_DEVICEREMOVECOMPLETE, L"\\\\?\\HID#Pad#2"},  // gone already
      {DBT_DEVICEQUERYREMOVE, L"\\\\?\\HID#Pad#3"},     // not a change
      {DBT_DEVICEARRIVAL, L"\\\\?\\HID#Pad#3"},
  };
  for (const auto& change : changes) {
    auto data = Broadcast(change.link);
    // SendMessageW returns once the window has handled the message, so the changes are taken in
    // order and data needs to live no longer than the call.
    SendMessageW(window, WM_DEVICECHANGE, change.event, reinterpret_cast<LPARAM>(data.data()));
  }
  watcher->Stop();
  // Of the five changes two are reported: the removal of Pad#2, spelled as it was when added
  // although the message said PAD#2, and the arrival of Pad#3. The repeated arrival, the second
  // removal and the query leave no event.
  const std::vector<std::string> expected = {"+\\\\?\\HID#Pad#1", "+\\\\?\\HID#Pad#2", "done",
                                             "-\\\\?\\HID#Pad#2", "+\\\\?\\HID#Pad#3", "stopped"};
  EXPECT_EQ(recorder.WaitFor(expected.size()), expected);
  EXPECT_EQ(watcher->Status(), DeviceWatcherStatus::Stopped);
  EXPECT_EQ(unregistered, 1);
}

TEST(InterfaceWatcher, StopAllStopsEveryRunningWatcherAndWithdrawsItsRegistration) {
  InterfaceWatchFunctions fake;
  fake.presentInterfaces = [](const GUID&) { return std::vector<std::wstring>{}; };
  fake.registerArrivals = [](HWND, const GUID&) { return reinterpret_cast<HDEVNOTIFY>(0x1); };
  std::atomic<int> unregistered = 0;
  fake.unregisterArrivals = [&](HDEVNOTIFY) { ++unregistered; };
  InterfaceWatcherBackend backend(fake);
  auto first = backend.CreateWatcher(kTouchpadSelector);
  auto second = backend.CreateWatcher(kTouchpadSelector);
  // Not started, so StopAll must leave it in Created, and the count of withdrawn registrations
  // stays at 2.
  auto never = backend.CreateWatcher(kTouchpadSelector);
  Recorder recorder(*first), other(*second);
  first->Start();
  second->Start();
  // With no interface present, "done" is the whole enumeration. Waiting for it on both makes sure
  // that StopAll meets watchers that are running.
  ASSERT_EQ(recorder.WaitForEvent("done").back(), "done");
  ASSERT_EQ(other.WaitForEvent("done").back(), "done");
  EXPECT_TRUE(backend.StopAll(std::chrono::seconds(5)));
  EXPECT_EQ(first->Status(), DeviceWatcherStatus::Stopped);
  EXPECT_EQ(second->Status(), DeviceWatcherStatus::Stopped);
  EXPECT_EQ(never->Status(), DeviceWatcherStatus::Created);
  EXPECT_EQ(unregistered, 2);
}

TEST(InterfaceWatcher, AChangeMessageIsReadOnlyWithinItsOwnSize) {
  auto data = Broadcast(L"\\\\?\\HID#Pad");
  auto* header = reinterpret_cast<DEV_BROADCAST_HDR*>(data.data());
  EXPECT_TRUE(ReadInterfaceChange(DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(data.data())));
  // The size now covers 32 bytes. The name starts at byte 28, so two of its characters fit and no
  // terminator does, although the buffer itself goes on: the stated size is the limit.
  header->dbch_size = sizeof(DEV_BROADCAST_DEVICEINTERFACE_W);  // the name's end cut off
  EXPECT_FALSE(ReadInterfaceChange(DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(data.data())));
  header->dbch_devicetype = DBT_DEVTYP_VOLUME;
  EXPECT_FALSE(ReadInterfaceChange(DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(data.data())));
  EXPECT_FALSE(ReadInterfaceChange(DBT_DEVICEARRIVAL, 0));
}

TEST(InterfaceWatcher, OnlyTheInterfaceClassSelectorNamesAClass) {
  EXPECT_TRUE(InterfaceClassOfSelector(kTouchpadSelector));
  // Refused in turn: nothing at all, a class whose last group is one digit short, a class without
  // braces, and another property with a well-formed value.
  for (const char* other : {"", "System.Devices.InterfaceClassGuid:=\"{0535cf14-aba0-45a4-8317-e9176e7a4f7}\"",
                            "System.Devices.InterfaceClassGuid:=\"0535cf14-aba0-45a4-8317-e9176e7a4f70\"",
                            "System.Devices.Aep.ProtocolId:=\"{0535cf14-aba0-45a4-8317-e9176e7a4f70}\""})
    EXPECT_FALSE(InterfaceClassOfSelector(other)) << other;
  // The empty string between the two zeros ends the list, so the x behind it is not read.
  EXPECT_EQ(SplitMultiString({L'a', L'\0', L'b', L'c', L'\0', L'\0', L'x'}), (std::vector<std::wstring>{L"a", L"bc"}));
  EXPECT_EQ(SplitMultiString({L'a', L'b'}), (std::vector<std::wstring>{L"ab"})) << "bounded by the buffer";
}

// The real calls: the prefix's interfaces of the class (none, or the test
// driver's when it is installed), then the end of the enumeration and the stop.
TEST(InterfaceWatcher, TheSystemsListAndRegistrationCompleteTheEnumeration) {
  auto watcher = InterfaceWatcherBackend().CreateWatcher(kTouchpadSelector);
  Recorder recorder(*watcher);
  watcher->Start();
  const std::vector<std::string> events = recorder.WaitForEvent("done");
  ASSERT_FALSE(events.empty());
  ASSERT_EQ(events.back(), "done");
  // Leaves out the last entry, which is "done" and carries no link.
  for (size_t i = 0; i + 1 < events.size(); ++i)
    EXPECT_NE(events[i].find("{0535cf14-aba0-45a4-8317-e9176e7a4f70}"), std::string::npos) << events[i];
  watcher->Stop();
  EXPECT_EQ(recorder.WaitForEvent("stopped").back(), "stopped");
}

}  // namespace
}  // namespace platform::win32
