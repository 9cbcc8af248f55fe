// orvane-touchpadctl, the real executable, against the real emulator.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "emulator/state_file.h"
#include "emulator_process.h"
#include "tool_cases.h"
#include "tool_process.h"

namespace touchpadctl_test {
namespace {

using linux_test::EmulatorProcess;
using linux_test::StatusFigure;
using touchpad_emulator::WritableSettings;
using Json = nlohmann::json;

// Runs the command-line tool as its own process against an emulated touchpad and judges it from
// outside: by exit status, stdout, stderr and what the emulator has stored and counted. A fixture
// test steers the emulator with Control() lines, sends the tool through Run(), then reads the
// effect with Stored() and StatusFigure(). Request counts are compared as differences around a
// run, which shows whether a write was sent. The exit statuses checked are 0 for success, 1 usage,
// 2 no touchpad, 3 refused and 4 timed out.
constexpr const char* kClass = "{0535cf14-aba0-45a4-8317-e9176e7a4f70}";
// The emulator's factory defaults: on, levels 2, SmartArea on, margins 1500.
constexpr WritableSettings kFactory = {1, 2, 2, 1, 1500, 1500, 1500, 1500};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The text with each run of spaces made one, so that rows read the same
// whatever the widths of their columns.
std::string Squeezed(const std::string& text) {
  std::string squeezed;
  for (const char c : text) {
    // A space is kept only when the last character kept is not a space, so "a   b" becomes "a b".
    // Newlines pass unchanged, which lets the tests anchor an expected row between two of them.
    if (c != ' ' || squeezed.empty() || squeezed.back() != ' ') squeezed += c;
  }
  return squeezed;
}

// What the emulator keeps: its factory defaults until something was written.
WritableSettings Stored(const EmulatorProcess& emulator) {
  // No state file means that nothing has been written yet, so a test that expects kFactory also
  // passes when the tool sent no write at all. A test that must prove a write has to move a value
  // away from its default first.
  if (!linux_test::PathExists(emulator.StatePath())) return kFactory;
  const auto parse = touchpad_emulator::ParseStateFile(linux_test::ReadFile(emulator.StatePath()));
  // A file that does not parse gives value-initialised settings instead of kFactory, so a damaged
  // state cannot pass for an untouched touchpad.
  return parse.settings ? *parse.settings : WritableSettings{};
}

class TouchpadctlTest : public testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so every test starts with a fresh emulator in
  // its own folder and can count on factory settings and on counters nobody has moved.
  void SetUp() override { emulator.Start(); }

  // The environment points the tool at this emulator's device directory, which keeps the test from
  // depending on a touchpad of the machine it runs on.
  ToolRun Run(const std::vector<std::string>& arguments) {
    return RunTool(arguments, ToolEnvironment(emulator.DeviceDir()));
  }

