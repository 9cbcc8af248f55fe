#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/transfer_format.h"
#include "raw_client.h"
#include "state_check.h"

namespace soak {

// One connection to the touchpad's socket, sending request frames built by
// the application's own transfer format, one request at a time.
class SettingsClient {
 public:
  explicit SettingsClient(const std::string& socketPath) : client_(socketPath) {}
  bool Connected() const { return client_.Connected(); }

  // The answer's status (0 or an errno), or nothing when the connection broke.
  std::optional<uint32_t> Write(const WritableSettings& settings);
  // The emulator's current settings, or nothing without a good answer.
  std::optional<WritableSettings> Read();

 private:
  struct Answer {
    uint32_t status = 0;
    std::vector<uint8_t> output;
  };
  std::optional<Answer> Exchange(OrvaneTouchpad::TouchpadCommand command,
                                 const std::optional<OrvaneTouchpad::UserData>& data);

  linux_test::RawClient client_;
};

}  // namespace soak
