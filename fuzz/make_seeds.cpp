// Writes the binary seeds of the committed corpus with the real encoders:
//   orvane_fuzz_seeds <fuzz/corpus directory>
// Text seeds are written by hand.

#include <sys/inotify.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "device/transfer_format.h"
#include "emulator/command_answer.h"
#include "emulator/device_profile.h"
#include "protocol/linux/device_directory.h"
#include "protocol/transport_frame.h"

using namespace OrvaneTouchpad;
using namespace touchpad_protocol;
using namespace touchpad_emulator;
using Bytes = std::vector<uint8_t>;

namespace {

// Set once by main before the first Write, which puts every seed below it.
std::filesystem::path root;

// Makes one directory per fuzz target. Opening the file truncates it, so a second run replaces the
// seeds instead of adding to them.
void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
  const auto dir = root / target;
  std::filesystem::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void Append(Bytes& to, std::span<const uint8_t> bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

// Lowest byte first, the order in which the targets put their numbers together: 1106 in four bytes
// is 52 04 00 00 in hex.
void AppendUInt(Bytes& to, uint32_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) to.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

UserData SomeSettings() {
  UserData data;
  data.TPOnOff = true;
  data.Palm_Level = 3;
  data.STV_Level = 1;
  data.SmartArea_Enable = true;
  data.SmartArea_Up_range = 1200;
  data.SmartArea_Down_range = 800;
  data.SmartArea_Left_range = 1500;
  data.SmartArea_Right_range = 1500;
  return data;
}

// A request frame as the application sends it, with a buffer of `length`.
Bytes RequestFrame(TouchpadCommand command, uint32_t length, uint32_t capacity) {
  Bytes input(length);
  // Only SetUserData carries settings. The length must hold what BuildRequest writes, at least 42
  // bytes for that command and 2 for the others, or it throws.
  BuildRequest(input, command, command == TouchpadCommand::SetUserData ? std::optional(SomeSettings()) : std::nullopt);
  Bytes frame;
  Append(frame, EncodeRequestHeader({TouchpadControlCode().ControlCode(), length, capacity}));
  Append(frame, input);
  return frame;
}

void RequestFrames() {
  Write("request_frame", "write", RequestFrame(TouchpadCommand::SetUserData, 42, 42));
  Write("request_frame", "read_settings", RequestFrame(TouchpadCommand::GetUserData, 2, 1106));
  // Four frames with nothing between them; the input length in each header tells the reader where
  // the next one starts.
  Bytes session = RequestFrame(TouchpadCommand::GetUISupportFunction, 2, 1042);
  Append(session, RequestFrame(TouchpadCommand::GetUIDefaults, 2, 1106));
  Append(session, RequestFrame(TouchpadCommand::SetUserData, 64, 64));
  Append(session, RequestFrame(TouchpadCommand::DeviceCommand, 2, 0));
  Write("request_frame", "session", session);
  Bytes wrongCode;
  // A header alone: its input length is 0, so no payload follows.
  Append(wrongCode, EncodeRequestHeader({0x00220000, 0, 16}));
  Write("request_frame", "other_control_code", wrongCode);
}

// The byte count in the header is taken from the output, so the two cannot disagree. A failure is
// passed with an empty output, because a nonzero status must come with zero bytes.
Bytes AnswerFrame(uint32_t status, const Bytes& output) {
  Bytes frame;
  Append(frame, EncodeAnswerHeader({status, static_cast<uint32_t>(output.size())}));
  Append(frame, output);
  return frame;
}

void AnswerFrames() {
  const DeviceModel model{};
  const DeviceProfile profile;
  // The model starts from the default profile, with the current settings derived from the factory
  // ones, so the answers below have the layout the emulator really sends.
  DeviceModel withProfile = model;
  withProfile.factory = profile.factory;
  withProfile.current = WritableFrom(profile.factory);
  Bytes get(2);
  BuildRequest(get, TouchpadCommand::GetUserData);
  Bytes functions(2);
  BuildRequest(functions, TouchpadCommand::GetUISupportFunction);

  Bytes settings;
  // The answer_frame target takes its first four bytes as the buffer capacity. It must be no
  // smaller than the largest answer that follows, or the header is refused.
  AppendUInt(settings, 1106, 4);
  Append(settings, AnswerFrame(0, AnswerCommand(withProfile, kTouchpadControlCode, get, 1106).output));
  Write("answer_frame", "settings", settings);
  Bytes failures;
  AppendUInt(failures, 1042, 4);
  // A failure leaves the connection usable, so the full answer after it must still be read from
  // the right place.
  Append(failures, AnswerFrame(EINVAL, {}));
  Append(failures, AnswerFrame(0, AnswerCommand(withProfile, kTouchpadControlCode, functions, 1042).output));
  Append(failures, AnswerFrame(EACCES, {}));
  Write("answer_frame", "failure_then_functions", failures);
  Bytes partial;
  AppendUInt(partial, 64, 4);
  // Fewer bytes than the buffer holds is a valid answer: 10 into a capacity of 64.
  Append(partial, AnswerFrame(0, Bytes(10, 0x5A)));
  Write("answer_frame", "short_answer", partial);

  Write("device_answers", "settings", AnswerCommand(withProfile, kTouchpadControlCode, get, 1106).output);
  Write("device_answers", "functions", AnswerCommand(withProfile, kTouchpadControlCode, functions, 1042).output);
  Bytes values;  // only the values, as they sit from AnswerValuesOffset on
  // The device_answers target also tries its input behind AnswerValuesOffset zero bytes, which
  // puts these values where the decoder looks for them.
  for (int32_t v : CurrentValues(withProfile)) AppendUInt(values, static_cast<uint32_t>(v), 4);
  Write("device_answers", "values_only", values);
}

// Input layout of request_round_trip: command, size, BIOS, eight values.
Bytes RoundTrip(uint8_t command, uint16_t size, bool bios, const UserData& d) {
  // Order and widths must match what the target's Reader takes, or every later field shifts. The
  // sum is 1 + 2 + 1 + 1 + 4 + 4 + 1 + 4 * 4 = 30 bytes.
  Bytes bytes;
  AppendUInt(bytes, command, 1);
  AppendUInt(bytes, size, 2);
  AppendUInt(bytes, bios ? 1 : 0, 1);
  AppendUInt(bytes, d.TPOnOff ? 1 : 0, 1);
  AppendUInt(bytes, static_cast<uint32_t>(d.Palm_Level), 4);
  AppendUInt(bytes, static_cast<uint32_t>(d.STV_Level), 4);
  AppendUInt(bytes, d.SmartArea_Enable ? 1 : 0, 1);
  for (int32_t v : {d.SmartArea_Up_range, d.SmartArea_Down_range, d.SmartArea_Left_range, d.SmartArea_Right_range})
    AppendUInt(bytes, static_cast<uint32_t>(v), 4);
  return bytes;
}

void RoundTrips() {
  // The first number is an index into the target's kCommands: 0 is SetUserData, 1 GetUserData and
  // 4 GetUISupportFunction. Reordering that array changes what these seeds test.
  Write("request_round_trip", "write", RoundTrip(0, 42, true, SomeSettings()));
  Write("request_round_trip", "write_bios_locked", RoundTrip(0, 1024, false, SomeSettings()));
  Write("request_round_trip", "read_settings", RoundTrip(1, 1106, true, {}));
  Write("request_round_trip", "read_functions", RoundTrip(4, 1042, true, {}));
}

Bytes Event(uint32_t mask, const std::string& name, size_t padded) {
  // The name field is `padded` bytes long and starts as zeros, so what the name leaves over is NUL
  // padding: ".touchpad0.tmp" has 14 characters, and 16 leaves two. The name must fit in the
  // field.
  Bytes bytes(sizeof(inotify_event) + padded, 0);
  inotify_event event{};
  event.wd = 1;
  event.mask = mask;
  event.len = static_cast<uint32_t>(padded);
  std::memcpy(bytes.data(), &event, sizeof event);
  std::memcpy(bytes.data() + sizeof event, name.data(), name.size());
  return bytes;
}

void InotifyEvents() {
  const std::string socket = "touchpad0-" + std::string(kTouchpadInterfaceClass) + ".sock";
  // The socket is made under a temporary name and then renamed, which arrives as a create followed
  // by a move pair.
  Bytes appeared = Event(IN_CREATE, ".touchpad0.tmp", 16);
  Append(appeared, Event(IN_MOVED_FROM, ".touchpad0.tmp", 16));
  Append(appeared, Event(IN_MOVED_TO, socket, 64));
  Write("inotify_events", "socket_appears", appeared);
  Write("inotify_events", "socket_deleted", Event(IN_DELETE, socket, 64));
  // Events about the directory itself carry no name, so len is 0 and the next event follows the
  // fixed part directly.
  Bytes gone = Event(IN_DELETE_SELF, "", 0);
  Append(gone, Event(IN_IGNORED, "", 0));
  Write("inotify_events", "directory_gone", gone);
  Write("inotify_events", "overflow", Event(IN_Q_OVERFLOW, "", 0));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: orvane_fuzz_seeds <corpus directory>\n";
    return 2;
  }
  root = argv[1];
  RequestFrames();
  AnswerFrames();
  RoundTrips();
  InotifyEvents();
  return 0;
}
