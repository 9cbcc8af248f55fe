/*
 * Exercises MessageDispatcher against a real Win32 message loop on the test's own thread. Each
 * test queues actions with RunAsync or RunAfter, then calls PumpUntil, which delivers this
 * thread's messages until the expected effect shows. The actions record what happened in locals
 * captured by reference, and the test checks those once pumping ends. Together they cover
 * priority, queue order, posting from other threads, delays, and exceptions passed to the
 * constructor's handler.
 */
#include "backends/win32/message_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace platform::win32 {
namespace {

// Runs the calling thread's message loop until `done` holds or 5 s pass.
bool PumpUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Waits on no handles, only for input to this thread. The 10 ms limit makes the loop recheck
    // `done` and the deadline even when no message arrives.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  return true;
}

TEST(MessageDispatcher, RunsNormalBeforeLowAndInQueueOrderFromTheMessageLoop) {
  MessageDispatcher dispatcher(nullptr);
  std::string order;
  dispatcher.RunAsync(DispatcherPriority::Low, [&] { order += "l1 "; });
  dispatcher.RunAsync(DispatcherPriority::Normal, [&] {
    order += "n1 ";
    // Queued while n1 runs, so it lands behind n2, yet still goes ahead of both Low actions that
    // were queued earlier.
    dispatcher.RunAsync(DispatcherPriority::Normal, [&] { order += "n3 "; });
  });
  dispatcher.RunAsync(DispatcherPriority::Low, [&] { order += "l2 "; });
  dispatcher.RunAsync(DispatcherPriority::Normal, [&] { order += "n2 "; });
  EXPECT_EQ(order, "") << "nothing runs inside RunAsync";
  // Five entries of three characters each, such as "n1 ", make 15.
  ASSERT_TRUE(PumpUntil([&] { return order.size() == 15; }));
  EXPECT_EQ(order, "n1 n2 n3 l1 l2 ");
}

TEST(MessageDispatcher, ActionsFromOtherThreadsRunOnTheWindowsThread) {
  MessageDispatcher dispatcher(nullptr);
  std::atomic<int> ran = 0;
  // Has no lock: the actions are expected to run one at a time on this thread, which reads it only
  // after the last one.
  std::vector<std::thread::id> threads;
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([&] {
      for (int i = 0; i < 250; ++i)
        dispatcher.RunAsync(DispatcherPriority::Normal, [&] {
          threads.push_back(std::this_thread::get_id());
          ++ran;
        });
    });
  }
  // Joining before pumping means RunAsync must return without waiting for its action. All 4 * 250
  // = 1000 actions are queued before the first message is delivered.
  for (auto& poster : posters) poster.join();
  ASSERT_TRUE(PumpUntil([&] { return ran == 1000; }));
  for (auto id : threads) ASSERT_EQ(id, std::this_thread::get_id());
}

TEST(MessageDispatcher, AnActionsFailureGoesToTheHandlerAndTheQueueGoesOn) {
  std::exception_ptr failure;
  MessageDispatcher dispatcher([&](std::exception_ptr e) { failure = e; });
  bool after = false;
  dispatcher.RunAsync(DispatcherPriority::Normal, [] { throw std::runtime_error("boom"); });
  dispatcher.RunAsync(DispatcherPriority::Normal, [&] { after = true; });
  ASSERT_TRUE(PumpUntil([&] { return after; }));
  EXPECT_NE(failure, nullptr);
}

TEST(MessageDispatcher, DelayedActionsRunWhenDueInDueOrderAndEqualTimesInTheOrderAsked) {
  MessageDispatcher dispatcher(nullptr);
  using std::chrono::milliseconds;
  // Taken before any request, so a measured time can't come out shorter than the delay because of
  // when the clock was read.
  const auto start = std::chrono::steady_clock::now();
  std::string order;
  std::vector<milliseconds> ranAfter;
  auto record = [&](const char* name) {
    // `name` is copied because it is a parameter of `record`, gone by the time the action runs.
    return [&, name] {
      order += name;
      ranAfter.push_back(std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start));
    };
  };
  // Asked for as 120, 40, 80, 40 ms; a and b share a delay, so only the order of asking separates
  // them.
  dispatcher.RunAfter(milliseconds(120), record("d "));
  dispatcher.RunAfter(milliseconds(40), record("a "));
  dispatcher.RunAfter(milliseconds(80), record("c "));
  dispatcher.RunAfter(milliseconds(40), record("b "));
  dispatcher.RunAsync(DispatcherPriority::Low, record("now "));
  EXPECT_EQ(order, "") << "nothing runs inside RunAfter";
  ASSERT_TRUE(PumpUntil([&] { return ranAfter.size() == 5; }));
  EXPECT_EQ(order, "now a b c d ");
  // Never before its delay: the timer may be late, not early.
  const milliseconds delays[] = {milliseconds(0), milliseconds(40), milliseconds(40), milliseconds(80),
                                 milliseconds(120)};
  for (size_t i = 0; i < ranAfter.size(); ++i) EXPECT_GE(ranAfter[i], delays[i]) << "action " << i;
}

TEST(MessageDispatcher, ADelayedActionMayAskForAnotherAndAFailureGoesToTheHandler) {
  std::exception_ptr failure;
  MessageDispatcher dispatcher([&](std::exception_ptr e) { failure = e; });
  int ran = 0;
  dispatcher.RunAfter(std::chrono::milliseconds(10), [&] {
    ++ran;
    dispatcher.RunAfter(std::chrono::milliseconds(0), [&] {
      ++ran;
      throw std::runtime_error("boom");
    });
  });
  ASSERT_TRUE(PumpUntil([&] { return ran == 2 && failure; }));
}

}  // namespace
}  // namespace platform::win32