  // Declared before the emulator because members are built in order and destroyed in reverse: the
  // emulator takes folder.path when it is constructed, and the folder has to outlive it.
  linux_test::TempFolder folder;
  EmulatorProcess emulator{folder.path};
};

// Two values are moved off their defaults first, so that the Value and Default columns differ and
// a swap of the two would show. The same state is then checked as text and as JSON.
TEST_F(TouchpadctlTest, ShowPrintsTheSettingsBesideTheirDefaults) {
  ASSERT_EQ(Run({"set", "palm-rejection", "5", "smartarea-left", "12.5%"}).exitStatus, 0);
  // Levels are stored one lower than they are typed: 5 on the command line is 4 here. Index 1 is
  // the palm level.
  ASSERT_EQ(Stored(emulator)[1], 4);

  const ToolRun text = Run({"show"});
  EXPECT_EQ(text.exitStatus, 0) << text.err;
  EXPECT_EQ(text.err, "");
  // Most rows begin with the newline that ends the row before, so they match only at the start of
  // a line. The margin 12.5% is expected as 1250, since margins count hundredths of a percent.
  const std::string lines[] = {
      "touchpad0 (" + emulator.SocketPath() + ")\n", "Touchpad on: yes\n", "BIOS allows edits: yes\n",
      "Reset supported: yes\n", "Feature bits: TPUISupportFunction 0x00000001, PSUITSupportFunction 0x00000000\n",
      "\nSetting Driver name Value Default\n", "\ntouchpad TPOnOff on on\n",
      // Levels as the window shows them: the driver's 4 and 2.
      "\npalm-rejection Palm_Level 5 3\n", "\nsensitivity STV_Level 3 3\n", "\nsmartarea SmartArea_Enable on on\n",
      "\nsmartarea-left SmartArea_Left_range 1250 (12.5%) 1500 (15%)\n",
      "\nsmartarea-right SmartArea_Right_range 1500 (15%) 1500 (15%)\n",
      "\nLevels are shown from 1 to 5, as in the window; the driver stores the level "
      "minus 1.\n"};
  for (const std::string& line : lines) {
    EXPECT_TRUE(Contains(Squeezed(text.out), line)) << "missing \"" << line << "\" in\n" << text.out;
  }

  const ToolRun json = Run({"show", "--json"});
  ASSERT_EQ(json.exitStatus, 0) << json.err;
  const Json shown = Json::parse(json.out);
  EXPECT_EQ(shown["device"]["id"], emulator.SocketPath());
  EXPECT_EQ(shown["device"]["name"], "touchpad0");
  EXPECT_EQ(shown["touchpad_on"], true);
  EXPECT_EQ(shown["bios_allows_edits"], true);
  EXPECT_EQ(shown["reset_supported"], true);
  // Whole objects are compared here, so an extra or missing key fails the test as surely as a
  // wrong value does.
  EXPECT_EQ(shown["features"], Json({{"TPUISupportFunction", 1}, {"PSUITSupportFunction", 0}}));
  // A level carries both scales: 5 and 3 as the user sees them, 4 and 2 as the driver stores them.
  // The smartarea object below has no driver_value or driver_default, because its on and off need
  // no second scale.
  EXPECT_EQ(
      shown["settings"]["palm-rejection"],
      Json({{"driver_name", "Palm_Level"}, {"value", 5}, {"default", 3}, {"driver_value", 4}, {"driver_default", 2}}));
  EXPECT_EQ(shown["settings"]["smartarea"],
            Json({{"driver_name", "SmartArea_Enable"}, {"value", true}, {"default", true}}));
  EXPECT_EQ(shown["settings"]["smartarea-left"]["value"], 1250);
  // One entry for each of the eight values of WritableSettings; a setting added there needs its
  // entry in the output and a new count here.
  EXPECT_EQ(shown["settings"].size(), 8u);
}

// A BIOS lock and a touchpad that is switched off are states to report, not failures: show still
// reads the settings and prints both facts.
TEST_F(TouchpadctlTest, ShowTellsTheBiosLockAndTheTouchpadSwitchedOff) {
  emulator.Control("bios lock");
  emulator.Control("touchpad off");
  const Json shown = Json::parse(Run({"show", "--json"}).out);
  EXPECT_EQ(shown["bios_allows_edits"], false);
  EXPECT_EQ(shown["touchpad_on"], false);
  EXPECT_TRUE(Contains(Squeezed(Run({"show"}).out), "BIOS allows edits: no\nReset supported: yes\n"));
}

// The exit status of list says whether the listing worked, not whether the touchpads did. A
// failing or hanging touchpad stays in the list with its error, while show on the same hanging
// touchpad fails.
TEST_F(TouchpadctlTest, ListTellsWhetherEachTouchpadAnswers) {
  const ToolRun answering = Run({"list"});
  EXPECT_EQ(answering.exitStatus, 0) << answering.err;
  EXPECT_EQ(answering.out, "touchpad0\t" + emulator.SocketPath() + "\tanswers\n");

  // Answering is answering the read of the settings that show makes.
  emulator.Control("fail functions EIO");
  // A failing read of the feature bits leaves the line exactly as it was, so list does not make
  // its verdict depend on that request.
  EXPECT_EQ(Run({"list"}).out, answering.out);
  // Each failure rule is cleared before the next is set, so that the result can be laid to one
  // cause.
  emulator.Control("clear");
  emulator.Control("fail get EIO");
  const ToolRun failing = Run({"list", "--json"});
  EXPECT_EQ(failing.exitStatus, 0) << failing.err;
  const Json listed = Json::parse(failing.out);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["name"], "touchpad0");
  EXPECT_EQ(listed[0]["answers"], false);
  EXPECT_TRUE(Contains(listed[0]["error"], "Input/output error")) << listed[0]["error"];

  emulator.Control("clear");
  emulator.Control("hang get");
  // The short timeout bounds how long the tool waits for an emulator that holds back its answer;
  // the number also appears in the message checked below.
  const ToolRun hanging = Run({"list", "--timeout", "1"});
  EXPECT_EQ(hanging.exitStatus, 0) << hanging.err;
  EXPECT_TRUE(Contains(hanging.out,
                       "\tno answer: timed out after 1 s waiting for the touchpad's answer to the read "
                       "of its settings"))
      << hanging.out;
  // The same hang gives 4 here, because show has nothing to print without the settings.
  const ToolRun show = Run({"show", "--timeout", "1"});
  EXPECT_EQ(show.exitStatus, 4) << show.err;
}

