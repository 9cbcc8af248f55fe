// orvane-testdriver.exe: installs, removes and steers the touchpad test driver.
#include <windows.h>

#include <cstdio>
#include <string>

#include "testdriver/control_protocol.h"
#include "testdriver/tool/control_text.h"
#include "testdriver/tool/device_install.h"
#include "testdriver/tool/status_text.h"

namespace {

using namespace orvane_testdriver;

constexpr DWORD kInterfaceWaitMs = 20000;
constexpr wchar_t kInfName[] = L"orvane-touchpad-testdriver.inf";

int Usage() {
  std::fputs(
      "usage: orvane-testdriver install [file.inf] | remove | control \"<command>\" | status [--json]\n"
      "commands: unplug | replug | fail-open on|off | fail <cmd> <errno|0xNTSTATUS> | delay <cmd> <ms>\n"
      "          hang <cmd> | clear | bios lock|unlock | touchpad off|on | status\n"
      "<cmd>: set, get, device, defaults, functions or any\n",
      stderr);
  return 2;
}

std::wstring BesideProgram(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  folder.resize(folder.find_last_of(L"\\/") + 1);
  return folder + name;
}

class ControlDevice {
 public:
  ControlDevice()
      : handle_(CreateFileW(OTD_CONTROL_USER_PATH, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~ControlDevice() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  ControlDevice(const ControlDevice&) = delete;
  ControlDevice& operator=(const ControlDevice&) = delete;
  bool Open() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool Send(DWORD code, void* input, DWORD inputSize, void* output, DWORD outputSize) const {
    DWORD returned = 0;
    return DeviceIoControl(handle_, code, input, inputSize, output, outputSize, &returned, nullptr);
  }

 private:
  HANDLE handle_;
};

int Fail(const char* what) {
  std::fprintf(stderr, "orvane-testdriver: %s (error %lu)\n", what, GetLastError());
  return 1;
}

int Status(bool json) {
  ControlDevice device;
  if (!device.Open()) return Fail("the test driver's control device is not there");
  otd_status status{};
  if (!device.Send(OTD_IOCTL_STATUS, nullptr, 0, &status, sizeof(status))) return Fail("status refused");
  std::fputs(json ? (StatusJson(status) + "\n").c_str() : StatusText(status).c_str(), stdout);
  return 0;
}

int Control(const std::string& line) {
  const ControlText parsed = ParseControlText(line);
  if (parsed.status) return Status(false);
  if (!parsed.control) {
    std::fprintf(stderr, "orvane-testdriver: %s\n", parsed.error.c_str());
    return 2;
  }
  ControlDevice device;
  if (!device.Open()) return Fail("the test driver's control device is not there");
  otd_control control = *parsed.control;
  if (!device.Send(OTD_IOCTL_CONTROL, &control, sizeof(control), nullptr, 0)) return Fail("control refused");
  std::puts("ok");
  return 0;
}

std::string Narrow(const wchar_t* text) {
  std::string out;
  for (; *text; ++text) out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return Usage();
  const std::wstring verb = argv[1];
  if (verb == L"install" && argc <= 3) {
    const std::string error = InstallDevice(argc == 3 ? argv[2] : BesideProgram(kInfName), kInterfaceWaitMs);
    if (!error.empty()) {
      std::fprintf(stderr, "orvane-testdriver: %s\n", error.c_str());
      return 1;
    }
    std::puts("installed");
    return 0;
  }
  if (verb == L"remove" && argc == 2) {
    const int removed = RemoveDevices();
    if (removed < 0) return Fail("a test device could not be removed");
    std::printf("removed %d\n", removed);
    return 0;
  }
  if (verb == L"control" && argc == 3) return Control(Narrow(argv[2]));
  if (verb == L"status" && argc == 2) return Status(false);
  if (verb == L"status" && argc == 3 && std::wstring(argv[2]) == L"--json") return Status(true);
  return Usage();
}
