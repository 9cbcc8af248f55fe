/*
 * Exercises the GLib dispatcher on the default main context, which the tests turn by hand. Queued
 * actions append names to ran, and exceptions they throw reach an error handler that stores their
 * messages in uncaught, so order and failures can be compared as plain lists. Tests queue their
 * actions first, then turn the loop with TurnUntil, TurnWhilePending or a single iteration. The
 * cases cover priorities, nested and repeated queueing, other threads, and the dispatcher's
 * destruction.
 */
#include "backends/glib/glib_dispatcher.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform::glib {
namespace {

using Priority = DispatcherPriority;

// Turns the default context until `done` holds; false if a 5 s guard fired
// first, so that a lost wake-up fails instead of hanging the suite.
template <typename Done>
bool TurnUntil(Done done) {
  bool expired = false;
  // The source holds the address of a local, so it must be gone before this function returns:
  // either it fires and removes itself, or it is removed below.
  const guint guard = g_timeout_add(
      5000,
      [](gpointer flag) {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &expired);
  while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
  // The guard has already removed itself here, so its id must not be removed again.
  if (expired) return false;
  g_source_remove(guard);
  return true;
}

// Never blocks, unlike TurnUntil, but returns only once no source is ready.
void TurnWhilePending() {
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

class GLibDispatcherTest : public testing::Test {
 protected:
  // Leftover actions append to ran through this, so they have to run while the members still
  // exist.
  void TearDown() override { TurnWhilePending(); }

  std::vector<std::string> ran;
  std::vector<std::string> uncaught;
  // Declared after the two lists and so destroyed before them, since its handler writes to
  // uncaught. Rethrowing is the way to read the message out of an exception_ptr.
  std::unique_ptr<GLibDispatcher> dispatcher = std::make_unique<GLibDispatcher>([this](std::exception_ptr error) {
    try {
      std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
      uncaught.emplace_back(e.what());
    }
  });

  void Queue(Priority priority, const std::string& name) {
    dispatcher->RunAsync(priority, [this, name] { ran.push_back(name); });
  }
};

// Queued alternately with a low one first, so plain queue order would give a different result.
TEST_F(GLibDispatcherTest, NormalActionsRunInQueueOrderBeforeLowOnes) {
  Queue(Priority::Low, "low 1");
  Queue(Priority::Normal, "normal 1");
  Queue(Priority::Low, "low 2");
  Queue(Priority::Normal, "normal 2");
  ASSERT_TRUE(TurnUntil([&] { return ran.size() == 4; }));
  EXPECT_EQ(ran, (std::vector<std::string>{"normal 1", "normal 2", "low 1", "low 2"}));
}

TEST_F(GLibDispatcherTest, AnActionQueuedByAnActionRunsAfterTheOnesAlreadyQueued) {
  dispatcher->RunAsync(Priority::Normal, [this] {
    ran.push_back("first");
    Queue(Priority::Normal, "queued by first");
  });
  Queue(Priority::Normal, "second");
  ASSERT_TRUE(TurnUntil([&] { return ran.size() == 3; }));
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "queued by first"}));
}

// A continuation that starts the next step costs no turn of its own.
TEST_F(GLibDispatcherTest, AnActionQueuedByAnActionRunsInTheSameTurn) {
  dispatcher->RunAsync(Priority::Normal, [this] {
    ran.push_back("first");
    Queue(Priority::Normal, "queued by first");
  });
  // Exactly one turn that doesn't wait: the second action must run within it.
  g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "queued by first"}));
}

// The limit to running new actions in the same turn: an action that keeps queueing itself must
// still let the timeout below fire.
TEST_F(GLibDispatcherTest, AnActionThatQueuesItselfLetsTheLoopTurn) {
  bool stop = false;
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    if (!stop) dispatcher->RunAsync(Priority::Normal, again);
  };
  dispatcher->RunAsync(Priority::Normal, again);
  g_timeout_add(
      0,
      [](gpointer flag) {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &stop);
  EXPECT_TRUE(TurnUntil([&] { return stop; })) << "the loop never got to its other sources";
  // The last queued copy refers to locals of this test, so it has to run before they go. With stop
  // set it doesn't queue itself again.
  TurnWhilePending();
  EXPECT_GT(runs, 1);
}