TEST_F(TouchpadctlTest, SetOfTwoValuesIsOneWrite) {
  // The counter is read before the run and again after it, and only the difference is checked. The
  // status queries themselves must not count as requests, or the exact figure of 2 below could not
  // hold.
  const long before = StatusFigure(emulator, "requests");
  const ToolRun run = Run({"set", "palm-rejection", "1", "SmartArea_Enable", "off"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, "");
  // One read of the settings the write carries along, and the write.
  EXPECT_EQ(StatusFigure(emulator, "requests") - before, 2);
  // Starting from the factory values shows that the six settings not named are carried along
  // unchanged. Level 1 is stored as 0, and off is stored as 0 at index 3.
  WritableSettings expected = kFactory;
  expected[1] = 0;
  expected[3] = 0;
  EXPECT_EQ(Stored(emulator), expected);
}

// Mixes letter cases, window names, driver names, plain margins and percentages in one command.
// The pairs are not in the stored order, so each must be matched by its name and not by its
// position.
TEST_F(TouchpadctlTest, SetTakesEveryValueFormAndName) {
  ASSERT_EQ(Run({"set", "touchpad", "OFF", "sensitivity", "5", "smartarea-top", "0", "smartarea-bottom", "90%",
                 "SmartArea_Right_range", "8999", "smartarea-left", "0.01%"})
                .exitStatus,
            0);
  // The order is touchpad, palm, sensitivity, SmartArea, then top, bottom, left and right.
  // Sensitivity 5 is stored as 4, 90% as 9000 and 0.01% as 1. Both margin pairs add up to exactly
  // 9000, the largest sum that still leaves a tenth of the pad, so the limit itself is accepted.
  EXPECT_EQ(Stored(emulator), (WritableSettings{0, 2, 4, 1, 0, 9000, 1, 8999}));
}

// Every one exits with a usage error before anything is written.
TEST_F(TouchpadctlTest, BadNamesAndValuesWriteNothing) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  // Covers names, counts, ranges, number forms and options. Palm_Level and palm-rejection are two
  // names of one setting, hence "given twice". Where a good pair stands before a bad one, the good
  // one must not be written either. For the margins 7501 + 1500 = 9001 is one over the limit, and
  // 50% + 45% leaves only 5% of the pad.
  const Case cases[] = {
      {{"set"}, "at least one NAME VALUE pair"},
      {{"set", "palm"}, "unknown setting \"palm\""},
      {{"set", "palm-rejection"}, "no value given for palm-rejection"},
      {{"set", "palm-rejection", "6"}, "palm-rejection takes a level from 1 to 5, not \"6\""},
      {{"set", "palm-rejection", "0"}, "palm-rejection takes a level from 1 to 5, not \"0\""},
      {{"set", "sensitivity", "-1"}, "sensitivity takes a level from 1 to 5, not \"-1\""},
      {{"set", "sensitivity", "1.5"}, "not \"1.5\""},
      {{"set", "Palm_Level", "2", "palm-rejection", "3"}, "palm-rejection is given twice"},
      {{"set", "smartarea", "maybe"}, "smartarea takes on or off"},
      {{"set", "smartarea-top", "9001"}, "a margin from 0 to 9000"},
      {{"set", "smartarea-top", "90.5%"}, "not \"90.5%\""},
      {{"set", "smartarea-top", "1.234%"}, "not \"1.234%\""},
      {{"set", "smartarea-top", "15 %"}, "not \"15 %\""},
      {{"set", "palm-rejection", "1", "sensitivity", "9"}, "sensitivity takes a level"},
      // Checked against the margin the touchpad holds (1500).
      {{"set", "smartarea-left", "7501"}, "smartarea-left 7501 and smartarea-right 1500 leave the SmartArea"},
      {{"set", "smartarea-top", "50%", "smartarea-bottom", "45%"}, "less than a tenth of the pad"},
      {{"set", "palm-rejection", "1", "--bogus"}, "unknown option --bogus"},
      {{"set", "palm-rejection", "1", "--bogus=1"}, "unknown option --bogus"},
      {{"apply", "/nonexistent/saved.json"}, "cannot read /nonexistent/saved.json"},
      {{"show", "palm-rejection"}, "show takes no arguments"},
      {{"show", "--timeout", "0"}, "--timeout takes a number of seconds above 0"},
      {{"show", "--timeout", "soon"}, "at most 86400, not \"soon\""},
      {{"frobnicate"}, "unknown command \"frobnicate\""},
  };
  // The cases share one emulator, which works because none of them may change it; the check
  // against kFactory after each run names the case that first breaks this.
  for (const Case& c : cases) {
    // Taken anew for every case, since a margin check may have added a read in the case before.
    const long before = StatusFigure(emulator, "requests");
    const ToolRun run = Run(c.arguments);
    const std::string what = testing::PrintToString(c.arguments);
    EXPECT_EQ(run.exitStatus, 1) << what << ": " << run.err;
    EXPECT_TRUE(Contains(run.err, c.message)) << what << ": " << run.err;
    EXPECT_EQ(run.out, "") << what;
    // At most the read that the margins are checked against.
    EXPECT_LE(StatusFigure(emulator, "requests") - before, 1) << what;
    EXPECT_EQ(Stored(emulator), kFactory) << what;
  }
}

// The lock covers both ways of changing settings, set and reset, which exit with 3. The device
// command changes no setting and must still reach the touchpad.
TEST_F(TouchpadctlTest, BiosLockRefusesWritesButNotTheDeviceCommand) {
  emulator.Control("bios lock");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"set", "palm-rejection", "1"}, std::vector<std::string>{"reset"}}) {
    const ToolRun refused = Run(arguments);
    EXPECT_EQ(refused.exitStatus, 3) << refused.err;
    EXPECT_TRUE(Contains(refused.err, "the BIOS forbids changes")) << refused.err;
  }
  EXPECT_EQ(Stored(emulator), kFactory);

  const ToolRun command = Run({"command"});
  EXPECT_EQ(command.exitStatus, 0) << command.err;
  // The absolute count can be compared here because the emulator is new for this test and one
  // command was sent.
  EXPECT_EQ(StatusFigure(emulator, "device commands"), 1);
}

// Makes one kind of request fail at a time and checks that the message names that request together
// with the system's text for the error code, for example EACCES as "Permission denied".
TEST_F(TouchpadctlTest, RefusedAndFailingRequestsExitWithTheirError) {
  struct Case {
    const char* rule;
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {"fail set EACCES", {"set", "palm-rejection", "1"}, "refused the write of its settings: Permission denied"},
      {"fail get EIO", {"show"}, "refused the read of its settings: Input/output error"},
      {"fail defaults ENODEV", {"reset"}, "refused the read of its factory defaults: No such device"},
      {"fail device EIO", {"command"}, "refused the device command: Input/output error"},
      {"fail-open on", {"show"}, "cannot open the touchpad touchpad0"},
  };
  for (const Case& c : cases) {
    // The refusal to open has a switch of its own, so both commands are needed to bring the
    // emulator back before the next rule.
    emulator.Control("clear");
    emulator.Control("fail-open off");
    // The emulator's reply is checked so that a misspelled rule stops the test here, instead of
    // showing up as a tool that unexpectedly succeeds.
    ASSERT_TRUE(emulator.Control(c.rule).starts_with("ok")) << c.rule;
    const ToolRun run = Run(c.arguments);
    // A refused open is a touchpad that is not there to talk to.
    const int expected = std::string(c.rule) == "fail-open on" ? 2 : 3;
    EXPECT_EQ(run.exitStatus, expected) << c.rule << ": " << run.err;
    EXPECT_TRUE(Contains(run.err, c.message)) << c.rule << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.rule;
  }
  EXPECT_EQ(Stored(emulator), kFactory);
}

