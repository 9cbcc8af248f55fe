#include "emulator/connection_quota.h"

#include <gtest/gtest.h>

#include <vector>

namespace touchpad_emulator {
namespace {

TEST(ConnectionQuota, AUserMayHoldUpToItsLimitUnlessThatIsNoLimitBelowTheTotal) {
  constexpr struct {
    ConnectionLimits limits;
    size_t held;
    bool mayTake;
  } kCases[] = {
      {{32, 8}, 0, true},   {{32, 8}, 7, true}, {{32, 8}, 8, false},
      {{32, 8}, 20, false}, {{4, 8}, 4, true},  // the total governs: connections wait for a free one
      {{8, 8}, 8, true},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(UserMayTakeAnother(c.limits, c.held), c.mayTake)
        << c.limits.total << "/" << c.limits.perUser << " holding " << c.held;
  }
}

TEST(ConnectionQuota, AConnectionJustAnsweredMakesRoomForOneWaitingAtTheLimit) {
  constexpr struct {
    const char* what;
    ConnectionLimits limits;
    size_t staying;
    bool anotherWaits;
    bool requestSentAhead;
    bool givesUp;
  } kCases[] = {
      {"one waits at the limit", {32, 8}, 8, true, false, true},
      {"nobody waits: a keep-alive stays", {32, 8}, 8, false, false, false},
      {"a request sent ahead is answered first", {32, 8}, 8, true, true, false},
      {"one of the eight already closes for it", {32, 8}, 7, true, false, false},
      {"a limit of one", {32, 1}, 1, true, false, true},
      {"no per-user limit: nobody waits for this user's room", {8, 8}, 8, true, false, false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(GivesUpRoomAfterAnswer(c.limits, c.staying, c.anotherWaits, c.requestSentAhead), c.givesUp) << c.what;
  }
}

TEST(ConnectionQuota, TheIdleOccupantWithTheOldestRequestIsShed) {
  const auto now = std::chrono::steady_clock::now();
  using std::chrono::seconds;
  const std::vector<Occupant> occupants = {
      {1, now - seconds(50), false},  // oldest, but busy with a request
      {2, now - seconds(10), true},
      {3, now - seconds(40), true},
      {4, now - seconds(1), true},
  };
  EXPECT_EQ(NextToShed(occupants), 3u);
  EXPECT_EQ(NextToShed(std::vector<Occupant>{{1, now, false}}), std::nullopt);
  EXPECT_EQ(NextToShed({}), std::nullopt);
}

// A busy client is never idle for long: the one served most goes first.
TEST(ConnectionQuota, TheIdleOccupantServedMostIsShedFirst) {
  const auto now = std::chrono::steady_clock::now();
  using std::chrono::seconds;
  const std::vector<Occupant> occupants = {
      {1, now - seconds(40), true, 1},
      {2, now - seconds(1), true, 30},
      {3, now - seconds(2), true, 30},
      {4, now, false, 90},  // served most, but busy with a request
  };
  EXPECT_EQ(NextToShed(occupants), 3u);
}

}  // namespace
}  // namespace touchpad_emulator
