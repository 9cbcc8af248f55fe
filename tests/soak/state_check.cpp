/*
 * Fetches the settings from the state file or from a running emulator, both in the
 * WritableSettings form so that they can be compared directly, and prints them as text.
 */
#include "state_check.h"

#include <sstream>

#include "emulator/state_store.h"
#include "settings_client.h"

namespace soak {

StateOnDisk ReadStateFile(const std::string& path) {
  const touchpad_emulator::StateLoad load = touchpad_emulator::LoadState(path);
  StateOnDisk state;
  state.settings = load.settings;
  state.problem = load.problem;
  // A refused file has no settings but does have a problem text, so it counts as present; only
  // when both are missing is the file taken as absent.
  state.present = load.settings.has_value() || !load.problem.empty();
  return state;
}

WritableSettings WritableOf(const OrvaneTouchpad::UserData& data) {
  return {data.TPOnOff ? 1 : 0,          data.Palm_Level,           data.STV_Level,
          data.SmartArea_Enable ? 1 : 0, data.SmartArea_Up_range,   data.SmartArea_Down_range,
          data.SmartArea_Left_range,     data.SmartArea_Right_range};
}

std::string Describe(const WritableSettings& s) {
  std::ostringstream text;
  text << "{on " << s[0] << ", palm " << s[1] << ", stv " << s[2] << ", sa " << s[3] << ", " << s[4] << "/" << s[5]
       << "/" << s[6] << "/" << s[7] << "}";
  return text.str();
}

std::optional<WritableSettings> ReadThroughSocket(const std::string& socketPath) {
  // The client lives for this one read, and a failed connection needs no check because Read then
  // returns nothing.
  SettingsClient client(socketPath);
  return client.Read();
}

}  // namespace soak
