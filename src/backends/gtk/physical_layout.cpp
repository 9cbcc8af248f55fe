/*
 * Converts between physical left and right in fractional units and GTK's start and end in whole
 * pixels. Start is the left edge in left-to-right text and the right edge in right-to-left, so
 * both ways swap the sides by the same test. A caller must pass the same direction both ways to
 * get its sides back.
 */
#include "backends/gtk/physical_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::gtk {
namespace {
bool IsRightToLeft(Gtk::TextDirection direction) { return direction == Gtk::TextDirection::RTL; }

int CheckedPixels(double value) {
  // NaN would pass through the clamp unchanged, and casting it to int is undefined.
  if (std::isnan(value)) return 0;
  constexpr double kLimit = std::numeric_limits<int>::max();
  return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}
}  // namespace

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int WholePixels(double value) { return CheckedPixels(std::round(value)); }
int WholePixelsUp(double value) { return CheckedPixels(std::ceil(value)); }

Gtk::Align ToGtkAlign(ui::HorizontalAlignment alignment, Gtk::TextDirection direction) {
  const bool rtl = IsRightToLeft(direction);
  switch (alignment) {
    case ui::HorizontalAlignment::Left:
      return rtl ? Gtk::Align::END : Gtk::Align::START;
    case ui::HorizontalAlignment::Right:
      return rtl ? Gtk::Align::START : Gtk::Align::END;
    case ui::HorizontalAlignment::Center:
      return Gtk::Align::CENTER;
    case ui::HorizontalAlignment::Stretch:
      break;
  }
  return Gtk::Align::FILL;
}

ui::HorizontalAlignment FromGtkAlign(Gtk::Align align, Gtk::TextDirection direction) {
  const bool rtl = IsRightToLeft(direction);
  switch (align) {
    case Gtk::Align::START:
      return rtl ? ui::HorizontalAlignment::Right : ui::HorizontalAlignment::Left;
    case Gtk::Align::END:
      return rtl ? ui::HorizontalAlignment::Left : ui::HorizontalAlignment::Right;
    case Gtk::Align::CENTER:
      return ui::HorizontalAlignment::Center;
    // FILL and the baseline alignments name no side, so they read as Stretch.
    default:
      return ui::HorizontalAlignment::Stretch;
  }
}

// In right-to-left text, a left margin of 10 and a right one of 4 become start 4 and end 10.
LogicalMargins ToLogicalMargins(const ui::Thickness& margin, Gtk::TextDirection direction) {
  const int left = WholePixels(margin.left), right = WholePixels(margin.right);
  const bool rtl = IsRightToLeft(direction);
  return {rtl ? right : left, rtl ? left : right, WholePixels(margin.top), WholePixels(margin.bottom)};
}

// Swaps the sides back but cannot undo the rounding: a margin of 2.5 returns as 3.
ui::Thickness FromLogicalMargins(const LogicalMargins& m, Gtk::TextDirection direction) {
  const bool rtl = IsRightToLeft(direction);
  return {static_cast<double>(rtl ? m.end : m.start), static_cast<double>(m.top),
          static_cast<double>(rtl ? m.start : m.end), static_cast<double>(m.bottom)};
}

}  // namespace platform::gtk
