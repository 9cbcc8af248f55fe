/*
 * Drives the five device requests and the startup sequence against an in-memory touchpad, with a
 * dispatcher that runs steps when told to. With a device id set, calling a request queues its send
 * step; RunPending then runs it and, unless the touchpad holds its answers, the finish step that
 * decodes the answer. Tests look at three places: the requests the touchpad received, the global
 * TouchpadSettings and the calls RecordingPage logged. The fixture resets the global and registers
 * the touchpad before each test.
 */
#include "device/requests.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/touchpad_settings.h"
#include "platform/custom_device.h"
#include "platform/failure.h"
#include "simulated_touchpad/in_memory_device_registry.h"
#include "simulated_touchpad/in_memory_touchpad.h"
#include "testing/headless/manual_dispatcher.h"

namespace OrvaneTouchpad {
namespace {

using platform::simulated::InMemoryDeviceRegistry;
using platform::simulated::InMemoryTouchpad;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr char kDeviceId[] = R"(\\?\HID#VID_1234&PID_5678#{0535cf14-aba0-45a4-8317-e9176e7a4f70})";

// Records the page updates the requests run, with what the state held then.
class RecordingPage : public TouchpadPage {
 public:
  explicit RecordingPage(platform::Dispatcher& dispatcher) : dispatcher_(dispatcher) {}

  platform::Dispatcher& UiDispatcher() override { return dispatcher_; }
  void ShowSettings() override {
    calls.push_back("ShowSettings");
    // Copied at the time of the call, so a test can tell whether the answer was decoded before the
    // page was told.
    shownSettings.push_back(TouchpadSettings.Current);
  }
  void ApplyUIFunctions() override {
    // Logged before the throw, so a failed attempt still shows up in calls.
    calls.push_back("ApplyUIFunctions");
    if (failApplyUIFunctions) platform::ThrowFailure(platform::failure::kGeneric);
  }
  void FeaturesUnknown() override { calls.push_back("FeaturesUnknown"); }
  void ResetBtnControl() override {
    calls.push_back("ResetBtnControl");
    if (onResetBtnControl) onResetBtnControl();
  }
  void DefaultsDecoded() override { calls.push_back("DefaultsDecoded"); }
  uint64_t RequestStarted(TouchpadCommand command) override {
    started.push_back(command);
    // Tickets count from 1: the first request gets 1, the second 2, until a test clears the list.
    return started.size();
  }
  void RequestEnded(uint64_t ticket, TouchpadCommand command, std::optional<int32_t> failure) override {
    ended.push_back({ticket, command, failure, calls.size()});
  }

  struct Ended {
    uint64_t ticket;
    TouchpadCommand command;
    std::optional<int32_t> failure;
    size_t callsBefore;  // page updates that had run when the end was told
  };
  std::vector<std::string> calls;
  std::vector<TouchpadCommand> started;
  std::vector<Ended> ended;
  std::vector<UserData> shownSettings;
  bool failApplyUIFunctions = false;
  std::function<void()> onResetBtnControl;

