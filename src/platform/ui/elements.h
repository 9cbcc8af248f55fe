#pragma once

#include <memory>

#include "platform/event.h"
#include "platform/object.h"

namespace platform::ui {

enum class Visibility { Visible, Collapsed };
enum class FlowDirection { LeftToRight, RightToLeft };
enum class HorizontalAlignment { Left, Center, Right, Stretch };

struct Thickness {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Thickness&) const = default;
};

struct Point {
  float x = 0, y = 0;
};

class UIElement;

// The keys the pad's picture reports; backends raise no others.
enum class VirtualKey { Left, Up, Right, Down, Home, End, PageUp, PageDown };

// A key pressed (or repeated by the system) on a focused element, with the
// modifiers held. A handler that acts on the key sets `handled`, so the
// window does not also use it (an arrow would move the focus).
struct KeyRoutedEventArgs {
  VirtualKey key = VirtualKey::Left;
  bool shift = false, control = false, alt = false;
  bool handled = false;
};

// The area the pad's picture shows, in percent of the pad: across from the
// left side, down from the top.
struct AreaPercentages {
  double acrossFrom = 0, acrossTo = 0, downFrom = 0, downTo = 0;
  bool operator==(const AreaPercentages&) const = default;
};

// Arguments of a pointer event: the pointer's position relative to any element.
class PointerRoutedEventArgs {
 public:
  virtual ~PointerRoutedEventArgs() = default;
  virtual Point GetCurrentPoint(const UIElement& relativeTo) const = 0;
};

// What every element of a page offers. Setting a property from code never
// raises user events; value changes of sliders and switches do (see below).
class UIElement : public Object {
 public:
  virtual double Opacity() const = 0;
  virtual void SetOpacity(double opacity) = 0;
  virtual Visibility GetVisibility() const = 0;
  virtual void SetVisibility(Visibility visibility) = 0;
  virtual FlowDirection GetFlowDirection() const = 0;
  virtual void SetFlowDirection(FlowDirection direction) = 0;
  virtual HorizontalAlignment GetHorizontalAlignment() const = 0;
  virtual void SetHorizontalAlignment(HorizontalAlignment alignment) = 0;
  virtual Thickness Margin() const = 0;
  virtual void SetMargin(Thickness margin) = 0;

  // Declared size, in device-independent pixels.
  virtual double Width() const = 0;
  virtual void SetWidth(double width) = 0;
  virtual double Height() const = 0;
  virtual void SetHeight(double height) = 0;

  // Position inside a parent canvas (the canvas's attached Left and Top).
  virtual double CanvasLeft() const = 0;
  virtual void SetCanvasLeft(double left) = 0;
  virtual double CanvasTop() const = 0;
  virtual void SetCanvasTop(double top) = 0;

  // Raised on the UI thread.
  Event<const PointerRoutedEventArgs&> PointerPressed;
  Event<const PointerRoutedEventArgs&> PointerMoved;
  Event<const PointerRoutedEventArgs&> PointerReleased;
};

class Control : public UIElement {
 public:
  virtual bool IsEnabled() const = 0;
  // A disabled control takes no input and raises no user events. One that is
  // disabled while it has the keyboard focus hands it on to the next control.
  virtual void SetIsEnabled(bool enabled) = 0;
};

class Slider : public Control {
 public:
  virtual double Value() const = 0;
  // Raises ValueChanged synchronously, inside this call, when the value changes.
  virtual void SetValue(double value) = 0;
  Event<> ValueChanged;
};

class ToggleSwitch : public Control {
 public:
  virtual bool IsOn() const = 0;
  // Raises Toggled synchronously, inside this call, when the state changes.
  virtual void SetIsOn(bool on) = 0;
  Event<> Toggled;
};

class Button : public Control {
 public:
  Event<> Click;
};

class TextBlock : public UIElement {};
class Panel : public UIElement {};
// The pad's picture. It takes the keyboard focus from Tab and from a click,
// shows a focus ring while it has it, and raises KeyDown on the UI thread
// for the keys above, also while the page ignores them.
class Canvas : public Panel {
 public:
  // Tells assistive technology which area the picture shows; the words come
  // from the markup.
  virtual void SetDescribedArea(AreaPercentages area) = 0;
  Event<KeyRoutedEventArgs&> KeyDown;
};
class Rectangle : public UIElement {};

}  // namespace platform::ui