// The bound also covers listing the touchpads and the open, which a slow
// machine (or a sanitizer) may stretch: a second leaves room for both.
TEST_F(TouchpadctlTest, HangingTouchpadTimesOut) {
  emulator.Control("hang any");
  for (const char* command : {"show", "set", "reset", "command", "list"}) {
    std::vector<std::string> arguments = {command, "--timeout", "1"};
    // Without a pair, set would end as a usage error with 1 before it talked to the touchpad, and
    // the timeout would go untested.
    if (std::string(command) == "set") arguments.insert(arguments.end(), {"palm-rejection", "1"});
    const ToolRun run = Run(arguments);
    // list reports a touchpad that does not answer, and succeeds.
    EXPECT_EQ(run.exitStatus, std::string(command) == "list" ? 0 : 4) << command << ": " << run.err;
    // Both streams are searched because list puts the timeout into its normal output, while the
    // other commands report it as an error.
    EXPECT_TRUE(Contains(run.err + run.out, "timed out after 1 s waiting for the touchpad's answer"))
        << command << ": " << run.err;
  }
}

TEST_F(TouchpadctlTest, ResetRestoresTheDefaultsWhereSupported) {
  // Two settings are moved off their defaults, so that the comparison after the reset proves that
  // something was restored.
  ASSERT_EQ(Run({"set", "palm-rejection", "4", "smartarea", "off"}).exitStatus, 0);
  const ToolRun reset = Run({"reset"});
  EXPECT_EQ(reset.exitStatus, 0) << reset.err;
  EXPECT_EQ(Stored(emulator), kFactory);
}

// Stands outside the fixture because its emulator has to start with another option. The tool must
// learn from the feature bits that a reset is not offered, and stop before it reads the defaults
// or writes.
TEST(TouchpadctlResetTest, RefusedWithoutTheFeatureBit) {
  linux_test::TempFolder folder;
  EmulatorProcess emulator{folder.path, {"--no-reset"}};
  emulator.Start();
  const auto environment = ToolEnvironment(emulator.DeviceDir());
  // A changed level makes an unwanted reset visible: the stored 4 at the end would otherwise have
  // gone back to 2.
  ASSERT_EQ(RunTool({"set", "palm-rejection", "5"}, environment).exitStatus, 0);
  const long before = StatusFigure(emulator, "requests");
  const ToolRun reset = RunTool({"reset"}, environment);
  EXPECT_EQ(reset.exitStatus, 3);
  EXPECT_TRUE(Contains(reset.err, "does not support a reset")) << reset.err;
  EXPECT_EQ(StatusFigure(emulator, "requests") - before, 1);  // the feature bits only
  EXPECT_EQ(Stored(emulator)[1], 4);
}

// list succeeds with an empty list; a command that needs a touchpad exits
// with 2. Both say where they looked and why a touchpad may be missing.
TEST(TouchpadctlNoTouchpadTest, ListIsEmptyAndEveryDeviceCommandExitsWithTwo) {
  linux_test::TempFolder folder;
  // The test never creates this folder, so a missing device directory has to be treated as no
  // touchpad and not as an error of its own kind.
  const std::string deviceDir = folder.path + "/devices";
  const auto environment = ToolEnvironment(deviceDir);
  const std::string hint = "orvane-touchpadctl: no touchpad found in " + deviceDir +
                           ": the touchpad's driver is not running, or, without the driver, the emulator "
                           "(orvane-touchpad-emulator) is not running\n";
  // Built from the stderr text so that the two cannot drift apart. The prefix "orvane-touchpadctl:
  // " is 20 characters long, and taking size - 21 of them also drops the final newline. The output
  // is compared byte for byte, so the indent of 2 and the closing newline are part of what the
  // tool promises.
  const std::string hintJson =
      Json({{"error", {{"cause", "no_touchpad"}, {"exit_status", 2}, {"message", hint.substr(20, hint.size() - 21)}}}})
          .dump(2) +
      "\n";
  struct Case {
    std::vector<std::string> arguments;
    int exitStatus;
    std::string out;
  };
  // The empty argument list behaves as show does and needs a touchpad. Only list succeeds, with no
  // output as text and an empty array as JSON.
  const Case cases[] = {
      {{"list"}, 0, ""},
      {{"list", "--json"}, 0, "[]\n"},
      {{"show"}, 2, ""},
      {{}, 2, ""},
      {{"show", "--json"}, 2, hintJson},
      {{"set", "palm-rejection", "1"}, 2, ""},
      {{"set", "palm-rejection", "1", "--json"}, 2, hintJson},
      {{"reset"}, 2, ""},
      {{"command"}, 2, ""},
      {{"command", "--json"}, 2, hintJson},
  };
  for (const Case& c : cases) {
    const std::string what = testing::PrintToString(c.arguments);
    const ToolRun run = RunTool(c.arguments, environment);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << what << ": " << run.err;
    // The hint goes to stderr even when list succeeds, so a script can read stdout alone and still
    // get a well-formed empty list.
    EXPECT_EQ(run.err, hint) << what;
    EXPECT_EQ(run.out, c.out) << what;
  }
  // Values are checked before the touchpad is looked for.
  EXPECT_EQ(RunTool({"set", "palm-rejection", "7"}, environment).exitStatus, 1);

  // No folder to look in at all.
  const auto nowhere = ToolEnvironment("", {{"ORVANE_TOUCHPAD_DEVICE_DIR", ""}, {"XDG_RUNTIME_DIR", ""}});
  const ToolRun show = RunTool({"show"}, nowhere);
  EXPECT_EQ(show.exitStatus, 2);
  EXPECT_TRUE(Contains(show.err, "neither ORVANE_TOUCHPAD_DEVICE_DIR nor XDG_RUNTIME_DIR is set")) << show.err;
  const ToolRun list = RunTool({"list", "--json"}, nowhere);
  EXPECT_EQ(list.exitStatus, 0) << list.err;
  EXPECT_EQ(list.out, "[]\n");
  // Both commands must explain the missing folder in the same words, though one succeeds and the
  // other fails.
  EXPECT_EQ(list.err, show.err);
}