 private:
  platform::Dispatcher& dispatcher_;
};

using Request = platform::AsyncAction (*)(const std::shared_ptr<TouchpadPage>&);

// Pairs a request function with the command byte expected at offset 1 of its buffer, so one loop
// can cover the five requests; name labels failures.
struct RequestCase {
  const char* name;
  Request request;
  uint8_t command;
};

constexpr RequestCase kRequests[] = {
    {"write", RequestWriteSettings, 0x38},      {"read", RequestReadSettings, 0x39},
    {"command", RequestDeviceCommand, 0x3A},    {"defaults", RequestUIDefaults, 0x3C},
    {"ui functions", RequestUIFunctions, 0x3D},
};

// The four ranges differ, so a swapped pair would show, and the -1 checks that a sign survives the
// trip.
UserData SomeSettings() {
  UserData data;
  data.TPOnOff = true;
  data.Palm_Level = 2;
  data.STV_Level = -1;
  data.SmartArea_Enable = true;
  data.SmartArea_Up_range = 1000;
  data.SmartArea_Down_range = 1100;
  data.SmartArea_Left_range = 1200;
  data.SmartArea_Right_range = 1300;
  data.uBIOS_TP_Status = true;
  return data;
}

// Reads four bytes, lowest first: E8 03 00 00 gives 1000, FF FF FF FF gives -1. Shifting in
// uint32_t keeps the top byte from overflowing a signed int; offset + 4 must not pass the end.
int32_t Int32At(const std::vector<uint8_t>& bytes, size_t offset) {
  uint32_t bits = 0;
  for (size_t i = 0; i < 4; ++i) bits |= uint32_t{bytes[offset + i]} << (8 * i);
  return static_cast<int32_t>(bits);
}

std::vector<uint8_t> Commands(const std::vector<InMemoryTouchpad::Request>& requests) {
  std::vector<uint8_t> commands;
  for (const auto& request : requests) commands.push_back(request.Command());
  return commands;
}

class DeviceRequests : public testing::Test {
 protected:
  // The id set here must match the one registered, or the open fails as it does for a removed
  // touchpad.
  void SetUp() override {
    TouchpadSettings = {};
    TouchpadSettings.DeviceId = kDeviceId;
    TouchpadSettings.DeviceFound = true;
    registry->Add(kDeviceId, touchpad);
    platform::SetCustomDeviceBackend(registry);
  }
  void TearDown() override {
    platform::SetCustomDeviceBackend(nullptr);
    TouchpadSettings = {};
  }

  // Touchpad answers that differ from the all-zero start state everywhere.
  void FillTouchpad() {
    InMemoryTouchpad::Values settings{};
    InMemoryTouchpad::Values defaults{};
    // Settings run 1, 2, 3 and on, defaults -1, -2, -3, so a decoded field shows both its index
    // and which answer it came from: 7 is settings index 6, -9 is defaults index 8.
    for (size_t i = 0; i < settings.size(); ++i) {
      settings[i] = static_cast<int32_t>(i) + 1;
      defaults[i] = -static_cast<int32_t>(i) - 1;
    }
    touchpad->SetSettings(settings);
    touchpad->SetDefaults(defaults);
    touchpad->SetUIFunctions(0x1, 0xFFFFFFFF);
  }

