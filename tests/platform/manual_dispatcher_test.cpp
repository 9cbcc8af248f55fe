/*
 * Queues actions under two priorities and runs them by hand on the test's own thread, so that
 * order and thread can be checked exactly. RunAsync only queues; an action runs when RunPending,
 * RunOne or RunUntil pumps the dispatcher. The actions write to locals by reference, so each test
 * pumps while those locals are in scope.
 */
#include "testing/headless/manual_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace platform::headless {
namespace {

TEST(ManualDispatcher, RunsNormalBeforeLowAndEachInQueueOrder) {
  ManualDispatcher dispatcher;
  std::vector<std::string> order;
  dispatcher.RunAsync(DispatcherPriority::Low, [&] { order.push_back("low 1"); });
  dispatcher.RunAsync(DispatcherPriority::Normal, [&] { order.push_back("normal 1"); });
  dispatcher.RunAsync(DispatcherPriority::Low, [&] { order.push_back("low 2"); });
  dispatcher.RunAsync(DispatcherPriority::Normal, [&] { order.push_back("normal 2"); });
  EXPECT_TRUE(order.empty());

  EXPECT_EQ(dispatcher.RunPending(), 4u);
  EXPECT_EQ(order, (std::vector<std::string>{"normal 1", "normal 2", "low 1", "low 2"}));
}

TEST(ManualDispatcher, NormalActionQueuedByALowOneStillOvertakesQueuedLowOnes) {
  ManualDispatcher dispatcher;
  std::vector<std::string> order;
  dispatcher.RunAsync(DispatcherPriority::Low, [&] {
    order.push_back("low 1");
    // The next action is picked afresh after each run, so this one, queued last, goes ahead of
    // "low 2". Draining the Low actions in one go would give low 1, low 2, normal.
    dispatcher.RunAsync(DispatcherPriority::Normal, [&] { order.push_back("normal"); });
  });
  dispatcher.RunAsync(DispatcherPriority::Low, [&] { order.push_back("low 2"); });
  dispatcher.RunPending();
  EXPECT_EQ(order, (std::vector<std::string>{"low 1", "normal", "low 2"}));
}

TEST(ManualDispatcher, RunOneRunsOneActionAtATime) {
  ManualDispatcher dispatcher;
  int runs = 0;
  dispatcher.RunAsync(DispatcherPriority::Normal, [&] { ++runs; });
  dispatcher.RunAsync(DispatcherPriority::Normal, [&] { ++runs; });
  EXPECT_TRUE(dispatcher.RunOne());
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(dispatcher.QueuedCount(), 1u);
  EXPECT_TRUE(dispatcher.RunOne());
  // With both actions run, RunOne reports the empty queue by returning false.
  EXPECT_FALSE(dispatcher.RunOne());
}

TEST(ManualDispatcher, ActionsPostedFromOtherThreadsRunOnThePumpingThread) {
  ManualDispatcher dispatcher;
  constexpr int kThreads = 4;
  constexpr int kPerThread = 100;
  int ran = 0;  // only the pumping thread touches it
  bool allOnPumpingThread = true;
  const auto pumping = std::this_thread::get_id();
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    // t is copied because the loop goes on changing it while the thread runs.
    posters.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        // Threads 0 and 2 post Normal and threads 1 and 3 post Low, which makes 200 actions of
        // each priority.
        dispatcher.RunAsync(t % 2 ? DispatcherPriority::Low : DispatcherPriority::Normal, [&] {
          ++ran;
          allOnPumpingThread = allOnPumpingThread && std::this_thread::get_id() == pumping;
        });
      }
    });
  }
  // This has to be an EXPECT: an ASSERT would return before the joins, and destroying a thread
  // that is still joinable ends the process.
  EXPECT_TRUE(dispatcher.RunUntil([&] { return ran == kThreads * kPerThread; }));
  for (auto& poster : posters) poster.join();
  EXPECT_TRUE(allOnPumpingThread);
}

TEST(ManualDispatcher, RunUntilGivesUpAfterItsTimeout) {
  ManualDispatcher dispatcher;
  // Nothing is queued and the condition stays false, so the time-out is the one way out.
  EXPECT_FALSE(dispatcher.RunUntil([] { return false; }, std::chrono::milliseconds(20)));
}

}  // namespace
}  // namespace platform::headless
