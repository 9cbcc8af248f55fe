#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tool_cases {

// One run of the tool after the controls given to the touchpad (the
// emulator's control language, which the test driver speaks too). The
// cases run in order against one touchpad, each on what the one before left.
struct Case {
  std::string name;
  std::vector<std::string> controls;
  std::vector<std::string> arguments;  // after the program name
};
const std::vector<Case>& Cases();

struct Outcome {
  int exitStatus = -1;
  std::string out;  // stdout, newlines without carriage returns
};

// Runs every case and gives the record both systems' tools must give: per
// case the exit status and stdout, the touchpad's identifier written
// <id>, and in JSON the messages written <text> (the system's words for a
// failure differ). `touchpadId` is the identifier the system gives the
// one touchpad.
std::string RunAll(const std::function<Outcome(const std::vector<std::string>& arguments)>& run,
                   const std::function<void(const std::string& line)>& control, const std::string& touchpadId);

}  // namespace tool_cases
