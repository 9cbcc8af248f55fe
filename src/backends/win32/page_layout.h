#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/elements.h"

namespace platform::win32 {

// Places the page's window elements inside LayoutRoot by their alignment,
// margin, size and visibility, as the page set them, in device-independent
// pixels scaled to the window's DPI. The page's left and right are the
// screen's, also in a mirrored page. A collapsed element is hidden and takes
// no space. Elements report a change and the whole page is placed again:
// sixteen elements cost nothing.
class PageLayout {
 public:
  struct Item {
    HWND window;
    std::weak_ptr<ui::UIElement> element;
    SIZE natural;  // the template's size, in device-independent pixels
  };

  // Where a companion goes relative to its anchor: under it, or under its
  // start or its end (the start is the left in a left-to-right flow).
  enum class Beside { Under, UnderStart, UnderEnd };

  explicit PageLayout(HWND root) : root_(root) {}
  void Add(HWND window, const std::shared_ptr<ui::UIElement>& element, SIZE natural);
  // A text the page does not know of (a slider's end labels, a caption's
  // explanation): placed by its anchor, shown while the anchor is, and read
  // in the anchor's direction. `natural` is its size, as for Add.
  void AddCompanion(HWND window, HWND anchor, Beside where, SIZE natural);
  // A strip across the top, `heightFor(width)` device pixels high (0 while
  // hidden), that moves every element down by its height.
  void SetTopStrip(HWND window, std::function<int(int width)> heightFor);
  // Told how many device pixels the page lacks whenever its elements reach
  // below the root (a wrapped strip pushes the lowest ones out of view).
  void SetOverflow(std::function<void(int missing)> grow);
  void Arrange() const;
  // Device pixels per device-independent pixel of the root's monitor.
  double Scale() const;
  HWND Root() const { return root_; }
  SIZE NaturalSize(HWND window) const;

 private:
  struct Companion {
    HWND window;
    HWND anchor;
    Beside where;
    SIZE natural;
  };
  struct Placed {
    RECT box;  // from the screen's left edge of the root
    bool rightToLeft;
  };
  void PlaceCompanion(const Companion& companion, const Placed* anchor, LONG rootWidth) const;
  // Places `window` at `box`, given from the screen's left edge of the root.
  void Move(HWND window, const RECT& box, LONG rootWidth) const;

  HWND root_;
  std::vector<Item> items_;
  std::vector<Companion> companions_;
  HWND strip_ = nullptr;
  std::function<int(int)> stripHeight_;
  std::function<void(int)> grow_;
  mutable int lastTop_ = 0;
};

// The left edge of a box of `width` in a row of `available`, in the same unit.
double AlignedLeft(ui::HorizontalAlignment alignment, const ui::Thickness& margin, double width, double available);

}  // namespace platform::win32