  // Declared first because page is built with a reference to it.
  platform::headless::ManualDispatcher dispatcher;
  std::shared_ptr<RecordingPage> page = std::make_shared<RecordingPage>(dispatcher);
  std::shared_ptr<InMemoryDeviceRegistry> registry = std::make_shared<InMemoryDeviceRegistry>();
  std::shared_ptr<InMemoryTouchpad> touchpad = std::make_shared<InMemoryTouchpad>();
};

TEST_F(DeviceRequests, EachSendsItsHeaderInAFullZeroedBuffer) {
  for (const auto& [name, request, command] : kRequests) {
    touchpad->ClearRequests();
    TouchpadSettings.Current = {};  // a write of all-zero settings carries only its constant
    request(page);
    dispatcher.RunPending();

    const auto requests = touchpad->Requests();
    ASSERT_EQ(requests.size(), 1u) << name;
    const auto& sent = requests[0];
    EXPECT_EQ(sent.controlCode, 0x002A001Cu) << name;
    EXPECT_TRUE(sent.sameBuffer) << name;
    ASSERT_EQ(sent.bytes.size(), 124814u) << name;
    EXPECT_EQ(sent.bytes[0], 0x07) << name;
    EXPECT_EQ(sent.bytes[1], command) << name;
    for (size_t i = 2; i < sent.bytes.size(); ++i) {
      // Just a write has a nonzero byte beyond the two-byte header here: its constant 1, whose low
      // byte sits at offset 6.
      const uint8_t expected = (command == 0x38 && i == 6) ? 1 : 0;
      ASSERT_EQ(sent.bytes[i], expected) << name << " byte " << i;
    }
  }
  for (const auto& open : registry->OpenRequests()) {
    EXPECT_EQ(open.deviceId, kDeviceId);
    EXPECT_EQ(open.access, platform::DeviceAccessMode::ReadWrite);
    EXPECT_EQ(open.sharing, platform::DeviceSharingMode::Shared);
  }
  EXPECT_EQ(touchpad->OpenCount(), std::size(kRequests));
}

TEST_F(DeviceRequests, WriteSendsTheEightFieldsOfCurrent) {
  TouchpadSettings.Current = SomeSettings();
  TouchpadSettings.Current.UserValue8 = 77;  // carried, never sent
  RequestWriteSettings(page);
  dispatcher.RunPending();

  const auto requests = touchpad->Requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& bytes = requests[0].bytes;
  // The values are 32-bit and follow the two-byte header, so number k, counted from 0, starts at 2
  // + 4k: the -1, number 4, is at 18 and the last, number 9, at 38. The eight fields of Current
  // begin at 10.
  EXPECT_THAT((std::vector<int32_t>{Int32At(bytes, 2), Int32At(bytes, 6), Int32At(bytes, 10), Int32At(bytes, 14),
                                    Int32At(bytes, 18), Int32At(bytes, 22), Int32At(bytes, 26), Int32At(bytes, 30),
                                    Int32At(bytes, 34), Int32At(bytes, 38)}),
              ElementsAre(0, 1, 1, 2, -1, 1, 1000, 1100, 1200, 1300));
  // Nothing follows byte 41, which also shows that UserValue8 stays out.
  for (size_t i = 42; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
  // The driver ends up holding what was sent, in its own order.
  EXPECT_EQ(touchpad->Settings()[InMemoryTouchpad::kTPOnOff], 1);
  EXPECT_EQ(touchpad->Settings()[InMemoryTouchpad::kStvLevel], -1);
  EXPECT_EQ(touchpad->Settings()[InMemoryTouchpad::kSmartAreaRight], 1300);
}

TEST_F(DeviceRequests, WriteComparesWithDefaultsOnceSentWithoutWaitingForTheAnswer) {
  // With the answer held back, the comparison seen below can depend on nothing but the send.
  touchpad->HoldAnswers(true);
  RequestWriteSettings(page);
  dispatcher.RunPending();
  EXPECT_THAT(page->calls, ElementsAre("ResetBtnControl"));
  EXPECT_EQ(touchpad->HeldAnswerCount(), 1u);

  touchpad->ReleaseAnswers();
  dispatcher.RunPending();
  EXPECT_THAT(page->calls, ElementsAre("ResetBtnControl"));
}

// The settings are read when a send step runs, not when the request is made. Palm_Level is 1 at
// both calls, 2 at the first send and 3 at the second, so the buffers carry 2 and 3 and the 1 is
// never sent.
TEST_F(DeviceRequests, WriteSendsCurrentAsItIsWhenItsSendStepRuns) {
  TouchpadSettings.Current.Palm_Level = 1;
  RequestWriteSettings(page);
  RequestWriteSettings(page);
  TouchpadSettings.Current.Palm_Level = 2;  // an edit after both started
  ASSERT_TRUE(dispatcher.RunOne());         // the first write's send step
  TouchpadSettings.Current.Palm_Level = 3;
  dispatcher.RunPending();

  const auto requests = touchpad->Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(Int32At(requests[0].bytes, 14), 2);
  EXPECT_EQ(Int32At(requests[1].bytes, 14), 3);
  EXPECT_EQ(touchpad->Settings()[InMemoryTouchpad::kPalmLevel], 3);
  EXPECT_THAT(page->calls, ElementsAre("ResetBtnControl", "ResetBtnControl"));
}

TEST_F(DeviceRequests, AnswersAreDecodedIntoTheStateBeforeThePageIsUpdated) {
  FillTouchpad();
  RequestUIFunctions(page);
  RequestReadSettings(page);
  RequestUIDefaults(page);
  EXPECT_EQ(dispatcher.QueuedCount(), 3u);  // nothing runs inside the start
  EXPECT_THAT(page->calls, IsEmpty());
  dispatcher.RunPending();

  // The page hears in the order the requests were started, as nothing holds the answers back.
  EXPECT_THAT(page->calls, ElementsAre("ApplyUIFunctions", "ShowSettings", "DefaultsDecoded"));
  EXPECT_EQ(TouchpadSettings.TPUISupportFunction, 0x1u);
  EXPECT_EQ(TouchpadSettings.PSUITSupportFunction, 0xFFFFFFFFu);
  // The values give the index in the answer: Palm_Level is settings index 0, the right range 6,
  // UserValue9 9.
  EXPECT_EQ(TouchpadSettings.Current.Palm_Level, 1);
  EXPECT_EQ(TouchpadSettings.Current.SmartArea_Right_range, 7);
  EXPECT_EQ(TouchpadSettings.Current.UserValue9, 10);
  EXPECT_TRUE(TouchpadSettings.Current.TPOnOff);
  EXPECT_EQ(TouchpadSettings.Defaults.Palm_Level, -1);
  EXPECT_EQ(TouchpadSettings.Defaults.UserValue8, -9);
  // The defaults are negative throughout, so a flag is true for a nonzero value, not just for a
  // positive one.
  EXPECT_TRUE(TouchpadSettings.Defaults.UserFlag17);
  ASSERT_EQ(page->shownSettings.size(), 1u);
  EXPECT_EQ(page->shownSettings[0], TouchpadSettings.Current);
}

TEST_F(DeviceRequests, FinishStepsRunInTheOrderTheAnswersArrive) {
  touchpad->HoldAnswers(true);
  RequestReadSettings(page);
  RequestUIDefaults(page);
  dispatcher.RunPending();
  // The defaults were asked for second but are answered first, and so reach the page first.
  touchpad->ReleaseAnswer(InMemoryTouchpad::kGetUIDefaults);
  dispatcher.RunPending();
  touchpad->ReleaseAnswer(InMemoryTouchpad::kGetUserData);
  dispatcher.RunPending();
  EXPECT_THAT(page->calls, ElementsAre("DefaultsDecoded", "ShowSettings"));
}

// Goes through ten cases, two failures for each of the five requests. Settings and defaults on the
// touchpad differ from those in the state, so an answer decoded by mistake or a write that got
// through would show.
TEST_F(DeviceRequests, AFailedOpenOrIOControlLeavesStateAndPageAlone) {
  enum class Failing { Open, IOControl };
  for (Failing failing : {Failing::Open, Failing::IOControl}) {
    for (const auto& [name, request, command] : kRequests) {
      const std::string label = std::string(name) + (failing == Failing::Open ? " / open" : " / I/O control");
      FillTouchpad();
      const InMemoryTouchpad::Values touchpadBefore = touchpad->Settings();
      TouchpadSettings.Current = SomeSettings();
      TouchpadSettings.Defaults = SomeSettings();
      TouchpadSettings.TPUISupportFunction = 0x1;
      const TouchpadState before = TouchpadSettings;
      page->calls.clear();
      // Passing nullopt switches off a failure left from the earlier round, so one kind is active
      // at a time.
      touchpad->FailOpen(failing == Failing::Open ? std::optional(platform::failure::kDeviceNotFound) : std::nullopt);
      touchpad->FailIOControl(failing == Failing::IOControl ? std::optional(platform::failure::FromErrno(5))
                                                            : std::nullopt);

      auto sent = request(page);
      dispatcher.RunPending();

      EXPECT_TRUE(sent.IsCompleted()) << label;
      EXPECT_EQ(TouchpadSettings.Current, before.Current) << label;
      EXPECT_EQ(TouchpadSettings.Defaults, before.Defaults) << label;
      EXPECT_EQ(TouchpadSettings.TPUISupportFunction, before.TPUISupportFunction) << label;
      EXPECT_EQ(TouchpadSettings.PSUITSupportFunction, before.PSUITSupportFunction) << label;
      EXPECT_EQ(touchpad->Settings(), touchpadBefore) << label;
      std::vector<std::string> expected;
      // A write compares once it is out, whatever the driver then says.
      if (failing == Failing::IOControl && command == 0x38) expected.push_back("ResetBtnControl");
      // Without bitmasks the page cannot know reset is supported.
      if (failing == Failing::IOControl && command == 0x3D) expected.push_back("FeaturesUnknown");
      EXPECT_EQ(page->calls, expected) << label;
    }
  }
}

TEST_F(DeviceRequests, UIFunctionsCollapsesResetWhenApplyingTheMasksFails) {
  touchpad->SetUIFunctions(0x1, 0);
  // The masks arrive intact, but the page throws while applying them; the request catches that and
  // falls back to FeaturesUnknown.
  page->failApplyUIFunctions = true;
  RequestUIFunctions(page);
  dispatcher.RunPending();
  EXPECT_THAT(page->calls, ElementsAre("ApplyUIFunctions", "FeaturesUnknown"));
}

TEST_F(DeviceRequests, RemovedTouchpadFailsTheOpenQuietly) {
  registry->Remove(kDeviceId);
  TouchpadSettings.Current.Palm_Level = 4;
  auto sent = RequestWriteSettings(page);
  dispatcher.RunPending();
  EXPECT_TRUE(sent.IsCompleted());
  EXPECT_THAT(page->calls, IsEmpty());
  EXPECT_EQ(TouchpadSettings.Current.Palm_Level, 4);  // the user's edit stays
}

TEST_F(DeviceRequests, EmptyDeviceIdAttemptsNoOpenAndStillCompletes) {
  TouchpadSettings.DeviceId.clear();
  for (const auto& [name, request, command] : kRequests) {
    auto sent = request(page);
    // Checked before the dispatcher runs: there is no send step to wait for.
    EXPECT_TRUE(sent.IsCompleted()) << name;
  }
  // Would run a step queued by mistake, so the empty lists below mean something.
  dispatcher.RunPending();
  EXPECT_THAT(registry->OpenRequests(), IsEmpty());
  EXPECT_THAT(page->calls, IsEmpty());
}

TEST_F(DeviceRequests, HandleCompletesOnceTheSendStepHasRunNotTheAnswer) {
  touchpad->HoldAnswers(true);
  auto sent = RequestReadSettings(page);
  EXPECT_FALSE(sent.IsCompleted());
  dispatcher.RunPending();
  EXPECT_TRUE(sent.IsCompleted());
  EXPECT_EQ(touchpad->HeldAnswerCount(), 1u);
  EXPECT_THAT(page->calls, IsEmpty());
}

TEST_F(DeviceRequests, StartupSendsFunctionsThenSettingsThenDefaultsThenCompares) {
  FillTouchpad();
  touchpad->HoldAnswers(true);
  size_t sentWhenCompared = 0;
  // Counts what had been sent when the comparison ran; three means it came after the defaults
  // request.
  page->onResetBtnControl = [&] { sentWhenCompared = touchpad->Requests().size(); };

  StartStartupRequests(page);
  dispatcher.RunPending();

  EXPECT_THAT(Commands(touchpad->Requests()), ElementsAre(0x3D, 0x39, 0x3C));
  // The comparison waits for the defaults to be sent, not for any answer.
  EXPECT_THAT(page->calls, ElementsAre("ResetBtnControl"));
  EXPECT_EQ(sentWhenCompared, 3u);

  touchpad->ReleaseAnswers();
  dispatcher.RunPending();
  // Once released, the answers are handled in the order they were sent, after the comparison that
  // is already logged.
  EXPECT_THAT(page->calls, ElementsAre("ResetBtnControl", "ApplyUIFunctions", "ShowSettings", "DefaultsDecoded"));
}

TEST_F(DeviceRequests, StartupGoesOnWhenTheSettingsOpenFails) {
  FillTouchpad();
  // Opens are counted from 1 and startup opens for functions first, so number 2 is the settings
  // read.
  touchpad->FailOpenNumber(2);  // the settings read's open

  StartStartupRequests(page);
  dispatcher.RunPending();

  // The failed open is counted too, so three opens go with two requests sent.
  EXPECT_EQ(touchpad->OpenCount(), 3u);
  EXPECT_THAT(Commands(touchpad->Requests()), ElementsAre(0x3D, 0x3C));
  // Unordered, since the test does not fix where the comparison falls among the answers.
  EXPECT_THAT(page->calls, testing::UnorderedElementsAre("ApplyUIFunctions", "DefaultsDecoded", "ResetBtnControl"));
  // No settings answer arrived, so Current keeps its start values while the defaults are decoded.
  EXPECT_EQ(TouchpadSettings.Current, UserData{});
  EXPECT_EQ(TouchpadSettings.Defaults.Palm_Level, -1);
}

// Twenty cases: four outcomes for each of the five requests. One start must lead to one end with
// the same ticket and command, and with the failure code of the step that failed.
TEST_F(DeviceRequests, EveryStartedRequestTellsThePageHowItEnded) {
  enum class Failing { None, Open, IOControl, Removed };
  constexpr int32_t kEIO = platform::failure::FromErrno(5);
  for (Failing failing : {Failing::None, Failing::Open, Failing::IOControl, Failing::Removed}) {
    for (const auto& [name, request, command] : kRequests) {
      const std::string label = std::string(name) + " / " + std::to_string(static_cast<int>(failing));
      FillTouchpad();
      page->calls.clear();
      // Tickets come from the size of this list, so clearing it makes the next ticket 1 again.
      page->started.clear();
      page->ended.clear();
      touchpad->FailOpen(failing == Failing::Open ? std::optional(platform::failure::kAccessDenied) : std::nullopt);
      touchpad->FailIOControl(failing == Failing::IOControl ? std::optional(kEIO) : std::nullopt);
      if (failing == Failing::Removed) registry->Remove(kDeviceId);

      request(page);
      dispatcher.RunPending();

      ASSERT_EQ(page->started.size(), 1u) << label;
      EXPECT_EQ(static_cast<uint8_t>(page->started[0]), command) << label;
      ASSERT_EQ(page->ended.size(), 1u) << label;
      EXPECT_EQ(page->ended[0].ticket, 1u) << label;
      EXPECT_EQ(static_cast<uint8_t>(page->ended[0].command), command) << label;
      const std::optional<int32_t> expected =
          failing == Failing::None        ? std::nullopt
          : failing == Failing::Open      ? std::optional(platform::failure::kAccessDenied)
          : failing == Failing::IOControl ? std::optional(kEIO)
                                          : std::optional(platform::failure::kDeviceNotFound);
      EXPECT_EQ(page->ended[0].failure, expected) << label;
      // Told last: the page update of an answer has run by then.
      EXPECT_EQ(page->ended[0].callsBefore, page->calls.size()) << label;
      // Puts back the touchpad that the Removed outcome takes out, so that the next request finds
      // it.
      registry->Add(kDeviceId, touchpad);
    }
  }
}

TEST_F(DeviceRequests, AnUnansweredRequestNeverEndsAndAnEmptyDeviceIdStartsNone) {
  touchpad->HoldAnswers(true);
  RequestReadSettings(page);
  dispatcher.RunPending();
  EXPECT_EQ(page->started.size(), 1u);
  // The send is done by now, but here the end waits for the answer, and that is still held.
  EXPECT_TRUE(page->ended.empty());

  // Without an id the request stops before RequestStarted, so the count stays at 1.
  TouchpadSettings.DeviceId.clear();
  RequestWriteSettings(page);
  dispatcher.RunPending();
  EXPECT_EQ(page->started.size(), 1u);
}

}  // namespace
}  // namespace OrvaneTouchpad
