// orvane-testdriver.exe under Wine: controls that name no fault refused;
// removal with a request held; install refused beside another touchpad
// interface, and why; installed beside it with --force. Leaves the test
// device installed, as the fixture does.
#include <windows.h>
// After windows.h, which setupapi.h needs.
#include <gtest/gtest.h>
#include <setupapi.h>

#include <string>
#include <vector>

#include "driver_control.h"
#include "protocol/interface_class.h"
#include "testdriver/tool/device_install.h"

namespace {

using orvane_testdriver::kTouchpadInterface;
using orvane_testdriver::PresentInterfaces;

// The decoy's setup class, passed both for the device list and for the device made in it: SetupAPI
// refuses a device whose class differs from its list's.
constexpr GUID kSystemClass = {0x4d36e97d, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

// What one run of the tool left behind. RunTool does not rely on the zero default of exitCode,
// since zero would read as success.
struct ToolRun {
  DWORD exitCode = 0;
  std::string output;  // stdout and stderr
};

// The tool, its output read through a pipe.
ToolRun RunTool(const std::wstring& arguments) {
  // Z: is Wine's drive for the Unix root, so a build path such as /build/tool.exe becomes
  // Z:\build\tool.exe.
  std::wstring tool = L"Z:" ORVANE_TESTDRIVER_TOOL;
  for (wchar_t& c : tool) c = c == L'/' ? L'\\' : c;
  // Only the tool's path is quoted here. The arguments go in as written, so a caller quotes any
  // that hold spaces, as in control "fail get 0".
  std::wstring command = L"\"" + tool + L"\" " + arguments;
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  // All bits set until the tool has run: if the pipe or the process cannot be made, the exit code
  // equals none of the 0, 1 or 2 the tests expect.
  ToolRun run{~DWORD{0}, {}};
  if (!CreatePipe(&read, &write, &inherit, 0)) return run;
  // Both pipe ends are created inheritable. The tool needs the write end alone, so the read end is
  // taken back before the process starts.
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = write;
  startup.hStdError = write;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into its command line, hence the mutable buffer. Handle inheritance
  // must be on for the tool to receive the pipe.
  const BOOL started =
      CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  // The parent's copy of the write end has to go before the reading starts: ReadFile reports the
  // end of the pipe once every write handle is closed, and this one would keep the loop waiting
  // for ever.
  CloseHandle(write);
  if (started) {
    char chunk[512];
    DWORD got = 0;
    while (ReadFile(read, chunk, sizeof(chunk), &got, nullptr) && got) run.output.append(chunk, got);
    // The wait comes after the output is drained, as a tool blocked on a full pipe would never
    // exit. Should it still run after 60 seconds, the exit code read is STILL_ACTIVE (259), which
    // no test expects.
    WaitForSingleObject(process.hProcess, 60000);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(read);
  return run;
}

// A touchpad interface that no driver publishes, listed as present: what a
// real touchpad's interface is to the tool. Wine lists an interface as
// present while its Control\Linked value is 1.
class DecoyInterface {
 public:
  // Each failing step returns early and leaves path_ empty, which the test checks through Path().
  // registered_ and controlKey_ record how far construction came, so that the destructor undoes
  // just that much.
  DecoyInterface() : set_(SetupDiCreateDeviceInfoList(&kSystemClass, nullptr)) {
    device_.cbSize = sizeof(device_);
    if (set_ == INVALID_HANDLE_VALUE ||
        !SetupDiCreateDeviceInfoW(set_, L"OrvaneDecoyTouchpad", &kSystemClass, nullptr, nullptr, DICD_GENERATE_ID,
                                  &device_) ||
        !SetupDiCallClassInstaller(DIF_REGISTERDEVICE, set_, &device_))
      return;
    registered_ = true;
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof(data);
    if (!SetupDiCreateDeviceInterfaceW(set_, &device_, &kTouchpadInterface, nullptr, 0, &data)) return;
    wchar_t detailBuffer[512] = {};
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(detailBuffer);
    // cbSize is the size of the fixed structure, while the room for the path is given apart, as
    // the byte size of the whole buffer.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!SetupDiGetDeviceInterfaceDetailW(set_, &data, detail, sizeof(detailBuffer), nullptr, nullptr)) return;
    path_ = detail->DevicePath;  // \\?\root#...#{class}
    // The registry spells the path with ##?# in place of its first four characters:
    // \\?\root#x#0000#{class} becomes ##?#root#x#0000#{class}, with \#\Control below it.
    controlKey_ = std::wstring(L"System\\CurrentControlSet\\Control\\DeviceClasses\\") +
                  ORVANE_TOUCHPAD_INTERFACE_CLASS_W + L"\\##?#" + path_.substr(4) + L"\\#\\Control";
    SetLinked(1);
  }
  // Undone in reverse: the interface is unlinked, the device removed, and the list destroyed last
  // because device_ is an element of it.
  ~DecoyInterface() {
    if (!controlKey_.empty()) SetLinked(0);
    if (registered_) SetupDiCallClassInstaller(DIF_REMOVE, set_, &device_);
    if (set_ != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(set_);
  }
  // A copy would remove the same device and destroy the same list a second time.
  DecoyInterface(const DecoyInterface&) = delete;
  DecoyInterface& operator=(const DecoyInterface&) = delete;

  const std::wstring& Path() const { return path_; }

 private:
  // Opens the Control key or creates it as volatile, so a key made here does not outlast the
  // registry's session. A failure is not reported; the test notices it when the decoy is missing
  // from PresentInterfaces.
  void SetLinked(DWORD linked) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, controlKey_.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
      return;
    RegSetValueExW(key, L"Linked", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&linked), sizeof(linked));
    RegCloseKey(key);
  }

  HDEVINFO set_;
  SP_DEVINFO_DATA device_{};
  bool registered_ = false;
  std::wstring path_;
  std::wstring controlKey_;
};

// Looks for part regardless of case, since Windows paths may be spelled in either. Narrowing goes
// character by character, so part has to be ASCII.
bool Contains(const std::string& text, const std::wstring& part) {
  const std::string narrow(part.begin(), part.end());
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  return lower(text).find(lower(narrow)) != std::string::npos;
}

TEST(DriverToolTest, RefusesAFaultStatusThatIsNoFaultAndSaysWhy) {
  struct Case {
    const wchar_t* arguments;
    const char* why;
  };
  const Case kCases[] = {
      {L"control \"fail get 0x103\"", "0x00000103 is not a fault"},
      {L"control \"fail get 0\"", "0 is success, not a fault"},
  };
  for (const auto& c : kCases) {
    const ToolRun run = RunTool(c.arguments);
    EXPECT_EQ(run.exitCode, 2u) << run.output;
    EXPECT_NE(run.output.find(c.why), std::string::npos) << run.output;
  }
  // The exit code and the message come from the tool; the driver's own rule count shows that
  // neither refused text got through.
  const orvane_testdriver_test::DriverControl control;
  ASSERT_TRUE(control.Open());
  EXPECT_EQ(control.Status().rules, 0u) << "a rule reached the driver";
}

// A request held while the device is removed ends as not connected:
// removal ends the queue before it waits for the remove lock.
TEST(DriverToolTest, RemovalEndsAHeldRequestAsNotConnected) {
  const auto present = PresentInterfaces();
  ASSERT_EQ(present.size(), 1u);
  {
    // The rule outlives this handle: the request it is to hold is sent after the block has ended.
    const orvane_testdriver_test::DriverControl control;
    ASSERT_TRUE(control.Open());
    ASSERT_TRUE(control.Control("hang get"));
  }  // closed before the removal deletes the control device
  HANDLE handle = CreateFileW(present.front().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  // Kept to the process's end: a request that did not end would still be answered into it.
  static std::vector<uint8_t> buffer;
  buffer.assign(124814, 0);
  buffer[0] = 0x07;
  buffer[1] = 0x39;
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The call must be left pending. Had the driver answered at once, the removal below would have
  // no held request to end.
  ASSERT_FALSE(DeviceIoControl(handle, 0x002A001C, buffer.data(), static_cast<DWORD>(buffer.size()), buffer.data(),
                               static_cast<DWORD>(buffer.size()), nullptr, &overlapped));
  ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
  const ToolRun removed = RunTool(L"remove");
  EXPECT_EQ(removed.exitCode, 0u) << removed.output;
  ASSERT_EQ(WaitForSingleObject(overlapped.hEvent, 10000), WAIT_OBJECT_0) << "the held request did not end";
  // Internal holds the request's NTSTATUS itself, which is more exact than the Win32 error it
  // would be mapped to.
  EXPECT_EQ(static_cast<uint32_t>(overlapped.Internal), 0xC000009Du);  // STATUS_DEVICE_NOT_CONNECTED
  CloseHandle(handle);
  CloseHandle(overlapped.hEvent);
  const ToolRun installed = RunTool(L"install");  // as the fixture left it
  EXPECT_EQ(installed.exitCode, 0u) << installed.output;
}

TEST(DriverToolTest, RefusesBesideAnotherTouchpadInterfaceAndSaysWhyUnlessForced) {
  ASSERT_EQ(RunTool(L"remove").exitCode, 0u);
  ASSERT_TRUE(PresentInterfaces().empty()) << "a touchpad interface other than the test device's is present";
  {
    // The decoy lives for this block only, so its destructor has taken it off the list before the
    // counts that follow.
    DecoyInterface decoy;
    ASSERT_FALSE(decoy.Path().empty()) << "no decoy interface";
    ASSERT_EQ(PresentInterfaces().size(), 1u) << "the decoy is not listed as present";

    const ToolRun refused = RunTool(L"install");
    EXPECT_EQ(refused.exitCode, 1u) << refused.output;
    EXPECT_NE(refused.output.find("a touchpad interface is already present"), std::string::npos) << refused.output;
    EXPECT_TRUE(Contains(refused.output, decoy.Path())) << refused.output;
    EXPECT_NE(refused.output.find("--force"), std::string::npos) << refused.output;
    // Still one interface, the decoy; a test device installed despite the refusal would make it
    // two.
    EXPECT_EQ(PresentInterfaces().size(), 1u) << "installed anyway";

    const ToolRun forced = RunTool(L"install --force");
    EXPECT_EQ(forced.exitCode, 0u) << forced.output;
    EXPECT_NE(forced.output.find("installed beside another touchpad interface"), std::string::npos) << forced.output;
    EXPECT_EQ(PresentInterfaces().size(), 2u);
  }
  // As the fixture left it: the test device alone.
  if (PresentInterfaces().empty()) {
    // Normally skipped, as the forced install survives the decoy. It is needed when that install
    // failed and nothing is left.
    const ToolRun installed = RunTool(L"install");
    ASSERT_EQ(installed.exitCode, 0u) << installed.output;
  }
  EXPECT_EQ(PresentInterfaces().size(), 1u);
}

}  // namespace
