#pragma once

namespace platform::linux_backend {

// Makes CustomDevice and DeviceInformation::CreateWatcher use the device
// sockets, their I/O on the calling thread's GLib loop: the UI thread's, so
// that a request's steps never pass between threads. Call once at start-up,
// on that thread.
void UseSocketDeviceBackends();

}  // namespace platform::linux_backend
