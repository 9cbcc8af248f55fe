#pragma once

#include <memory>

#include "device/touchpad_page.h"
#include "platform/async_operation.h"

namespace OrvaneTouchpad {

// The five device requests. Each is started on the UI thread and returns a
// handle that completes when the request's send step has run, whether it
// succeeded or not. Later steps run on the page's dispatcher; failures end a
// request quietly with the state unchanged, and the page hears of each end
// (TouchpadPage::RequestEnded) so it can tell the user.
platform::AsyncAction RequestWriteSettings(const std::shared_ptr<TouchpadPage>& page);
platform::AsyncAction RequestReadSettings(const std::shared_ptr<TouchpadPage>& page);
platform::AsyncAction RequestUIFunctions(const std::shared_ptr<TouchpadPage>& page);
platform::AsyncAction RequestUIDefaults(const std::shared_ptr<TouchpadPage>& page);
platform::AsyncAction RequestDeviceCommand(const std::shared_ptr<TouchpadPage>& page);

// UI functions, then read settings; when the read's send step has run, the
// defaults; when theirs has run, the reset-button comparison.
void StartStartupRequests(const std::shared_ptr<TouchpadPage>& page);

}  // namespace OrvaneTouchpad
