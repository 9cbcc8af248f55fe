#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/dispatcher.h"
#include "platform/failure.h"

namespace platform {

// The outcome handed to a continuation: a value or the failure. Get() gives
// the value or throws the failure, so a failed step surfaces where it is taken.
template <class T>
class AsyncResult {
 public:
  using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

  explicit AsyncResult(std::variant<Value, FailureException> outcome) : outcome_(std::move(outcome)) {}

  bool Failed() const { return std::holds_alternative<FailureException>(outcome_); }

  Value Get() {
    if (auto* failure = std::get_if<FailureException>(&outcome_)) throw *failure;
    return std::move(std::get<Value>(outcome_));
  }

 private:
  std::variant<Value, FailureException> outcome_;
};

template <class T>
class AsyncCompleter;

// An operation that completes once, on any thread. Its one continuation runs
// on the dispatcher given to Then, at Normal priority, never inside Complete.
template <class T>
class AsyncOperation {
 public:
  using Value = typename AsyncResult<T>::Value;
  using Continuation = std::function<void(AsyncResult<T>)>;

  void Then(Dispatcher& dispatcher, Continuation continuation) const {
    std::unique_lock lock(state_->mutex);
    state_->dispatcher = &dispatcher;
    state_->continuation = std::move(continuation);
    if (state_->outcome) Post(lock);
  }

  bool IsCompleted() const {
    std::scoped_lock lock(state_->mutex);
    return state_->outcome.has_value();
  }

  static AsyncOperation Completed(Value value) {
    AsyncOperation op;
    op.state_->outcome.emplace(std::move(value));
    return op;
  }
  static AsyncOperation Failed(FailureException failure) {
    AsyncOperation op;
    op.state_->outcome.emplace(std::move(failure));
    return op;
  }

 private:
  friend class AsyncCompleter<T>;
  template <class U>
  friend std::pair<AsyncOperation<U>, AsyncCompleter<U>> MakeAsyncOperation();

  struct State {
    std::mutex mutex;
    std::optional<std::variant<Value, FailureException>> outcome;
    Dispatcher* dispatcher = nullptr;
    Continuation continuation;
  };

  AsyncOperation() : state_(std::make_shared<State>()) {}

  // Called with the lock held, once both the outcome and the continuation exist.
  void Post(std::unique_lock<std::mutex>& lock) const {
    auto continuation = std::move(state_->continuation);
    state_->continuation = nullptr;
    auto outcome = std::move(*state_->outcome);
    Dispatcher* dispatcher = state_->dispatcher;
    lock.unlock();
    dispatcher->RunAsync(DispatcherPriority::Normal,
                         [continuation = std::move(continuation), outcome = std::move(outcome)]() mutable {
                           continuation(AsyncResult<T>(std::move(outcome)));
                         });
  }

  std::shared_ptr<State> state_;
};

template <class T>
class AsyncCompleter {
 public:
  using Value = typename AsyncOperation<T>::Value;

  void Complete(Value value = {}) const { Finish(std::move(value)); }
  void Fail(FailureException failure) const { Finish(std::move(failure)); }

 private:
  template <class U>
  friend std::pair<AsyncOperation<U>, AsyncCompleter<U>> MakeAsyncOperation();

  explicit AsyncCompleter(AsyncOperation<T> op) : op_(std::move(op)) {}

  void Finish(std::variant<Value, FailureException> outcome) const {
    std::unique_lock lock(op_.state_->mutex);
    if (op_.state_->outcome) return;  // completes once; later outcomes are dropped
    op_.state_->outcome.emplace(std::move(outcome));
    if (op_.state_->continuation) op_.Post(lock);
  }

  AsyncOperation<T> op_;
};

template <class T>
std::pair<AsyncOperation<T>, AsyncCompleter<T>> MakeAsyncOperation() {
  AsyncOperation<T> op;
  return {op, AsyncCompleter<T>(op)};
}

using AsyncAction = AsyncOperation<void>;

}  // namespace platform