TEST_F(GLibDispatcherTest, AThrowingActionIsReportedAndTheRestStillRunInOrder) {
  Queue(Priority::Normal, "before");
  dispatcher->RunAsync(Priority::Normal, [] { throw std::runtime_error("broken action"); });
  Queue(Priority::Normal, "after");
  Queue(Priority::Normal, "last");
  // Three, not four: the throwing action records no name.
  ASSERT_TRUE(TurnUntil([&] { return ran.size() == 3; }));
  EXPECT_EQ(ran, (std::vector<std::string>{"before", "after", "last"}));
  EXPECT_EQ(uncaught, std::vector<std::string>{"broken action"});
}

TEST_F(GLibDispatcherTest, AnActionQueuedFromAnotherThreadWakesTheSleepingLoop) {
  std::atomic<bool> done = false;
  std::thread other([&] {
    // Once the loop's thread owns the context it is on its way to, or in,
    // its poll with nothing to do.
    while (g_main_context_acquire(g_main_context_default())) {
      // Taking the context succeeds only while the loop's thread doesn't own it, so it is given
      // back at once for that thread to take.
      g_main_context_release(g_main_context_default());
      std::this_thread::yield();
    }
    dispatcher->RunAsync(Priority::Normal, [&done] { done = true; });
  });
  // Kept in a variable so that the thread is joined before the check; without a wake-up the guard
  // ends the wait after 5 s.
  const bool woken = TurnUntil([&] { return done.load(); });
  other.join();
  EXPECT_TRUE(woken) << "the loop slept through an action queued from another thread";
}

TEST_F(GLibDispatcherTest, ActionsQueuedBeforeTheDispatcherGoesStillRunAndLeaveNothingBehind) {
  // Held by the queues through their error handler: it goes with them.
  auto token = std::make_shared<int>();
  // The handler's copy of token raises the count to two for as long as the handler lives.
  auto going = std::make_unique<GLibDispatcher>([token](const std::exception_ptr&) {});
  going->RunAsync(Priority::Normal, [this] { ran.push_back("normal"); });
  going->RunAsync(Priority::Low, [this] { ran.push_back("low"); });
  // Destroyed before the loop has turned, with both actions still waiting.
  going.reset();
  ASSERT_TRUE(TurnUntil([&] { return ran.size() == 2; }));
  TurnWhilePending();
  EXPECT_EQ(token.use_count(), 1) << "a queue outlived its dispatcher and its actions";
}

// The window's dispatcher and the device transport's are two objects on one
// loop: their actions keep the order they were queued in, and each one's
// failure reaches the dispatcher that queued it.
TEST_F(GLibDispatcherTest, TwoDispatchersOnTheLoopShareOneQueue) {
  std::vector<std::string> otherUncaught;
  GLibDispatcher other([&otherUncaught](std::exception_ptr error) {
    try {
      std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
      otherUncaught.emplace_back(e.what());
    }
  });
  auto queueOther = [&](const std::string& name) {
    other.RunAsync(Priority::Normal, [this, name] { ran.push_back(name); });
  };
  Queue(Priority::Normal, "page 1");
  queueOther("transport 1");
  Queue(Priority::Normal, "page 2");
  other.RunAsync(Priority::Normal, [] { throw std::runtime_error("transport broke"); });
  queueOther("transport 2");
  // Five actions are queued but four names are expected, as the one that throws adds none.
  ASSERT_TRUE(TurnUntil([&] { return ran.size() == 4; }));
  EXPECT_EQ(ran, (std::vector<std::string>{"page 1", "transport 1", "page 2", "transport 2"}));
  EXPECT_EQ(otherUncaught, std::vector<std::string>{"transport broke"});
  EXPECT_TRUE(uncaught.empty());
}

TEST_F(GLibDispatcherTest, AnActionThatTurnsTheLoopItselfSeesWhatItQueuesRun) {
  dispatcher->RunAsync(Priority::Normal, [this] {
    Queue(Priority::Normal, "inner");
    // Turns the loop from inside a running action. If queued actions waited for the outer one to
    // return, the guard would expire and "outer alone" would come first.
    const bool innerRan = TurnUntil([&] { return !ran.empty(); });
    ran.push_back(innerRan ? "outer after inner" : "outer alone");
  });
  ASSERT_TRUE(TurnUntil([&] { return ran.size() == 2; }));
  EXPECT_EQ(ran, (std::vector<std::string>{"inner", "outer after inner"}));
}

}  // namespace
}  // namespace platform::glib
