/*
 * Plays a fixed list of requests and control lines and turns the results into a text record, so
 * that the records of two sides can be compared line by line. Steps builds the list, RunAll hands
 * each step to one of its two callbacks, and Record formats a request's answer. The order of the
 * steps matters, because writes and control lines change what later requests meet.
 */
#include "agreement_cases.h"

#include <cstdio>

namespace orvane_agreement {
namespace {

constexpr uint32_t kCode = 0x002A001C;
constexpr uint32_t kBufferSize = 124814;

// Byte 0 holds the tag and byte 1 the command. The size checks allow inputs too short for either:
// size 1 keeps the tag alone and size 0 gives an empty input.
Bytes Request(uint8_t command, size_t size = kBufferSize) {
  Bytes bytes(size, 0);
  if (size > 0) bytes[0] = 0x07;
  if (size > 1) bytes[1] = command;
  return bytes;
}

// The constant starts at byte 6 and the settings at byte 10, four bytes each with the lowest
// first, so 1500 is stored as dc 05 00 00. Eight settings end at byte 41, which makes 42 the
// smallest size that holds them all; at 41 the last one loses its top byte.
Bytes WriteRequest(const std::vector<int32_t>& settings, size_t size = kBufferSize, int32_t constant = 1) {
  Bytes bytes = Request(0x38, size);
  auto put = [&](size_t offset, int32_t value) {
    for (size_t i = 0; i < 4 && offset + i < size; ++i)
      bytes[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
  };
  put(6, constant);
  for (size_t i = 0; i < settings.size(); ++i) put(10 + 4 * i, settings[i]);
  return bytes;
}

Step Ask(std::string what, Bytes input, uint32_t capacity = kBufferSize, uint32_t code = kCode) {
  return {std::move(what), {}, code, std::move(input), capacity};
}

// A non-empty control line is what tells RunAll that this step is not a request, so the zero code,
// empty input and zero capacity are never sent.
Step Control(std::string line) { return {"control " + line, line, 0, {}, 0}; }

}  // namespace

std::vector<Step> Steps() {
  Bytes untagged = Request(0x39);
  untagged[0] = 0x08;
  const std::vector<int32_t> factory = {1, 2, 2, 1, 1500, 1500, 1500, 1500};
  // Reads follow the writes to show what each side kept, including after the group of bad ones.
  // The bios has to be unlocked again before the touchpad steps, and the factory settings are
  // written once more at the end.
  return {
      // The same start on both sides, whatever ran before.
      Control("clear"),
      Control("bios unlock"),
      Ask("write the factory settings", WriteRequest(factory)),
      Ask("settings", Request(0x39)),
      Ask("defaults", Request(0x3C)),
      Ask("bitmasks", Request(0x3D)),
      Ask("device command", Request(0x3A)),
      Ask("settings into just enough", Request(0x39, 2), 1106),
      Ask("settings into one byte too few", Request(0x39, 2), 1105),
      Ask("bitmasks into just enough", Request(0x3D, 2), 1042),
      Ask("bitmasks into one byte too few", Request(0x3D, 2), 1041),
      Ask("write", WriteRequest({0, 3, 1, 1, 100, 200, 300, 400})),
      Ask("settings after the write", Request(0x39)),
      Ask("write of just its bytes", WriteRequest({1, 4, 0, 0, 0, 0, 0, 0}, 42), 0),
      Ask("settings after the short write", Request(0x39)),
      Ask("write one byte short", WriteRequest({1, 1, 1, 1, 1, 1, 1, 1}, 41)),
      Ask("write without the constant", WriteRequest({1, 1, 1, 1, 1, 1, 1, 1}, kBufferSize, 2)),
      Ask("write of a level above four", WriteRequest({1, 5, 1, 1, 0, 0, 0, 0})),
      Ask("write of a negative level", WriteRequest({1, -1, 1, 1, 0, 0, 0, 0})),
      Ask("write of a flag of two", WriteRequest({2, 1, 1, 1, 0, 0, 0, 0})),
      Ask("write of margins beyond the pad", WriteRequest({1, 1, 1, 1, 6000, 5000, 0, 0})),
      Ask("settings after the refused writes", Request(0x39)),
      Ask("unknown command", Request(0x3B)),
      Ask("untagged", untagged),
      Ask("empty input", {}),
      Ask("one byte input", Request(0x39, 1)),
      Ask("other control code", Request(0x39), kBufferSize, 0x002A0020),
      Control("bios lock"),
      Ask("settings with the bios locked", Request(0x39)),
      Ask("defaults with the bios locked", Request(0x3C)),
      Ask("write with the bios locked", WriteRequest({1, 1, 1, 1, 0, 0, 0, 0})),
      Ask("bad write with the bios locked", WriteRequest({1, 9, 1, 1, 0, 0, 0, 0})),
      Control("bios unlock"),
      Control("touchpad off"),
      Ask("settings with the touchpad off", Request(0x39)),
      Control("touchpad on"),
      Ask("settings with the touchpad on", Request(0x39)),
      Ask("write the factory settings again", WriteRequest(factory)),
  };
}

uint32_t Win32ErrorOf(uint32_t ntStatus) {
  switch (ntStatus) {
    case 0:
      return 0;
    case 0xC000000Du:  // STATUS_INVALID_PARAMETER
      return 87;
    case 0xC0000022u:  // STATUS_ACCESS_DENIED
      return 5;
    case 0xC0000010u:  // STATUS_INVALID_DEVICE_REQUEST
      return 1;
    case 0xC000009Du:  // STATUS_DEVICE_NOT_CONNECTED
      return 1167;
    default:
      // A status outside the list shows up in the record as error 4294967295 instead of passing
      // for a known one.
      return 0xFFFFFFFFu;  // not expected in this list
  }
}

std::string Record(const Step& step, const Seen& seen) {
  // FNV-1a over every returned byte; the values themselves in hex.
  uint64_t hash = 1469598103934665603ull;
  for (uint8_t byte : seen.output) hash = (hash ^ byte) * 1099511628211ull;
  char head[160];
  // The text is cut at 159 characters, so a very long step name would push the hash out of the
  // record.
  std::snprintf(head, sizeof head, "%s: error %u, %u bytes, fnv %016llx", step.what.c_str(), seen.win32Error,
                seen.bytesReturned, static_cast<unsigned long long>(hash));
  std::string line = head;
  constexpr size_t kValues = 1034;
  if (seen.output.size() > kValues) {
    line += ", values";
    // Prints at most bytes 1034 to 1105, as up to 18 groups of four in the order they were
    // returned. An output of 1042 bytes gives two groups, and one of 1034 or fewer gets no values
    // part.
    for (size_t i = kValues; i < seen.output.size() && i < kValues + 72; ++i) {
      // Exactly enough for a space, two digits and the terminator.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%s%02x", (i - kValues) % 4 ? "" : " ", seen.output[i]);
      line += hex;
    }
  }
  return line + "\n";
}

std::string RunAll(const std::function<Seen(const Step&)>& send,
                   const std::function<void(const std::string&)>& control) {
  std::string record;
  for (const Step& step : Steps()) {
    if (!step.control.empty()) {
      // The callback returns nothing, so a control step adds only its name to the record.
      control(step.control);
      record += step.what + "\n";
    } else {
      record += Record(step, send(step));
    }
  }
  return record;
}

}  // namespace orvane_agreement
