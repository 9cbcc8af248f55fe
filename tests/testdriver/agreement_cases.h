#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One list of steps run through the Linux emulator and through the test
// driver under Wine; each side records what it saw in the same text, and both
// records must equal agreement_expected.txt.
namespace orvane_agreement {

using Bytes = std::vector<uint8_t>;

struct Step {
  std::string what;
  std::string control;  // a control line ("bios lock"), or empty for a request
  uint32_t code = 0;
  Bytes input;
  uint32_t capacity = 0;
};

std::vector<Step> Steps();

// A request's outcome as Windows reports it.
struct Seen {
  uint32_t win32Error = 0;  // 0 on success
  uint32_t bytesReturned = 0;
  Bytes output;  // the bytes returned
};

// One line: the step, the error, the count, and the answer's value bytes and
// a hash of all its bytes.
std::string Record(const Step& step, const Seen& seen);

// The Win32 error a caller sees for the NTSTATUS values the driver completes with.
uint32_t Win32ErrorOf(uint32_t ntStatus);

// Runs every step; `send` answers requests, `control` applies control lines.
std::string RunAll(const std::function<Seen(const Step&)>& send,
                   const std::function<void(const std::string&)>& control);

}  // namespace orvane_agreement
