/*
 * Converts between the rectangle on the canvas, in pixels, and margins in parts of the pad.
 * CaptureCanvasSize has to run first, because placing and reading both take the pad's extent from
 * the shared TouchpadSettings. Placing works in doubles while reading cuts to whole units, so
 * margins taken to a rectangle and back need not return exactly.
 */
#include "smartarea/geometry.h"

#include <cstdint>

#include "device/touchpad_settings.h"
#include "protocol/touchpad_values.h"
#include "smartarea/truncation.h"

namespace OrvaneTouchpad {
namespace {
constexpr double kMarginUnits = touchpad_protocol::kMarginScale;

// Pixels along an axis of `extent` pixels for a margin.
double PixelsFromMargin(double margin, double extent) { return margin / kMarginUnits * extent; }

// The rectangle's extent between two opposite margins; 0 when they meet.
double ExtentBetween(double near, double far, double extent) {
  // The sum is made in doubles, so two large int32 margins cannot overflow.
  double pair = far + near;
  if (pair >= kMarginUnits) return 0;
  // Margins of 1000 and 3000 on 400 pixels leave (1 - 0.4) * 400 = 240.
  return (1 - pair / kMarginUnits) * extent;
}

// Whole hundredths of a pixel.
int32_t Hundredths(double pixels) { return TruncateToInt32(pixels * 100); }

// Hundredths of a pixel as ten-thousandths of an extent.
int32_t MarginFromHundredths(int64_t hundredths, double extent) {
  // The factor 100 is 10000 parts divided by 100 hundredths: 3333 hundredths on 200 pixels give
  // 1666.5, cut to 1666.
  return TruncateToInt32(static_cast<double>(hundredths) / extent * 100);
}
}  // namespace

void CaptureCanvasSize(const platform::ui::UIElement& canvas) {
  TouchpadSettings.CanvasWidth = canvas.Width();
  TouchpadSettings.CanvasHeight = canvas.Height();
}

void PlaceInitialSmartAreaRect(platform::ui::UIElement& rect) {
  rect.SetCanvasLeft(0.1 * TouchpadSettings.CanvasWidth);
  rect.SetCanvasTop(0.1 * TouchpadSettings.CanvasHeight);
  rect.SetWidth(0.8 * TouchpadSettings.CanvasWidth);
  rect.SetHeight(0.8 * TouchpadSettings.CanvasHeight);
}

void PlaceSmartAreaRect(platform::ui::UIElement& rect, SmartAreaMargins margins) {
  const double width = TouchpadSettings.CanvasWidth;
  const double height = TouchpadSettings.CanvasHeight;
  rect.SetCanvasLeft(PixelsFromMargin(margins.left, width));
  rect.SetCanvasTop(PixelsFromMargin(margins.up, height));
  rect.SetWidth(ExtentBetween(margins.left, margins.right, width));
  rect.SetHeight(ExtentBetween(margins.up, margins.down, height));
}

SmartAreaMargins MarginsFromSmartAreaRect(const platform::ui::UIElement& rect) {
  const double top = rect.CanvasTop();
  const double bottom = top + rect.Height();
  const double left = rect.CanvasLeft();
  const double right = left + rect.Width();
  const double width = TouchpadSettings.CanvasWidth;
  const double height = TouchpadSettings.CanvasHeight;
  // Hundredths can saturate at either int32 limit, so the differences below are taken in 64 bits
  // to avoid signed overflow.
  return {
      .up = MarginFromHundredths(Hundredths(top), height),
      .down = MarginFromHundredths(int64_t{Hundredths(height)} - Hundredths(bottom), height),
      .left = MarginFromHundredths(Hundredths(left), width),
      .right = MarginFromHundredths(int64_t{Hundredths(width)} - Hundredths(right), width),
  };
}

}  // namespace OrvaneTouchpad
