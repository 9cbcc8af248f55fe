/*
 * Table-driven checks of three decisions about connection slots: whether a user may take one more,
 * whether a user holds too many, and which occupant to close when room is needed. Each is called
 * as a function of the values passed in, with no socket involved. The per-user limit takes part
 * only while it is below the total.
 */
#include "emulator/connection_quota.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace touchpad_emulator {
namespace {

// With 32 in all and 8 per user, holding 7 still allows one more and holding 8 does not. In {4, 8}
// and {8, 8} the per-user figure is not below the total, so holding 4 or 8 still gives true.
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

// Holding exactly the limit is not over it: with {32, 8}, 8 gives false and 9 gives true, so at 8
// a user can neither take another nor count as over.
TEST(ConnectionQuota, AUserIsOverItsLimitOnlyBeyondItAndOnlyWhenItIsBelowTheTotal) {
  constexpr struct {
    ConnectionLimits limits;
    size_t held;
    bool over;
  } kCases[] = {{{32, 8}, 8, false}, {{32, 8}, 9, true}, {{32, 1}, 2, true}, {{8, 8}, 9, false}};
  for (const auto& c : kCases) {
    EXPECT_EQ(UserOverLimit(c.limits, c.held), c.over)
        << c.limits.total << "/" << c.limits.perUser << " holding " << c.held;
  }
}

// Each case: the occupants and the one chosen, if any.
TEST(ConnectionQuota, TheOccupantShedIsTheOneWhoseCloseCostsLeast) {
  using std::chrono::seconds;
  // One instant serves the whole table, so the ages differ by exactly the offsets written.
  const auto now = std::chrono::steady_clock::now();
  using A = Activity;
  const struct {
    const char* what;
    std::vector<Occupant> occupants;
    std::optional<uint64_t> id;
    // True in the rows where the chosen occupant is Answering, false for the other choices.
    bool afterAnswer;
  } kCases[] = {
      {"a connection that never sent a whole frame goes before an idle one",
       {{1, now - seconds(50), A::Idle, 3}, {2, now - seconds(1), A::NeverSentWholeFrame}},
       2,
       false},
      {"of those, the oldest",
       {{1, now - seconds(1), A::NeverSentWholeFrame}, {2, now - seconds(9), A::NeverSentWholeFrame}},
       2,
       false},
      {"then the one idle longest, however much it was served",
       {{1, now - seconds(10), A::Idle, 30}, {2, now - seconds(40), A::Idle, 1}, {3, now, A::Answering, 90}},
       2,
       false},
      {"then, after its answer, the one served most",
       {{1, now - seconds(40), A::Answering, 1}, {2, now - seconds(1), A::Answering, 30}, {3, now, A::Busy, 90}},
       2,
       true},
      {"served alike: the oldest request",
       {{1, now - seconds(1), A::Answering, 30}, {2, now - seconds(2), A::Answering, 30}},
       2,
       true},
      {"one just connected goes last: its first request may be on its way",
       {{1, now, A::JustConnected}, {2, now - seconds(1), A::Answering, 1}},
       2,
       true},
      {"of those, the oldest",
       {{1, now, A::JustConnected}, {2, now - std::chrono::milliseconds(100), A::JustConnected}},
       2,
       false},
      {"a busy one (an answer going out, a frame unread) is left alone",
       {{1, now - seconds(50), A::Busy}},
       std::nullopt,
       false},
      {"nobody", {}, std::nullopt, false},
  };
  for (const auto& c : kCases) {
    const auto chosen = NextToShed(c.occupants);
    ASSERT_EQ(chosen.has_value(), c.id.has_value()) << c.what;
    // The assertion above has matched an absent choice to an absent id, and neither may be
    // dereferenced.
    if (!chosen) continue;
    EXPECT_EQ(chosen->id, *c.id) << c.what;
    EXPECT_EQ(chosen->afterAnswer, c.afterAnswer) << c.what;
  }
}

}  // namespace
}  // namespace touchpad_emulator
