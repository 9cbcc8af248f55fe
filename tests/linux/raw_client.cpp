/*
 * Implements a blocking socket client that sends raw bytes and waits for answers under a deadline,
 * plus helpers that build request frames. A test typically wraps a CommandBuffer in RequestFrame,
 * passes it to Send, then calls Receive or ClosedByPeer. A failed connection leaves the descriptor
 * at -1, which Connected reports, so callers check that first.
 */
#include "raw_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "protocol/transport_frame.h"

namespace linux_test {

RawClient::RawClient(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

RawClient::~RawClient() {
  if (fd_ >= 0) close(fd_);
}

bool RawClient::Send(const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would end
    // the test process.
    const ssize_t n = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::optional<std::vector<uint8_t>> RawClient::Receive(size_t size, std::chrono::milliseconds timeout) {
  std::vector<uint8_t> bytes(size);
  size_t done = 0;
  // One deadline covers the whole answer, so a peer that trickles bytes cannot extend the wait
  // with each piece.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (done < size) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{fd_, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    const ssize_t n = recv(fd_, bytes.data() + done, size - done, 0);
    // Bytes already received are discarded here; callers get a full answer or none.
    if (n <= 0) return std::nullopt;
    done += static_cast<size_t>(n);
  }
  return bytes;
}

bool RawClient::ClosedByPeer(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{fd_, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
    uint8_t scratch[4096];
    const ssize_t n = recv(fd_, scratch, sizeof scratch, 0);
    // Data still arriving is read and thrown away until the end of the stream shows. A reset also
    // counts as closed, as Linux sends one when the peer closes with unread input.
    if (n == 0 || (n < 0 && errno == ECONNRESET)) return true;
    if (n < 0) return false;
  }
}

std::vector<uint8_t> RequestFrame(uint32_t controlCode, const std::vector<uint8_t>& input, uint32_t outputCapacity) {
  const auto header =
      touchpad_protocol::EncodeRequestHeader({controlCode, static_cast<uint32_t>(input.size()), outputCapacity});
  // The header comes first and carries input.size(), so the length it announces matches the bytes
  // that follow.
  std::vector<uint8_t> frame(header.size() + input.size());
  std::copy(header.begin(), header.end(), frame.begin());
  std::copy(input.begin(), input.end(), frame.begin() + static_cast<std::ptrdiff_t>(header.size()));
  return frame;
}

std::vector<uint8_t> CommandBuffer(uint8_t command) {
  std::vector<uint8_t> buffer(124814, 0);
  buffer[0] = 0x07;
  buffer[1] = command;
  return buffer;
}

}  // namespace linux_test
