/*
 * Times a drag step and a hover hit test on headless elements. Each benchmark builds its own Pad
 * and varies x at a fixed y of 100.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "device/touchpad_settings.h"
#include "smartarea/drag.h"
#include "smartarea/hit_test.h"
#include "testing/headless/ui/elements.h"

namespace OrvaneTouchpad {
namespace {

using platform::headless::HeadlessCanvas;
using platform::headless::HeadlessRectangle;
using platform::headless::Journal;

// The rectangle leaves 40 units free at the left and right and 20 above and below, so a 10-unit
// move stays inside the canvas. The journal is declared first because the other two members are
// initialised with it.
struct Pad {
  Pad() {
    canvas->SetWidth(400);
    canvas->SetHeight(200);
    rect->SetCanvasLeft(40);
    rect->SetCanvasTop(20);
    rect->SetWidth(320);
    rect->SetHeight(160);
  }
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  std::shared_ptr<HeadlessCanvas> canvas = std::make_shared<HeadlessCanvas>("SmartAreaCanvas", journal);
  std::shared_ptr<HeadlessRectangle> rect = std::make_shared<HeadlessRectangle>("SmartAreaRect", journal);
};

// One accepted drag step, moving the rectangle back and forth.
void BM_DragStep(benchmark::State& state) {
  Pad pad;
  SmartAreaDragState drag{true, 100, 100, HitZone::Move};
  float x = 100;
  int steps = 0;
  for (auto _ : state) {
    // Alternates 110 and 100, so successive steps get different positions.
    x = x == 100 ? 110 : 100;
    benchmark::DoNotOptimize(ApplyDragStep(drag, *pad.rect, *pad.canvas, x, 100));
    if (++steps % 1024 == 0) pad.journal->Clear();  // the headless record grows with every set
  }
}
BENCHMARK(BM_DragStep);

// One hover hit test over the rectangle.
void BM_HoverHitTest(benchmark::State& state) {
  Pad pad;
  float x = 0;
  for (auto _ : state) {
    // Sweeps past both vertical edges: 1.5, 3 and so on to 400.5, then 0.
    x = x > 400 ? 0 : x + 1.5f;
    benchmark::DoNotOptimize(HitTestSmartArea(*pad.rect, x, 100));
  }
}
BENCHMARK(BM_HoverHitTest);

}  // namespace
}  // namespace OrvaneTouchpad

BENCHMARK_MAIN();
