/*
 * Checks how a result travels from a completer to a continuation. An operation keeps its first
 * outcome, value or failure, and the continuation is queued on the dispatcher given to Then,
 * whether it was attached before or after completion and whichever thread completed it.
 * ManualDispatcher runs its queue when told to, which lets the tests look at the state between
 * completion and continuation.
 */
#include "platform/async_operation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/failure.h"
#include "testing/headless/manual_dispatcher.h"

namespace platform {
namespace {

using headless::ManualDispatcher;

TEST(AsyncOperation, ContinuationRunsOnTheDispatcherNeverInsideComplete) {
  ManualDispatcher dispatcher;
  auto [operation, completer] = MakeAsyncOperation<int>();
  std::optional<int> seen;
  operation.Then(dispatcher, [&](AsyncResult<int> result) { seen = result.Get(); });

  completer.Complete(7);
  // The operation is already complete, but the caller of Complete is not re-entered by the
  // continuation, which waits for RunPending.
  EXPECT_FALSE(seen);
  EXPECT_TRUE(operation.IsCompleted());
  EXPECT_EQ(dispatcher.RunPending(), 1u);
  EXPECT_EQ(seen, 7);
}

TEST(AsyncOperation, ContinuationAttachedAfterCompletionStillGoesThroughTheDispatcher) {
  ManualDispatcher dispatcher;
  auto operation = AsyncOperation<std::string>::Completed("done");
  std::optional<std::string> seen;
  operation.Then(dispatcher, [&](AsyncResult<std::string> result) { seen = result.Get(); });

  EXPECT_FALSE(seen);
  dispatcher.RunPending();
  EXPECT_EQ(seen, "done");
}

TEST(AsyncOperation, FailureSurfacesWhenTheResultIsTaken) {
  ManualDispatcher dispatcher;
  auto [operation, completer] = MakeAsyncOperation<int>();
  std::optional<int32_t> code;
  operation.Then(dispatcher, [&](AsyncResult<int> result) {
    EXPECT_TRUE(result.Failed());
    // Failed only tells that there is a failure; Get is what throws it, with its code intact.
    try {
      result.Get();
    } catch (const FailureException& failure) {
      code = failure.Code();
    }
  });
  completer.Fail(FailureException(failure::kAccessDenied));
  dispatcher.RunPending();
  EXPECT_EQ(code, failure::kAccessDenied);
}

TEST(AsyncOperation, CompletesOnlyOnce) {
  ManualDispatcher dispatcher;
  auto [operation, completer] = MakeAsyncOperation<int>();
  completer.Complete(1);
  // Later outcomes are dropped silently: neither call throws, and the stored 1 stays.
  completer.Fail(FailureException(failure::kGeneric));
  completer.Complete(2);
  std::vector<int> seen;
  operation.Then(dispatcher, [&](AsyncResult<int> result) { seen.push_back(result.Get()); });
  dispatcher.RunPending();
  EXPECT_EQ(seen, std::vector<int>{1});
}

TEST(AsyncOperation, CompletionOnAWorkerRunsTheContinuationOnTheDispatcherThread) {
  ManualDispatcher dispatcher;
  auto [operation, completer] = MakeAsyncOperation<void>();
  std::optional<std::thread::id> ranOn;
  operation.Then(dispatcher, [&](AsyncResult<void> result) {
    result.Get();
    ranOn = std::this_thread::get_id();
  });

  // The init capture gives the worker its own copy of the completer.
  std::thread worker([completer = completer] { completer.Complete(); });
  // Pumps on this thread while the worker may still be running. Only the continuation writes
  // ranOn, and it runs here, so no lock is needed.
  EXPECT_TRUE(dispatcher.RunUntil([&] { return ranOn.has_value(); }));
  worker.join();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(AsyncOperation, ContinuationRunsAtNormalPriority) {
  ManualDispatcher dispatcher;
  std::vector<std::string> order;
  // Queued first but expected last, since the continuation outranks Low.
  dispatcher.RunAsync(DispatcherPriority::Low, [&] { order.push_back("low"); });
  AsyncAction::Completed({}).Then(dispatcher, [&](AsyncResult<void>) { order.push_back("continuation"); });
  dispatcher.RunPending();
  EXPECT_EQ(order, (std::vector<std::string>{"continuation", "low"}));
}

}  // namespace
}  // namespace platform