// A second emulator of its own, its socket linked into the first one's
// device directory under another interface name: the tool sees two touchpads.
// The record the Windows tool must give too, against the test driver under
// Wine (touchpadctl_driver_cases): the same exit statuses and JSON.
TEST_F(TouchpadctlTest, TheCaseTableGivesTheRecordBothSystemsShare) {
  // The table drives this test through two callbacks, one that runs the tool and one that steers
  // the emulator. It is also given the socket path, which is different in each run because the
  // folder is temporary.
  const std::string record = tool_cases::RunAll(
      [&](const std::vector<std::string>& arguments) {
        const ToolRun run = Run(arguments);
        // Only the exit status and stdout enter the record; stderr is left out and is covered by
        // the other tests.
        return tool_cases::Outcome{run.exitStatus, run.out};
      },
      [&](const std::string& line) { emulator.Control(line); }, emulator.SocketPath());
  // For a change of the table: the record to review and take.
  std::ofstream(ORVANE_TOOL_CASES_ACTUAL) << record;
  EXPECT_EQ(record, linux_test::ReadFile(ORVANE_TOOL_CASES_EXPECTED)) << "the record is in " ORVANE_TOOL_CASES_ACTUAL;
}

TEST_F(TouchpadctlTest, TwoTouchpadsArePickedByDevice) {
  linux_test::TempFolder otherFolder;
  // The second touchpad is started switched off, which gives show a value by which to tell it from
  // the first.
  EmulatorProcess other{otherFolder.path, {"--touchpad-off"}};
  other.Start();
  // The file name is built from the interface name, a dash, the class and ".sock"; the tool then
  // shows the part before that dash, touchpad1, as the name.
  const std::string secondId = emulator.DeviceDir() + "/touchpad1-" + kClass + ".sock";
  // A hard link gives the same socket a second name, so a connection through either path reaches
  // the second emulator. The socket must exist already, hence the Start() before, and both folders
  // must lie on one file system.
  ASSERT_EQ(link(other.SocketPath().c_str(), secondId.c_str()), 0);

  const ToolRun list = Run({"list"});
  EXPECT_EQ(list.exitStatus, 0);
  EXPECT_TRUE(Contains(list.out, "touchpad0\t" + emulator.SocketPath() + "\tanswers\n")) << list.out;
  EXPECT_TRUE(Contains(list.out, "touchpad1\t" + secondId + "\tanswers\n")) << list.out;

  // With two touchpads the tool must not choose by itself. That counts as a usage error, 1,
  // because the user can mend it with an option.
  const ToolRun unnamed = Run({"show"});
  EXPECT_EQ(unnamed.exitStatus, 1);
  EXPECT_TRUE(Contains(unnamed.err, "several touchpads found: choose one with --device")) << unnamed.err;

  // A device may be given by its name or by its id, as a separate word or after an equals sign,
  // and before or after the command. The two lines cover these forms between them.
  EXPECT_EQ(Json::parse(Run({"show", "--json", "--device", "touchpad1"}).out)["touchpad_on"], false);
  EXPECT_EQ(Json::parse(Run({"--device=" + emulator.SocketPath(), "show", "--json"}).out)["touchpad_on"], true);

  ASSERT_EQ(Run({"set", "--device", "touchpad1", "sensitivity", "1"}).exitStatus, 0);
  // Level 1 is stored as 0 on the chosen touchpad, and the check of the first one shows that the
  // write went nowhere else.
  EXPECT_EQ(Stored(other)[2], 0);
  EXPECT_EQ(Stored(emulator), kFactory);

  const ToolRun unknown = Run({"show", "--device", "touchpad7"});
  EXPECT_EQ(unknown.exitStatus, 2);
  EXPECT_TRUE(Contains(unknown.err, "no touchpad \"touchpad7\" found")) << unknown.err;
}

