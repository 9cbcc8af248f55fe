// The tool's case table against the installed test driver under Wine: prints
// the record the Linux tool gives against the emulator, for the test to
// compare.
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "backends/win32/wide_text.h"
#include "driver_control.h"
#include "tool_cases.h"

namespace {

using platform::win32::Widen;

std::wstring Quoted(const std::string& argument) {
  std::wstring quoted = L"\"";
  for (const wchar_t c : Widen(argument)) {
    if (c == L'"') quoted += L'\\';
    quoted += c;
  }
  return quoted + L"\"";
}

// The tool started with its stdout on a pipe, its stderr on ours.
class Tool {
 public:
  Tool(const std::string& path, const std::vector<std::string>& arguments) {
    std::wstring line = Quoted(path);
    for (const std::string& argument : arguments) line += L" " + Quoted(argument);
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE write = nullptr;
    CreatePipe(&read_, &write, &inherit, 0);
    SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = write;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
      process_ = process.hProcess;
      CloseHandle(process.hThread);
    } else {
      std::fprintf(stderr, "cannot start %s (error %lu)\n", path.c_str(), GetLastError());
    }
    CloseHandle(write);
  }
  ~Tool() {
    if (process_) {
      TerminateProcess(process_, 99);
      CloseHandle(process_);
    }
    CloseHandle(read_);
  }

  // Up to the next newline, without carriage returns; false at the end.
  bool ReadLine(std::string& line) {
    line.clear();
    char c = 0;
    DWORD got = 0;
    while (ReadFile(read_, &c, 1, &got, nullptr) && got == 1) {
      if (c == '\n') return true;
      if (c != '\r') line += c;
    }
    return !line.empty();
  }

  tool_cases::Outcome Finish() {
    tool_cases::Outcome outcome;
    std::string line;
    while (ReadLine(line)) outcome.out += line + "\n";
    outcome.exitStatus = ExitStatus(30000);
    return outcome;
  }

  // -1 when it did not end in time.
  int ExitStatus(DWORD milliseconds) {
    if (!process_ || WaitForSingleObject(process_, milliseconds) != WAIT_OBJECT_0) return -1;
    DWORD status = 0;
    GetExitCodeProcess(process_, &status);
    CloseHandle(process_);
    process_ = nullptr;
    return static_cast<int>(status);
  }

 private:
  HANDLE read_ = nullptr;
  HANDLE process_ = nullptr;
};

// The one touchpad's path, as the tool lists it.
std::string TouchpadId(const std::string& tool) {
  const tool_cases::Outcome listed = Tool(tool, {"list", "--json"}).Finish();
  const auto json = nlohmann::json::parse(listed.out, nullptr, false);
  return json.is_array() && json.size() == 1 ? json[0].value("id", "") : "";
}

// An argument outside the ANSI code page reaches the tool whole and comes
// back in UTF-8.
bool TakesWideArguments(const std::string& tool) {
  const std::string name = "T\u00f8uchp\u00e4d-\u05e9\u05dc\u05d5\u05dd";
  const tool_cases::Outcome shown = Tool(tool, {"show", "--device", name, "--json"}).Finish();
  const auto json = nlohmann::json::parse(shown.out, nullptr, false);
  const std::string message = json.is_object() ? json["error"].value("message", "") : "";
  if (message.find("\"" + name + "\"") != std::string::npos) return true;
  std::fprintf(stderr, "the name came back as: %s\n", message.c_str());
  return false;
}

// Windows spells a path in either case: the watch's arrivals under Wine come
// in capitals.
bool TakesThePathInAnyCase(const std::string& tool, std::string id) {
  for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const tool_cases::Outcome shown = Tool(tool, {"show", "--device", id, "--json"}).Finish();
  if (shown.exitStatus == 0) return true;
  std::fprintf(stderr, "show --device %s ended with %d\n", id.c_str(), shown.exitStatus);
  return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fputs("usage: tool_cases_probe TOOL.exe\n", stderr);
    return 2;
  }
  const std::string tool = platform::win32::Narrow(argv[1]);
  const orvane_testdriver_test::DriverControl control;
  if (!control.Open()) {
    std::fprintf(stderr, "cannot open the test driver's control (error %lu)\n", GetLastError());
    return 1;
  }
  bool controlsWorked = true;
  const std::string id = TouchpadId(tool);
  const std::string record = tool_cases::RunAll(
      [&](const std::vector<std::string>& arguments) { return Tool(tool, arguments).Finish(); },
      [&](const std::string& line) { controlsWorked = control.Control(line) && controlsWorked; }, id);
  std::fwrite(record.data(), 1, record.size(), stdout);
  const bool wide = TakesWideArguments(tool);
  return controlsWorked && wide && TakesThePathInAnyCase(tool, id) ? 0 : 1;
}
