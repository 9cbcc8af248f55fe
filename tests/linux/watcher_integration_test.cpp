/*
 * Runs a device watcher against an emulator process and checks what it reports as sockets come and
 * go. The watcher's handlers turn its events into lines of text in one list, on the UI loop that
 * the test turns itself. Each test then waits until that list equals the expected lines exactly,
 * so order, repeats and extra events all count. Nothing is delivered unless the loop is turned,
 * through Reported or RunPending.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "backends/linux/socket_device_watcher.h"
#include "emulator_process.h"
#include "platform/custom_device.h"
#include "platform/device_watcher.h"
#include "ui_loop.h"

namespace linux_test {
namespace {

using platform::DeviceWatcherStatus;

constexpr const char* kClass = "{0535cf14-aba0-45a4-8317-e9176e7a4f70}";

// Everything a watcher reported, in order.
struct Reports {
  void Add(std::string line) { lines.push_back(std::move(line)); }
  const std::vector<std::string>& Snapshot() const { return lines; }
  std::vector<std::string> lines;
};

class WatcherTest : public testing::Test {
 protected:
  void Watch() {
    watcher = backend->CreateWatcher(platform::CustomDevice::GetDeviceSelector(kClass));
    watcher->Added.Add([this](std::shared_ptr<platform::DeviceInformation> info) {
      const auto& properties = info->PropertyEntries();
      auto guid =
          std::dynamic_pointer_cast<platform::Boxed<std::string>>(properties.at("System.Devices.InterfaceClassGuid"));
      // A property boxed as another type makes the cast null, which the checks below report as a
      // failure; a missing key makes at() throw instead.
      auto enabled = std::dynamic_pointer_cast<platform::Boxed<bool>>(properties.at("System.Devices.InterfaceEnabled"));
      EXPECT_TRUE(guid && guid->value == kClass);
      EXPECT_TRUE(enabled && enabled->value);
      EXPECT_EQ(info->Kind(), platform::DeviceInformationKind::DeviceInterface);
      reports.Add("Added " + info->Id() + " " + info->Name());
    });
    watcher->Removed.Add([this](auto update) { reports.Add("Removed " + update->Id()); });
    watcher->EnumerationCompleted.Add([this] { reports.Add("EnumerationCompleted"); });
    watcher->Stopped.Add([this] { reports.Add("Stopped"); });
    // Start comes last, so the handlers are in place before the first enumeration reports.
    watcher->Start();
  }

  bool Reported(const std::vector<std::string>& expected) {
    // Compares the whole list, not its end: one unexpected line keeps it from ever matching, and
    // the wait then runs to its 10 s default and returns false.
    return ui.RunUntil([&] { return reports.Snapshot() == expected; });
  }

  TempFolder folder;
  EmulatorProcess emulator{folder.path};
  UiLoop ui;
  // Declared after the emulator and the loop because its initializer uses both; members are
  // initialized in the order of declaration.
  std::shared_ptr<platform::DeviceWatcherBackend> backend =
      std::make_shared<platform::linux_backend::SocketDeviceWatcherBackend>(ui.IoLoop(), emulator.DeviceDir());
  std::shared_ptr<platform::DeviceWatcher> watcher;
  Reports reports;
};

TEST_F(WatcherTest, ReportsPresentSocketsThenArrivalsAndRemovals) {
  emulator.Start();
  // Neither a plain file with the class in its name nor another socket counts.
  std::ofstream(emulator.DeviceDir() + "/fake-" + kClass + ".sock");
  const std::string added = "Added " + emulator.SocketPath() + " touchpad0";
  Watch();
  ASSERT_TRUE(Reported({added, "EnumerationCompleted"}));
  EXPECT_EQ(watcher->Status(), DeviceWatcherStatus::EnumerationCompleted);

  ASSERT_EQ(emulator.Control("unplug"), "ok unplugged");
  ASSERT_TRUE(Reported({added, "EnumerationCompleted", "Removed " + emulator.SocketPath()}));
  ASSERT_EQ(emulator.Control("replug"), "ok replugged");
  // The device comes back with the same id and name, so the fourth line equals the first.
  ASSERT_TRUE(Reported({added, "EnumerationCompleted", "Removed " + emulator.SocketPath(), added}));

  // Refusing opens re-publishes under the same name: no new report.
  ASSERT_EQ(emulator.Control("fail-open on"), "ok opens fail");
  ASSERT_EQ(emulator.Control("fail-open off"), "ok opens succeed");

  watcher->Stop();
  // Also settles the two fail-open commands above: a report caused by either would be an extra
  // line here, and the lists would differ.
  ASSERT_TRUE(Reported({added, "EnumerationCompleted", "Removed " + emulator.SocketPath(), added, "Stopped"}));
  EXPECT_EQ(watcher->Status(), DeviceWatcherStatus::Stopped);
  emulator.Kill(SIGTERM);  // nothing more is reported after Stopped
  emulator.Start();
  // There is no event to wait for, so this only delivers what is already queued before the last
  // line is looked at.
  ui.RunPending();
  EXPECT_EQ(reports.Snapshot().back(), "Stopped");
}

TEST_F(WatcherTest, ATouchpadThatArrivesLaterIsReported) {
  Watch();  // the device directory does not exist yet
  ASSERT_TRUE(Reported({"EnumerationCompleted"}));
  emulator.Start();
  ASSERT_TRUE(Reported({"EnumerationCompleted", "Added " + emulator.SocketPath() + " touchpad0"}));
}

TEST_F(WatcherTest, ASelectorOfAnotherFormSelectsNothing) {
  emulator.Start();
  // Names the enabled property but no interface class. With the emulator already running, an
  // enumeration that completes without an Added line shows that its socket was not selected.
  watcher = backend->CreateWatcher("System.Devices.InterfaceEnabled:=System.StructuredQueryType.Boolean#True");
  watcher->Added.Add([this](auto) { reports.Add("Added"); });
  watcher->EnumerationCompleted.Add([this] { reports.Add("EnumerationCompleted"); });
  watcher->Start();
  ASSERT_TRUE(Reported({"EnumerationCompleted"}));
}

}  // namespace
}  // namespace linux_test