TEST_F(TouchpadctlTest, WatchPrintsArrivalsAndDepartures) {
  for (const bool json : {false, true}) {
    std::vector<std::string> arguments = {"watch"};
    if (json) arguments.push_back("--json");
    RunningTool watch(arguments, ToolEnvironment(emulator.DeviceDir()));
    const std::string id = emulator.SocketPath();
    // In JSON mode an event is one compact object on one line. The strings can be compared
    // directly because this JSON type keeps its keys sorted, so the order given here does not
    // matter.
    const auto expected = [&](const std::string& event) {
      return json ? Json({{"event", event}, {"id", id}, {"name", "touchpad0"}}).dump() : event + "\ttouchpad0\t" + id;
    };
    EXPECT_EQ(watch.NextLine(), expected("added"));
    // Each event is read before the next change is made, so arrival and departure cannot merge or
    // change places. The replug also leaves the touchpad present for the second round.
    emulator.Control("unplug");
    EXPECT_EQ(watch.NextLine(), expected("removed"));
    emulator.Control("replug");
    EXPECT_EQ(watch.NextLine(), expected("added"));
    // Interrupting is the normal way to end a watch, so it must give 0 and not the death of the
    // process by a signal.
    watch.Signal(SIGINT);
    EXPECT_EQ(watch.Wait(), 0);
  }
}

// For watch the timeout is how long it runs, not a limit on an answer, so reaching it is success,
// 0, and not the 4 of the other commands.
TEST_F(TouchpadctlTest, WatchEndsWhenItsTimeoutHasPassed) {
  RunningTool watch({"watch", "--timeout", "1"}, ToolEnvironment(emulator.DeviceDir()));
  EXPECT_EQ(watch.NextLine(), "added\ttouchpad0\t" + emulator.SocketPath());
  EXPECT_EQ(watch.Wait(), 0);
}

// Every command takes --json; a failure is then an object on stdout too,
// its cause and exit status for the script to read.
TEST_F(TouchpadctlTest, JsonWorksOnEveryCommandAndForEveryFailure) {
  struct Case {
    std::vector<std::string> arguments;
    int exitStatus;
    const char* key;  // the key the object has on stdout: "error" for a failure
    const char* cause;
  };
  // The successful cases come first and build on one another: set changes a level and reset then
  // has something to report. The bare --json stands for show, so its object has the settings too.
  const Case cases[] = {
      {{"show", "--json"}, 0, "settings", nullptr},
      {{"--json"}, 0, "settings", nullptr},
      {{"set", "palm-rejection", "2", "--json"}, 0, "changes", nullptr},
      {{"reset", "--json"}, 0, "changes", nullptr},
      {{"command", "--json"}, 0, "command", nullptr},
      {{"set", "palm-rejection", "9", "--json"}, 1, "error", "usage"},
      {{"--json", "frobnicate"}, 1, "error", "usage"},
      {{"show", "--json", "--timeout", "soon"}, 1, "error", "usage"},
      {{"show", "--json", "--device", "touchpad7"}, 2, "error", "no_touchpad"},
  };
  for (const Case& c : cases) {
    const std::string what = testing::PrintToString(c.arguments);
    const ToolRun run = Run(c.arguments);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << what << ": " << run.err;
    // With exceptions turned off, malformed output gives a discarded value that is not an object,
    // so the next check fails with the output in its message instead of the parser throwing.
    const Json printed = Json::parse(run.out, nullptr, false);
    ASSERT_TRUE(printed.is_object()) << what << ": " << run.out;
    EXPECT_TRUE(printed.contains(c.key)) << what << ": " << run.out;
    if (c.cause) {
      EXPECT_EQ(printed["error"]["cause"], c.cause) << what;
      EXPECT_EQ(printed["error"]["exit_status"], c.exitStatus) << what;
      // The same message as on stderr, for people.
      EXPECT_EQ("orvane-touchpadctl: " + printed["error"]["message"].get<std::string>() + "\n", run.err) << what;
    }
  }
  emulator.Control("bios lock");
  const Json locked = Json::parse(Run({"set", "sensitivity", "1", "--json"}).out);
  EXPECT_EQ(locked["error"]["cause"], "refused");
  EXPECT_EQ(locked["error"]["exit_status"], 3);
  // The lock is lifted and the hang set before the last run, so that the two causes, refused with
  // 3 and timed_out with 4, are each seen alone.
  emulator.Control("bios unlock");
  emulator.Control("hang any");
  const Json hung = Json::parse(Run({"show", "--json", "--timeout", "1"}).out);
  EXPECT_EQ(hung["error"]["cause"], "timed_out");
  EXPECT_EQ(hung["error"]["exit_status"], 4);
}

