/*
 * Drives LoopWait on a real GLib dispatcher with a 50 ms limit. Await must hand back an
 * operation's value, rethrow its failure or end in a time-out, and Until must rethrow what a
 * dispatched action threw. Such exceptions travel through the shared uncaught pointer, which the
 * dispatcher's handler fills and the wait empties.
 */
#include "touchpadctl/loop_wait.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "backends/glib/glib_dispatcher.h"

namespace touchpadctl {
namespace {

using namespace std::chrono_literals;

// Member order matters: the dispatcher's handler writes to uncaught, and wait is built from both.
class LoopWaitTest : public testing::Test {
 protected:
  std::shared_ptr<std::exception_ptr> uncaught = std::make_shared<std::exception_ptr>();
  platform::glib::GLibDispatcher dispatcher{[this](std::exception_ptr error) { *uncaught = std::move(error); }};
  LoopWait wait{dispatcher, 50ms, uncaught};
};

TEST_F(LoopWaitTest, AwaitGivesTheValueOrTheFailure) {
  EXPECT_EQ(wait.Await(platform::AsyncOperation<int>::Completed(7), "seven"), 7);
  EXPECT_THROW(
      wait.Await(platform::AsyncOperation<int>::Failed(platform::FailureException(platform::failure::kGeneric)),
                 "a failure"),
      platform::FailureException);
}

TEST_F(LoopWaitTest, AnOperationThatNeverEndsTimesOut) {
  auto [operation, completer] = platform::MakeAsyncOperation<int>();
  try {
    wait.Await(operation, "the answer");
    ADD_FAILURE() << "no time-out";
  } catch (const CommandFailure& failure) {
    EXPECT_EQ(failure.Status(), ExitStatus::TimedOut);
    EXPECT_STREQ(failure.what(), "timed out after 0.05 s waiting for the answer");
  }
  // The late answer finds its continuation's outcome still alive.
  completer.Complete(1);
  // This wait lets the loop run the late completion, then returns false when its 50 ms are over.
  EXPECT_FALSE(wait.Until([] { return false; }));
}

TEST_F(LoopWaitTest, WhatAnActionThrowsComesOutOfTheWait) {
  dispatcher.RunAsync(platform::DispatcherPriority::Normal, [] { throw std::runtime_error("broken"); });
  EXPECT_THROW(wait.Until([] { return false; }), std::runtime_error);
  EXPECT_FALSE(*uncaught);
}

}  // namespace
}  // namespace touchpadctl
