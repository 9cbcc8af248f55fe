// The test driver's answering core, held against the emulator: the same
// steps give the same record on both, and both equal the record the driver
// under Wine must give (agreement_expected.txt).
#include "testdriver/answer_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "agreement_cases.h"
#include "emulator/command_answer.h"
#include "emulator/control_command.h"
#include "emulator/device_profile.h"
#include "testdriver/tool/control_text.h"
#include "testdriver/tool/status_text.h"

namespace {

using orvane_agreement::Bytes;
using orvane_agreement::Seen;
using orvane_agreement::Step;

std::string Expected() {
  std::ifstream file(ORVANE_AGREEMENT_EXPECTED);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Brings the emulator's default profile into the core's C struct, so that both sides start from
// the same values and their records can be compared.
otd_factory EmulatorFactory() {
  otd_factory factory{};
  const touchpad_emulator::DeviceProfile profile;
  std::copy(profile.factory.begin(), profile.factory.end(), factory.values);
  factory.tp_ui_support_function = profile.tpUISupportFunction;
  factory.ps_ui_support_function = profile.psUISupportFunction;
  return factory;
}

// The driver's buffered I/O: one buffer, the larger of the two lengths.
Seen SendToCore(const Step& step) {
  // The core reads the request and writes its answer in this same memory. The 0xAA filling matches
  // the probe's, so bytes left unwritten look the same in both records.
  Bytes buffer(std::max<size_t>(step.input.size(), step.capacity), 0xAA);
  std::copy(step.input.begin(), step.input.end(), buffer.begin());
  const otd_outcome outcome =
      otd_receive(step.code, buffer.data(), static_cast<uint32_t>(step.input.size()), step.capacity);
  // A delayed or held request has no answer yet, so a step that ended that way could not be
  // recorded.
  EXPECT_EQ(outcome.handling, OTD_COMPLETE) << step.what;
  buffer.resize(outcome.information);
  return {orvane_agreement::Win32ErrorOf(outcome.status), outcome.information, buffer};
}

// The ASSERT leaves only this function, not the calling test, which goes on with its next step
// after the failure is noted.
void ControlCore(const std::string& line) {
  const auto parsed = orvane_testdriver::ParseControlText(line);
  ASSERT_TRUE(parsed.control) << line;
  EXPECT_EQ(otd_apply_control(&*parsed.control), OTD_STATUS_SUCCESS) << line;
}

TEST(TestDriverAgreement, TheEmulatorGivesTheRecordedAnswers) {
  touchpad_emulator::DeviceModel model;
  const touchpad_emulator::DeviceProfile profile;
  model.factory = profile.factory;
  model.current = touchpad_emulator::WritableFrom(profile.factory);
  // The model lives across all steps: accepted settings replace the current ones, so a later read
  // in the list sees what an earlier write stored.
  auto send = [&](const Step& step) {
    auto answer = touchpad_emulator::AnswerCommand(model, step.code, step.input, step.capacity);
    if (answer.accepted) model.current = *answer.accepted;
    // The emulator reports errno values. They go through NTSTATUS to the Win32 error, so the last
    // conversion is the one the core's answers take too; 0 stays success.
    const uint32_t status = answer.status ? orvane_testdriver::NtStatusForErrno(static_cast<int>(answer.status)) : 0;
    return Seen{orvane_agreement::Win32ErrorOf(status), static_cast<uint32_t>(answer.output.size()), answer.output};
  };
  // What the emulator's control server does for these lines.
  auto control = [&](const std::string& line) {
    // Only the bios and touchpad verbs touch the model here; another verb that parses changes
    // nothing.
    const auto request = touchpad_emulator::ParseControlLine(line).request;
    ASSERT_TRUE(request) << line;
    using Verb = touchpad_emulator::ControlRequest::Verb;
    if (request->verb == Verb::LockBios || request->verb == Verb::UnlockBios)
      model.biosAllowsEdits = request->verb == Verb::UnlockBios;
    if (request->verb == Verb::TouchpadOff || request->verb == Verb::TouchpadOn)
      model.current[touchpad_protocol::kWrittenTPOnOff] = request->verb == Verb::TouchpadOn ? 1 : 0;
  };
  const std::string record = orvane_agreement::RunAll(send, control);
  // After a change of the steps: ORVANE_RECORD_AGREEMENT=1 writes the new record.
  if (std::getenv("ORVANE_RECORD_AGREEMENT")) std::ofstream(ORVANE_AGREEMENT_EXPECTED) << record;
  // When recording, the temporary stream above is flushed and closed at the end of its statement,
  // so this reads back the text just written.
  EXPECT_EQ(record, Expected());
}

TEST(TestDriverAgreement, TheDriverCoreGivesTheRecordedAnswers) {
  const otd_factory factory = EmulatorFactory();
  // The core keeps its state between calls and between tests, so it must be reset before the first
  // step.
  otd_reset(&factory);
  EXPECT_EQ(orvane_agreement::RunAll(SendToCore, ControlCore), Expected());
}

// The agreement test hands the core the emulator's values and so would not notice if the core's
// own defaults drifted from them. This one compares the two directly.
TEST(TestDriverAgreement, TheDriverDefaultsAreTheEmulatorDefaults) {
  otd_factory ours{};
  otd_default_factory(&ours);
  const otd_factory emulator = EmulatorFactory();
  EXPECT_TRUE(std::equal(std::begin(ours.values), std::end(ours.values), std::begin(emulator.values)));
  EXPECT_EQ(ours.tp_ui_support_function, emulator.tp_ui_support_function);
  EXPECT_EQ(ours.ps_ui_support_function, emulator.ps_ui_support_function);
}

// The fixture is built anew for each test, and its constructor resets the core, so rules, counts
// and the plugged state of one test do not leak into the next.
class TestDriverRules : public testing::Test {
 protected:
  TestDriverRules() {
    otd_factory factory{};
    otd_default_factory(&factory);
    otd_reset(&factory);
  }
  // Sends a read with the full 124814 bytes in both directions. The buffer is refilled each time
  // because the answer lands over the request bytes 0x07 0x39.
  static otd_outcome Get() {
    buffer.assign(124814, 0);
    buffer[0] = 0x07;
    buffer[1] = 0x39;
    return otd_receive(0x002A001C, buffer.data(), 124814, 124814);
  }
  static otd_status Status() {
    otd_status status{};
    otd_read_status(&status);
    return status;
  }
  static inline Bytes buffer;
};

TEST_F(TestDriverRules, RulesChangeWhatARequestGets) {
  struct Case {
    const char* line;
    uint32_t handling;
    uint32_t status;
    uint32_t information;
    uint32_t delayMs;
  };
  // The columns after the line are the expected outcome. A delayed or held request shows status 0
  // and no bytes because it is not completed yet, not because it succeeded.
  const Case kCases[] = {
      {"fail get EIO", OTD_COMPLETE, 0xC0000185u, 0, 0},
      {"fail any EACCES", OTD_COMPLETE, OTD_STATUS_ACCESS_DENIED, 0, 0},
      {"fail set EIO", OTD_COMPLETE, OTD_STATUS_SUCCESS, 124814, 0},  // another command's rule
      {"fail get 0xC0000001", OTD_COMPLETE, 0xC0000001u, 0, 0},
      {"fail get 0x80000005", OTD_COMPLETE, OTD_STATUS_BUFFER_OVERFLOW, 124814, 0},  // a warning keeps the data
      {"delay get 250", OTD_DELAY, 0, 0, 250},
      {"hang any", OTD_HOLD, 0, 0, 0},
  };
  for (const auto& c : kCases) {
    // Rules stay in force until cleared, so without this an earlier case's rule could decide a
    // later case.
    ControlCore("clear");
    ControlCore(c.line);
    const otd_outcome outcome = Get();
    EXPECT_EQ(outcome.handling, c.handling) << c.line;
    EXPECT_EQ(outcome.status, c.status) << c.line;
    EXPECT_EQ(outcome.information, c.information) << c.line;
    EXPECT_EQ(outcome.delay_ms, c.delayMs) << c.line;
  }
  ControlCore("clear");
  EXPECT_EQ(Get().status, OTD_STATUS_SUCCESS);
  // A request counts whatever became of it, failed, delayed and held ones included, and clearing
  // the rules leaves the counts alone: 7 cases and the read above make 8.
  EXPECT_EQ(Status().requests[OTD_SLOT_GET], std::size(kCases) + 1);
}

TEST_F(TestDriverRules, UnpluggedRefusesAndReplugAnswersAgain) {
  ControlCore("unplug");
  EXPECT_FALSE(otd_open_allowed());
  EXPECT_EQ(Get().status, OTD_STATUS_DEVICE_NOT_CONNECTED);
  EXPECT_EQ(Status().plugged, 0u);
  ControlCore("replug");
  EXPECT_TRUE(otd_open_allowed());
  EXPECT_EQ(Get().status, OTD_STATUS_SUCCESS);
  // The device is plugged in again here, so this refusal comes from the fail-open switch alone.
  ControlCore("fail-open on");
  EXPECT_FALSE(otd_open_allowed());
}

TEST_F(TestDriverRules, StatusCountsHeldAndCancelledRequests) {
  // Two more than the history holds: 18 reads for 16 places. The defaults request below then
  // pushes out one more, which leaves 15 reads and the defaults, while the total goes on to 19.
  for (int i = 0; i < OTD_HISTORY_LENGTH + 2; ++i) Get();
  buffer[0] = 0x07;  // the answers overwrote the request
  buffer[1] = 0x3C;
  // Only the two request bytes count as input; the 1106 bytes of answer fit in the buffer the last
  // read left behind.
  otd_receive(0x002A001C, buffer.data(), 2, 1106);
  std::string latest;  // the sixteen latest, oldest first
  for (int i = 0; i < OTD_HISTORY_LENGTH - 1; ++i) latest += "get,";
  EXPECT_NE(orvane_testdriver::StatusJson(Status()).find("\"latest\": \"" + latest + "defaults\""), std::string::npos);
  EXPECT_EQ(Status().received, OTD_HISTORY_LENGTH + 3u);
  // The held count moves by the sign given, so 1 + 1 - 1 leaves one pending. Noting a cancellation
  // raises its own count and does not lower the pending one; the caller reports that separately.
  otd_note_held(1);
  otd_note_held(1);
  otd_note_held(-1);
  otd_note_cancelled();
  const std::string json = orvane_testdriver::StatusJson(Status());
  EXPECT_NE(json.find("\"Palm_Level\": 2"), std::string::npos) << json;
  EXPECT_NE(json.find("\"TPOnOff\": 1"), std::string::npos) << json;
  EXPECT_NE(json.find("\"pending\": 1, \"cancelled\": 1"), std::string::npos) << json;
  EXPECT_NE(json.find("\"requests\": {\"set\": 0, \"get\": 18, \"device\": 0, \"defaults\": 1"), std::string::npos)
      << json;
}

TEST(TestDriverControlText, RefusesWhatTheDriverCannotDo) {
  // A refused line sets neither a control nor the status flag, and its error text is not empty.
  for (const char* line : {"", "fail get", "fail nothing EIO", "delay get soon", "bios open", "fail get 0xZZ"}) {
    const auto parsed = orvane_testdriver::ParseControlText(line);
    EXPECT_FALSE(parsed.control) << line;
    EXPECT_FALSE(parsed.status) << line;
    EXPECT_FALSE(parsed.error.empty()) << line;
  }
  EXPECT_TRUE(orvane_testdriver::ParseControlText("status").status);
}

// A fault status that is no fault would complete a request as answered, or
// as STATUS_PENDING without marking it so: the caller would wait for ever.
TEST(TestDriverControlText, RefusesNoFaultStatusesAndOverlongDelaysSayingWhy) {
  struct Case {
    const char* line;
    const char* why;
  };
  // The top two bits of an NTSTATUS give its severity: 0x40000000 has 01, informational, and is
  // refused, while 0x80000005 has 10, a warning, and 0xC0000001 has 11, an error, and both pass
  // below. For delays the limit itself is allowed: 60000 passes, 60001 does not.
  const Case kCases[] = {
      {"fail get 0x103", "0x00000103 is not a fault"},  // STATUS_PENDING
      {"fail get 0x0", "0x00000000 is not a fault"},
      {"fail any 0x40000000", "0x40000000 is not a fault"},  // informational
      {"fail get 0", "0 is success, not a fault"},
      {"delay get 60001", "at most 60000 ms"},
  };
  for (const auto& c : kCases) {
    const auto parsed = orvane_testdriver::ParseControlText(c.line);
    EXPECT_FALSE(parsed.control) << c.line;
    EXPECT_NE(parsed.error.find(c.why), std::string::npos) << c.line << ": " << parsed.error;
  }
  for (const char* line : {"fail get 0x80000005", "fail get 0xC0000001", "delay get 60000"})
    EXPECT_TRUE(orvane_testdriver::ParseControlText(line).control) << line;
}

// The same refusals in the core, for a control sent without the tool.
TEST_F(TestDriverRules, TheCoreRefusesNoFaultStatusesAndOverlongDelays) {
  struct Case {
    uint32_t action;
    uint32_t status;
    uint32_t delayMs;
    uint32_t answer;
  };
  const Case kCases[] = {
      {OTD_RULE_FAIL, 0x00000103u, 0, OTD_STATUS_INVALID_PARAMETER},  // STATUS_PENDING
      {OTD_RULE_FAIL, 0, 0, OTD_STATUS_INVALID_PARAMETER},
      {OTD_RULE_FAIL, 0x40000000u, 0, OTD_STATUS_INVALID_PARAMETER},
      {OTD_RULE_DELAY, 0, OTD_LONGEST_DELAY_MS + 1, OTD_STATUS_INVALID_PARAMETER},
      {OTD_RULE_FAIL, OTD_STATUS_BUFFER_OVERFLOW, 0, OTD_STATUS_SUCCESS},
      {OTD_RULE_FAIL, 0xC0000001u, 0, OTD_STATUS_SUCCESS},
      {OTD_RULE_DELAY, 0, OTD_LONGEST_DELAY_MS, OTD_STATUS_SUCCESS},
  };
  for (const auto& c : kCases) {
    otd_control control{OTD_VERB_ADD_RULE, OTD_SLOT_GET, c.action, c.status, c.delayMs};
    EXPECT_EQ(otd_apply_control(&control), c.answer) << std::hex << c.status << " " << std::dec << c.delayMs;
    // A refused control must leave no rule behind and an accepted one exactly one. That holds only
    // because the rules are cleared at the end of each round.
    EXPECT_EQ(Status().rules, c.answer == OTD_STATUS_SUCCESS ? 1u : 0u) << std::hex << c.status;
    control = {OTD_VERB_CLEAR_RULES, 0, 0, 0, 0};
    otd_apply_control(&control);
  }
}

}  // namespace