// Window names and driver names are both matched without regard to case. The margin of 10% lands
// as 1000 at index 4, the top.
TEST_F(TouchpadctlTest, NamesAreTakenInAnyCaseAsValuesAre) {
  const ToolRun run = Run({"set", "PALM-REJECTION", "1", "smartarea_enable", "OFF", "SmartArea-Top", "10%"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  WritableSettings expected = kFactory;
  expected[1] = 0;
  expected[3] = 0;
  expected[4] = 1000;
  EXPECT_EQ(Stored(emulator), expected);
}

// As other system tools: the state when nothing is asked.
TEST_F(TouchpadctlTest, WithoutACommandItShowsTheState) {
  const ToolRun bare = Run({});
  EXPECT_EQ(bare.exitStatus, 0) << bare.err;
  // The reference is a second run against the same unchanged emulator, so this test needs no edit
  // when the layout of show changes.
  EXPECT_EQ(bare.out, Run({"show"}).out);
  EXPECT_EQ(Run({"--json"}).out, Run({"show", "--json"}).out);
}

TEST_F(TouchpadctlTest, WritesSayWhatTheyDidWhenAsked) {
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
  };
  // The order matters, because each line names the value the case before left behind: 1, then 2,
  // then the default 3. The second reset therefore finds nothing to change. The first case shows
  // that a write stays silent unless asked.
  const Case cases[] = {
      {{"set", "palm-rejection", "1"}, ""},
      {{"set", "palm-rejection", "2", "sensitivity", "3", "--verbose"},
       "touchpad0: palm-rejection changed from 1 to 2\ntouchpad0: sensitivity stays 3\n"},
      {{"-v", "reset"}, "touchpad0: palm-rejection changed from 2 to 3\n"},
      {{"reset", "--verbose"}, "touchpad0: every setting already held the value written\n"},
      {{"command", "--verbose"}, "touchpad0: the device command was sent\n"},
  };
  for (const Case& c : cases) {
    const ToolRun run = Run(c.arguments);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, c.out) << testing::PrintToString(c.arguments);
  }
  const Json json = Json::parse(Run({"set", "smartarea-left", "10%", "--json"}).out);
  EXPECT_EQ(json["device"]["name"], "touchpad0");
  EXPECT_EQ(json["command"], "set");
  // Margins are reported in stored units, so 10% reads as 1000. The whole array is compared, so a
  // setting that was not named must not appear in it.
  EXPECT_EQ(json["changes"], Json::parse(R"([{"setting": "smartarea-left", "driver_name": "SmartArea_Left_range",
                                               "previous": 1500, "value": 1000}])"));
}

// What show --json printed goes back in one write, checked whole first.
TEST_F(TouchpadctlTest, ApplyRestoresWhatShowSaved) {
  // A level, a switch and a margin are changed, so that each kind of value has to survive the way
  // through JSON and back.
  ASSERT_EQ(Run({"set", "palm-rejection", "5", "smartarea", "off", "smartarea-right", "20%"}).exitStatus, 0);
  const WritableSettings saved = Stored(emulator);
  const std::string file = folder.path + "/saved.json";
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before apply reads it.
  std::ofstream(file) << Run({"show", "--json"}).out;
  // Without this reset the settings would already equal the saved ones, and an apply that did
  // nothing would pass.
  ASSERT_EQ(Run({"reset"}).exitStatus, 0);
  ASSERT_EQ(Stored(emulator), kFactory);

  const long before = StatusFigure(emulator, "requests");
  const ToolRun apply = Run({"apply", file});
  EXPECT_EQ(apply.exitStatus, 0) << apply.err;
  EXPECT_EQ(apply.out, "");
  EXPECT_EQ(Stored(emulator), saved);
  // The read the write carries the settings along with, and one write.
  EXPECT_EQ(StatusFigure(emulator, "requests") - before, 2);

  // A part of the settings: the others stay as held.
  const std::string part = folder.path + "/part.json";
  // A value may stand bare or inside an object with "value", and a key may be a window name or a
  // driver name. This makes a handwritten file as good as a saved one.
  std::ofstream(part) << R"({"settings": {"sensitivity": {"value": 1}, "SmartArea_Enable": true}})";
  const ToolRun partial = Run({"apply", part, "--verbose"});
  EXPECT_EQ(partial.exitStatus, 0) << partial.err;
  EXPECT_EQ(partial.out, "touchpad0: sensitivity changed from 3 to 1\ntouchpad0: smartarea changed from off to on\n");
  // Built on the saved settings and not on the defaults, which proves that palm level 5 and the
  // 20% margin stay while only indexes 2 and 3 change.
  WritableSettings expected = saved;
  expected[2] = 0;
  expected[3] = 1;
  EXPECT_EQ(Stored(emulator), expected);
}

TEST_F(TouchpadctlTest, ApplyOfAFileWithOneBadValueWritesNothing) {
  struct Case {
    const char* text;
    const char* message;
  };
  // In each of the first three files a good value stands beside what is wrong, so a tool that
  // wrote as it read would be caught. The margins 5000 + 4500 = 9500 leave 500 of 10000, less than
  // the tenth required. The last text lacks its closing brace.
  const Case cases[] = {
      {R"({"settings": {"palm-rejection": {"value": 2}, "sensitivity": {"value": 7}}})",
       "sensitivity takes a level from 1 to 5, not \"7\""},
      {R"({"settings": {"touchpad": false, "smartarea-top": 5000, "smartarea-bottom": 4500}})",
       "less than a tenth of the pad"},
      {R"({"settings": {"touchpad": false, "wheel": 1}})", "unknown setting \"wheel\""},
      {R"({"settings": {"touchpad": false})", "is not JSON"},
  };
  const std::string file = folder.path + "/bad.json";
  for (const Case& c : cases) {
    // Opening the stream empties the file, so no text of the case before is left behind.
    std::ofstream(file) << c.text;
    const long before = StatusFigure(emulator, "requests");
    const ToolRun run = Run({"apply", file});
    EXPECT_EQ(run.exitStatus, 1) << c.text;
    EXPECT_TRUE(Contains(run.err, c.message)) << c.text << ": " << run.err;
    // At most the read that the margins are checked against.
    EXPECT_LE(StatusFigure(emulator, "requests") - before, 1) << c.text;
    EXPECT_EQ(Stored(emulator), kFactory) << c.text;
  }
}

