/*
 * Feeds hand-built inotify records to ParseInotifyEvents and checks the directory changes that
 * come out. Append lays records end to end in a byte buffer, as one read from the kernel would
 * return them. The tests cover the mapping from masks to kinds, truncated or overlong records, and
 * names without a terminator.
 */
#include "backends/linux/inotify_events.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>

#include <cstring>
#include <string>
#include <vector>

namespace platform::linux_backend {
namespace {

using Kind = DirectoryChange::Kind;

// One record as the kernel lays it out, the name NUL-padded to `padTo`.
void Append(std::vector<uint8_t>& bytes, uint32_t mask, const std::string& name, uint32_t padTo = 16) {
  inotify_event event{};
  event.wd = 1;
  event.mask = mask;
  // A record without a name has length 0. Otherwise padTo must be at least the name's size, or the
  // second memcpy runs past the buffer. "a.sock" takes 16 + 16 = 32 bytes.
  event.len = name.empty() ? 0 : padTo;
  const size_t at = bytes.size();
  bytes.resize(at + sizeof event + event.len, 0);
  std::memcpy(bytes.data() + at, &event, sizeof event);
  std::memcpy(bytes.data() + at + sizeof event, name.data(), name.size());
}

TEST(InotifyEvents, DecodesTheChangesTheWatcherCaresAbout) {
  std::vector<uint8_t> bytes;
  Append(bytes, IN_CREATE, "a.sock");
  Append(bytes, IN_MOVED_TO, "b.sock");
  Append(bytes, IN_ATTRIB, "c.sock");  // of no interest
  Append(bytes, IN_DELETE, "a.sock");
  Append(bytes, IN_MOVED_FROM, "b.sock");
  Append(bytes, IN_Q_OVERFLOW, "");
  Append(bytes, IN_DELETE_SELF, "");
  const auto changes = ParseInotifyEvents(bytes);
  // Seven records give six changes, as IN_ATTRIB is dropped. The assert also keeps the loop below
  // inside expected.
  ASSERT_EQ(changes.size(), 6u);
  const std::pair<Kind, std::string> expected[] = {{Kind::Appeared, "a.sock"},    {Kind::Appeared, "b.sock"},
                                                   {Kind::Disappeared, "a.sock"}, {Kind::Disappeared, "b.sock"},
                                                   {Kind::Overflow, ""},          {Kind::DirectoryGone, ""}};
  for (size_t i = 0; i < changes.size(); ++i) {
    EXPECT_EQ(changes[i].kind, expected[i].first) << i;
    EXPECT_EQ(changes[i].name, expected[i].second) << i;
  }
}

TEST(InotifyEvents, StopsAtARecordThatDoesNotFit) {
  std::vector<uint8_t> bytes;
  Append(bytes, IN_CREATE, "whole");
  Append(bytes, IN_CREATE, "cut");
  // Both records take 32 bytes: sizes 0 to 31 yield nothing, and 32 to 63 yield only the first.
  for (size_t size = 0; size < bytes.size(); ++size) {
    const auto changes = ParseInotifyEvents({bytes.data(), size});
    EXPECT_EQ(changes.size(), size >= sizeof(inotify_event) + 16 ? 1u : 0u) << size;
  }
  // A length that claims more than is there.
  std::vector<uint8_t> lying;
  Append(lying, IN_CREATE, "x");
  // In 32-bit arithmetic 16 + 0xFFFFFFFF wraps to 15, which a check on the sum alone would accept.
  reinterpret_cast<inotify_event*>(lying.data())->len = 0xFFFFFFFF;
  EXPECT_TRUE(ParseInotifyEvents(lying).empty());
}

TEST(InotifyEvents, ANameFillingItsWholeLengthNeedsNoTerminator) {
  std::vector<uint8_t> bytes;
  Append(bytes, IN_CREATE, "exactly16bytes!!", 16);
  const auto changes = ParseInotifyEvents(bytes);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].name, "exactly16bytes!!");
}

}  // namespace
}  // namespace platform::linux_backend
