#pragma once

#include <cstdint>
#include <memory>

#include "platform/object.h"

namespace platform::ui {

enum class CoreCursorType : int32_t {
  Arrow = 0,
  Cross = 1,
  Custom = 2,
  Hand = 3,
  Help = 4,
  IBeam = 5,
  SizeAll = 6,
  SizeNortheastSouthwest = 7,
  SizeNorthSouth = 8,
  SizeNorthwestSoutheast = 9,
  SizeWestEast = 10,
  UniversalNo = 11,
  UpArrow = 12,
  Wait = 13,
};

// A pointer cursor of a system type (id 0) or of a custom resource.
class CoreCursor : public Object {
 public:
  CoreCursor(CoreCursorType type, uint32_t id) : type_(type), id_(id) {}
  CoreCursorType Type() const { return type_; }
  uint32_t Id() const { return id_; }

 private:
  CoreCursorType type_;
  uint32_t id_;
};

// The system window under a Window: what the pointer looks like over it.
class CoreWindow : public Object {
 public:
  virtual std::shared_ptr<CoreCursor> PointerCursor() const = 0;
  virtual void SetPointerCursor(std::shared_ptr<CoreCursor> cursor) = 0;
};

}  // namespace platform::ui
