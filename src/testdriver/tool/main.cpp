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

// Exit code 2 means that the command line or control text was wrong; 1 means that the work itself
// failed.
int Usage() {
  std::fputs(
      "usage: orvane-testdriver install [--force] [file.inf] | remove | control \"<command>\" | status [--json]\n"
      "install refuses while a touchpad interface is present; --force installs beside it, on a test machine only\n"
      "commands: unplug | replug | fail-open on|off | fail <cmd> <errno|0xNTSTATUS> | delay <cmd> <ms>\n"
      "          hang <cmd> | clear | bios lock|unlock | touchpad off|on | status\n"
      "<cmd>: set, get, device, defaults, functions or any\n",
      stderr);
  return 2;
}

// Keeps the program's path up to and including the last separator: "C:\tools\a.exe" gives
// "C:\tools\" plus name. With no separator, npos + 1 wraps to 0 and the bare name is returned.
std::wstring BesideProgram(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  folder.resize(folder.find_last_of(L"\\/") + 1);
  return folder + name;
}

// Holds the driver's control device open for one command. The constructor can't report failure, so
// callers check Open() before Send and go straight to NotOpened, while the error from CreateFileW
// is still the last one.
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
  // The handle is opened without overlapped I/O, so this blocks until the driver completes the
  // request. DeviceIoControl then requires the pointer to returned.
  bool Send(DWORD code, void* input, DWORD inputSize, void* output, DWORD outputSize) const {
    DWORD returned = 0;
    return DeviceIoControl(handle_, code, input, inputSize, output, outputSize, &returned, nullptr);
  }

 private:
  HANDLE handle_;
};

// The last error is read as an argument, before fprintf runs and could change it. Returns the exit
// code so that callers can write "return Fail(…)".
int Fail(const char* what) {
  std::fprintf(stderr, "orvane-testdriver: %s (error %lu)\n", what, GetLastError());
  return 1;
}

int NotOpened() {
  if (GetLastError() == ERROR_ACCESS_DENIED)
    return Fail("the test driver's control device is open to administrators only: run this as one");
  return Fail("the test driver's control device is not there");
}

int Status(bool json) {
  ControlDevice device;
  if (!device.Open()) return NotOpened();
  otd_status status{};
  if (!device.Send(OTD_IOCTL_STATUS, nullptr, 0, &status, sizeof(status))) return Fail("status refused");
  // The temporary strings live until the end of the full expression, so the pointers stay valid
  // during fputs. StatusText already ends with a newline, the JSON doesn't.
  std::fputs(json ? (StatusJson(status) + "\n").c_str() : StatusText(status).c_str(), stdout);
  return 0;
}

// The line is parsed before the device is opened, so a mistake in it is reported even where the
// driver isn't installed.
int Control(const std::string& line) {
  const ControlText parsed = ParseControlText(line);
  // "status" as control text reads the state through the other request and prints the plain form.
  if (parsed.status) return Status(false);
  if (!parsed.control) {
    std::fprintf(stderr, "orvane-testdriver: %s\n", parsed.error.c_str());
    return 2;
  }
  ControlDevice device;
  if (!device.Open()) return NotOpened();
  // A copy, because parsed is const and Send takes a pointer to mutable input.
  otd_control control = *parsed.control;
  if (!device.Send(OTD_IOCTL_CONTROL, &control, sizeof(control), nullptr, 0)) return Fail("control refused");
  std::puts("ok");
  return 0;
}

// Replaces each UTF-16 unit outside ASCII with one "?", so a character made of a surrogate pair
// gives two.
std::string Narrow(const wchar_t* text) {
  std::string out;
  for (; *text; ++text) out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
  return out;
}

// A test device beside a real touchpad gives the application two interfaces
// of the class, and it takes whichever arrived last: refused unless forced.
int Install(bool force, const std::wstring& infPath) {
  // Taken before the install and used again afterwards to choose the success message.
  // InstallDevice makes its own count for the wait.
  const auto present = PresentInterfaces();
  if (!present.empty() && !force) {
    std::fprintf(stderr,
                 "orvane-testdriver: not installed: a touchpad interface is already present, and the application "
                 "would take whichever arrived last:\n");
    for (const auto& path : present) std::fprintf(stderr, "  %s\n", Narrow(path.c_str()).c_str());
    std::fputs("Remove that device first (\"remove\" removes test devices), or pass --force on a test machine.\n",
               stderr);
    return 1;
  }
  const std::string error = InstallDevice(infPath, kInterfaceWaitMs);
  if (!error.empty()) {
    std::fprintf(stderr, "orvane-testdriver: %s\n", error.c_str());
    return 1;
  }
  std::puts(present.empty() ? "installed" : "installed beside another touchpad interface (--force)");
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return Usage();
  const std::wstring verb = argv[1];
  if (verb == L"install") {
    const bool force = argc >= 3 && std::wstring(argv[2]) == L"--force";
    // Index of the optional INF argument. "install --force my.inf" has argc 4 and first 3, so
    // argv[3] is used; plain "install" has argc 2 and first 2, so the INF beside the program is.
    // "install my.inf --force" has argc 4 over a limit of 3 and gets the usage text.
    const int first = force ? 3 : 2;
    if (argc > first + 1) return Usage();
    return Install(force, argc == first + 1 ? argv[first] : BesideProgram(kInfName));
  }
  // The exact argc in these conditions sends surplus arguments to Usage instead of ignoring them.
  if (verb == L"remove" && argc == 2) {
    const int removed = RemoveDevices();
    if (removed < 0) return Fail("a test device could not be removed");
    std::printf("removed %d\n", removed);
    return 0;
  }
  // The whole control command has to be a single argument, which is why it is quoted on the
  // command line.
  if (verb == L"control" && argc == 3) return Control(Narrow(argv[2]));
  if (verb == L"status" && argc == 2) return Status(false);
  if (verb == L"status" && argc == 3 && std::wstring(argv[2]) == L"--json") return Status(true);
  return Usage();
}
