#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "platform/failure.h"
#include "platform/object.h"

namespace platform {

// A read-only map.
template <class K, class V>
class IMapView : public Object {
 public:
  virtual uint32_t Size() const = 0;
  virtual bool HasKey(const K& key) const = 0;
  // Fails with kOutOfBounds, the missing-key code, for a key not present.
  virtual V Lookup(const K& key) const = 0;
};

// A view over a map copied when the view is made.
template <class K, class V>
class MapView final : public IMapView<K, V> {
 public:
  explicit MapView(std::map<K, V> entries) : entries_(std::move(entries)) {}

  uint32_t Size() const override { return static_cast<uint32_t>(entries_.size()); }
  bool HasKey(const K& key) const override { return entries_.contains(key); }

  V Lookup(const K& key) const override {
    auto found = entries_.find(key);
    if (found == entries_.end()) ThrowFailure(failure::kOutOfBounds, "key not found");
    return found->second;
  }

 private:
  std::map<K, V> entries_;
};

}  // namespace platform
