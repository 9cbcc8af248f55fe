#pragma once

#include "platform/dispatcher.h"

namespace OrvaneTouchpad {

// What the device requests need of the settings page: its UI thread and the
// page updates their last steps run. The page implements it.
class TouchpadPage {
 public:
  virtual ~TouchpadPage() = default;

  virtual platform::Dispatcher& UiDispatcher() = 0;
  // Current was replaced by a settings answer.
  virtual void ShowSettings() = 0;
  // The feature bitmasks were replaced by an answer.
  virtual void ApplyUIFunctions() = 0;
  // The feature bitmasks could not be read: hide reset as if unsupported.
  virtual void CollapseResetControls() = 0;
  // Compare Current with Defaults and set the reset button.
  virtual void ResetBtnControl() = 0;
  // Defaults was replaced by a defaults answer.
  virtual void DefaultsDecoded() = 0;
};

}  // namespace OrvaneTouchpad
