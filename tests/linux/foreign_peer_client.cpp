// Sends one read request to a device socket and says what came back:
// "answered" or "refused". Run as another user to see the peer check work.
#include <cstdio>

#include "protocol/transport_frame.h"
#include "raw_client.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  linux_test::RawClient client(argv[1]);
  if (!client.Connected()) {
    std::puts("unreachable");
    return 2;
  }
  client.Send(linux_test::RequestFrame(0x002A001C, linux_test::CommandBuffer(0x39), 124814));
  const bool answered = client.Receive(touchpad_protocol::kAnswerHeaderSize).has_value();
  std::puts(answered ? "answered" : "refused");
  return answered ? 0 : 1;
}
