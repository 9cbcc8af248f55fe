/*
 * Passes device opens to the one backend set for the process, and builds the selector text for an
 * interface class.
 */
#include "platform/custom_device.h"

#include <utility>

namespace platform {
namespace {
std::shared_ptr<CustomDeviceBackend>& Backend() {
  static std::shared_ptr<CustomDeviceBackend> backend;
  return backend;
}
}  // namespace

void SetCustomDeviceBackend(std::shared_ptr<CustomDeviceBackend> backend) { Backend() = std::move(backend); }

AsyncOperation<std::shared_ptr<CustomDevice>> CustomDevice::FromIdAsync(const std::string& deviceId,
                                                                        DeviceAccessMode access,
                                                                        DeviceSharingMode sharing) {
  // This check and the next throw from the call itself, so their failures do not arrive through
  // the returned operation.
  if (deviceId.empty()) ThrowFailure(failure::kInvalidArgument, "empty device identifier");
  // The local shared_ptr keeps the backend alive through Open even if another is set meanwhile.
  auto backend = Backend();
  if (!backend) ThrowFailure(failure::kDeviceNotFound, "no device backend");
  return backend->Open(deviceId, access, sharing);
}

std::string CustomDevice::GetDeviceSelector(std::string_view interfaceClass) {
  return "System.Devices.InterfaceClassGuid:=\"" + std::string(interfaceClass) + "\"";
}

}  // namespace platform
