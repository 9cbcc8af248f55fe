#pragma once

#include <cstdint>
#include <optional>

#include "device/transfer_format.h"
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
  // The feature bitmasks could not be read.
  virtual void FeaturesUnknown() = 0;
  // Compare Current with Defaults and set the reset button.
  virtual void ResetBtnControl() = 0;
  // Defaults was replaced by a defaults answer.
  virtual void DefaultsDecoded() = 0;

  // A request to the touchpad has started; the ticket names it when it ends.
  virtual uint64_t RequestStarted(TouchpadCommand /*command*/) { return 0; }
  // The request's answer came and its page update ran (no failure), or the
  // request ended early with the failure code. The request's own steps still
  // end quietly; this is how the page learns what the user must be told. A
  // request whose open or answer never completes never ends.
  virtual void RequestEnded(uint64_t /*ticket*/, TouchpadCommand /*command*/, std::optional<int32_t> /*failure*/) {}
  // Whether the answer of this settings read may replace Current: one that
  // may have been read before a write the page sent is not.
  virtual bool TakesSettingsAnswer(uint64_t /*ticket*/) { return true; }
};

}  // namespace OrvaneTouchpad
