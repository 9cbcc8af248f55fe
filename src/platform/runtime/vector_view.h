#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/failure.h"
#include "platform/object.h"

namespace platform {

// A read-only list. IndexOf compares elements with ==, which for runtime
// objects (shared_ptr) is identity: only the very object is found.
template <class T>
class IVectorView : public Object {
 public:
  virtual uint32_t Size() const = 0;
  // Fails with kOutOfBounds past the end.
  virtual T GetAt(uint32_t index) const = 0;
  virtual bool IndexOf(const T& value, uint32_t& index) const = 0;
};

// A view over a list frozen when the view is made.
template <class T>
class VectorView final : public IVectorView<T> {
 public:
  explicit VectorView(std::vector<T> items) : items_(std::move(items)) {}

  uint32_t Size() const override { return static_cast<uint32_t>(items_.size()); }

  T GetAt(uint32_t index) const override {
    if (index >= items_.size()) ThrowFailure(failure::kOutOfBounds);
    return items_[index];
  }

  bool IndexOf(const T& value, uint32_t& index) const override {
    auto found = std::find(items_.begin(), items_.end(), value);
    if (found == items_.end()) return false;
    index = static_cast<uint32_t>(found - items_.begin());
    return true;
  }

 private:
  std::vector<T> items_;
};

template <class T>
std::shared_ptr<IVectorView<T>> MakeVectorView(std::vector<T> items) {
  return std::make_shared<VectorView<T>>(std::move(items));
}

}  // namespace platform
