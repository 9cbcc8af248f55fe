#pragma once

namespace platform::linux_backend {

// Makes CustomDevice and DeviceInformation::CreateWatcher use the device
// sockets, their I/O on the UI thread's GLib loop. Call once at start-up, on
// the UI thread.
void UseSocketDeviceBackends();

}  // namespace platform::linux_backend
