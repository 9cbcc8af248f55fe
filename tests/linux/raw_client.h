#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace linux_test {

// A plain blocking client of a device socket, for frames the application
// would never send.
class RawClient {
 public:
  explicit RawClient(const std::string& path);
  ~RawClient();
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool Connected() const { return fd_ >= 0; }
  bool Send(const std::vector<uint8_t>& bytes);
  // Exactly `size` bytes, or nothing when the peer closes or time runs out.
  std::optional<std::vector<uint8_t>> Receive(size_t size,
                                              std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Whether the peer closed the connection within the time.
  bool ClosedByPeer(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  int fd_ = -1;
};

// A request frame around `input`.
std::vector<uint8_t> RequestFrame(uint32_t controlCode, const std::vector<uint8_t>& input, uint32_t outputCapacity);
// A 124814-byte buffer holding the header of a command.
std::vector<uint8_t> CommandBuffer(uint8_t command);

}  // namespace linux_test
