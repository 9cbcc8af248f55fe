/*
 * Gives each smart area test the same canvas, rectangle and global settings, with one journal
 * shared by both elements to record what is done to them.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "device/touchpad_settings.h"
#include "testing/headless/ui/elements.h"
#include "testing/headless/ui/journal.h"

namespace OrvaneTouchpad {

// A 400 x 200 canvas with the rectangle of a freshly built page:
// Left 40, Top 20, Width 320, Height 160.
class SmartAreaFixture : public ::testing::Test {
 protected:
  SmartAreaFixture() {
    canvas->SetWidth(400);
    canvas->SetHeight(200);
    // TouchpadSettings is global, so it is reset here to keep one test's changes out of the next.
    TouchpadSettings = {};
    TouchpadSettings.CanvasWidth = 400;
    TouchpadSettings.CanvasHeight = 200;
    Place(40, 20, 320, 160);
  }

  void Place(double left, double top, double width, double height) {
    rect->SetCanvasLeft(left);
    rect->SetCanvasTop(top);
    rect->SetWidth(width);
    rect->SetHeight(height);
  }

  // Declared first because members are initialised in order and both elements below are given it.
  std::shared_ptr<platform::headless::Journal> journal = std::make_shared<platform::headless::Journal>();
  std::shared_ptr<platform::headless::HeadlessCanvas> canvas =
      std::make_shared<platform::headless::HeadlessCanvas>("SmartAreaCanvas", journal);
  std::shared_ptr<platform::headless::HeadlessRectangle> rect =
      std::make_shared<platform::headless::HeadlessRectangle>("SmartAreaRect", journal);
};

}  // namespace OrvaneTouchpad
