#pragma once

namespace platform::linux_backend {

// Makes CustomDevice and DeviceInformation::CreateWatcher use the device
// sockets, with one worker loop shared by both. Call once at start-up.
void UseSocketDeviceBackends();

}  // namespace platform::linux_backend