// The driver tells of no change: watch reads each touchpad and reports one
// made by another program, here a second tool process.
TEST_F(TouchpadctlTest, WatchReportsASettingAnotherProcessChanged) {
  for (const bool json : {false, true}) {
    std::vector<std::string> arguments = {"watch"};
    if (json) arguments.push_back("--json");
    const long before = StatusFigure(emulator, "requests");
    RunningTool watch(arguments, ToolEnvironment(emulator.DeviceDir()));
    ASSERT_TRUE(watch.NextLine().has_value());  // added
    // Its first read is what later ones are compared with.
    ASSERT_TRUE(linux_test::WaitFor([&] { return StatusFigure(emulator, "requests") > before; }));
    // The two rounds share one emulator and need different levels, since setting the same one
    // again would be no change. The text round goes from 3 to 2, and the JSON round from 2 to 4,
    // which is why "previous" is 2.
    const int level = json ? 4 : 2;
    ASSERT_EQ(Run({"set", "palm-rejection", std::to_string(level)}).exitStatus, 0);
    const auto line = watch.NextLine();
    ASSERT_TRUE(line.has_value());
    if (json) {
      EXPECT_EQ(Json::parse(*line), Json({{"event", "changed"},
                                          {"id", emulator.SocketPath()},
                                          {"name", "touchpad0"},
                                          {"setting", "palm-rejection"},
                                          {"value", 4},
                                          {"previous", 2}}));
    } else {
      EXPECT_EQ(*line, "changed\ttouchpad0\t" + emulator.SocketPath() + "\tpalm-rejection\t2");
    }
    watch.Signal(SIGINT);
    EXPECT_EQ(watch.Wait(), 0);
  }
}

// Help must work without a touchpad: the device directory is an empty folder, and stderr has to
// stay empty too, so the tool may not complain about it.
TEST(TouchpadctlHelpTest, EveryCommandHasItsHelp) {
  linux_test::TempFolder folder;
  const auto environment = ToolEnvironment(folder.path);
  for (const char* command : {"list", "show", "set", "apply", "reset", "command", "watch"}) {
    // "show --help" and "help show" are two ways to the same text, so both are held to the same
    // checks.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{command, "--help"}, std::vector<std::string>{"help", command}}) {
      const ToolRun help = RunTool(arguments, environment);
      const std::string what = testing::PrintToString(arguments);
      EXPECT_EQ(help.exitStatus, 0) << what;
      EXPECT_EQ(help.err, "") << what;
      EXPECT_TRUE(Contains(help.out, std::string("orvane-touchpadctl [OPTION…] ") + command)) << help.out;
      EXPECT_TRUE(Contains(help.out, "--timeout")) << what;
    }
  }
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--help"}, {"help"}}) {
    const ToolRun tool = RunTool(arguments, environment);
    EXPECT_EQ(tool.exitStatus, 0);
    EXPECT_TRUE(Contains(tool.out, "Exit status: 0 success, 1 usage, 2 no touchpad")) << tool.out;
    EXPECT_TRUE(Contains(tool.out, "Examples:\n  orvane-touchpadctl list --json\n")) << tool.out;
  }
  EXPECT_TRUE(Contains(RunTool({"set", "-h"}, environment).out, "NAME VALUE…"));

  const ToolRun unknown = RunTool({"help", "launch"}, environment);
  // Asking for help on a command that does not exist is a usage error, even though help itself
  // succeeds.
  EXPECT_EQ(unknown.exitStatus, 1);
  EXPECT_TRUE(Contains(unknown.err, "unknown command \"launch\"")) << unknown.err;
}

TEST(TouchpadctlHelpTest, VersionIsTheToolsNameAndVersion) {
  linux_test::TempFolder folder;
  const ToolRun version = RunTool({"--version"}, ToolEnvironment(folder.path));
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.err, "");
  EXPECT_TRUE(version.out.starts_with("orvane-touchpadctl ")) << version.out;
  EXPECT_TRUE(version.out.ends_with("\n")) << version.out;
  // The first newline is also the last character, so the version is exactly one line that a script
  // can take whole.
  EXPECT_EQ(version.out.find('\n'), version.out.size() - 1) << version.out;
}

TEST(TouchpadctlTranslationTest, MessagesAndHelpFollowTheUsersLanguage) {
  linux_test::TempFolder folder;
  // The language is set through the environment of the tool's process only, so the test's own
  // locale is left alone.
  const auto hebrew = ToolEnvironment(folder.path, {{"LC_ALL", "he_IL.UTF-8"}});
  const ToolRun run = RunTool({"show"}, hebrew);
  EXPECT_EQ(run.exitStatus, 2);
  // The tool's name and the folder stay as they are inside the translated sentence, and the exit
  // status does not depend on the language.
  EXPECT_TRUE(run.err.starts_with("orvane-touchpadctl: לא נמצא משטח מגע ב־" + folder.path + ":")) << run.err;

  // Every heading of the help, not only the tool's own texts.
  const ToolRun help = RunTool({"help", "set"}, hebrew);
  EXPECT_EQ(help.exitStatus, 0);
  // Checking that the English is gone catches a heading left untranslated, which a search for the
  // Hebrew words alone would miss.
  for (const char* english : {"Usage:", "Options:", "Examples:", "Show this help", "Changes settings"}) {
    EXPECT_FALSE(Contains(help.out, english)) << english << " in\n" << help.out;
  }
  EXPECT_TRUE(Contains(help.out, "שימוש:")) << help.out;
  EXPECT_TRUE(Contains(help.out, "אפשרויות:")) << help.out;
}

}  // namespace
}  // namespace touchpadctl_test
