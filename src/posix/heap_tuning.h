#pragma once

namespace touchpad_protocol {

// Keeps memory of large, short-lived buffers (a transfer buffer of a device
// request is 124814 bytes) in the heap once freed, instead of handing it
// back to the kernel and faulting it in again on the next request. Call once
// at process start, before other threads exist.
void KeepLargeBuffersResident();

}  // namespace touchpad_protocol
