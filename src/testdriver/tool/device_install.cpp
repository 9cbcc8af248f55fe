/*
 * Creates and removes the root-enumerated test device through SetupAPI and lists the touchpad
 * interfaces that are present. InstallDevice registers a device, has Windows install the INF's
 * driver on it and then polls PresentInterfaces until the count has grown. RemoveDevices needs no
 * record of earlier installs, since it finds its devices by hardware id. DeviceInfoSet owns each
 * SetupAPI list, so early returns release it.
 */
#include "testdriver/tool/device_install.h"

#include <newdev.h>
#include <setupapi.h>

#include <string>
#include <vector>

namespace orvane_testdriver {
namespace {

// Given both to the list and to the device created in it: SetupAPI refuses a device whose class
// differs from that of its list.
constexpr GUID kSystemClass = {0x4d36e97d, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

// Reads the thread's last error, so it has to be called before any cleanup or other API call can
// overwrite it.
std::string Failed(const char* what) { return std::string(what) + " failed: error " + std::to_string(GetLastError()); }

// Sole owner of a SetupAPI list, not copyable because two owners would destroy the same handle.
// SetupAPI marks failure with INVALID_HANDLE_VALUE, not null.
class DeviceInfoSet {
 public:
  explicit DeviceInfoSet(HDEVINFO set) : set_(set) {}
  ~DeviceInfoSet() {
    if (set_ != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(set_);
  }
  DeviceInfoSet(const DeviceInfoSet&) = delete;
  DeviceInfoSet& operator=(const DeviceInfoSet&) = delete;
  HDEVINFO Get() const { return set_; }
  bool Valid() const { return set_ != INVALID_HANDLE_VALUE; }

 private:
  HDEVINFO set_;
};

}  // namespace

std::vector<std::wstring> PresentInterfaces() {
  std::vector<std::wstring> paths;
  DeviceInfoSet set(SetupDiGetClassDevsW(&kTouchpadInterface, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE));
  if (!set.Valid()) return paths;
  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = sizeof(data);
  for (DWORD i = 0; SetupDiEnumDeviceInterfaces(set.Get(), nullptr, &kTouchpadInterface, i, &data); ++i) {
    DWORD size = 0;
    // Called without a buffer only to learn the size in bytes; it is expected to fail. If size
    // stays too small, a "?" entry keeps the count right, which InstallDevice relies on.
    SetupDiGetDeviceInterfaceDetailW(set.Get(), &data, nullptr, 0, &size, nullptr);
    if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) {
      paths.emplace_back(L"?");
      continue;
    }
    std::vector<uint8_t> buffer(size);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
    // The size of the fixed structure, not of the buffer; SetupAPI rejects the call otherwise.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    paths.emplace_back(
        SetupDiGetDeviceInterfaceDetailW(set.Get(), &data, detail, size, nullptr, nullptr) ? detail->DevicePath : L"?");
  }
  return paths;
}

std::string InstallDevice(const std::wstring& infPath, DWORD waitMs) {
  wchar_t fullPath[MAX_PATH];
  if (!GetFullPathNameW(infPath.c_str(), MAX_PATH, fullPath, nullptr)) return Failed("GetFullPathNameW");
  // Counted before the device exists, since the wait at the end looks for growth over this number.
  const size_t presentBefore = PresentInterfaces().size();
  DeviceInfoSet set(SetupDiCreateDeviceInfoList(&kSystemClass, nullptr));
  if (!set.Valid()) return Failed("SetupDiCreateDeviceInfoList");
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof(device);
  // DICD_GENERATE_ID makes the name a base for a unique instance id, so a second install adds
  // another device instead of clashing with the first.
  if (!SetupDiCreateDeviceInfoW(set.Get(), L"OrvaneTouchpadTest", &kSystemClass, nullptr, nullptr, DICD_GENERATE_ID,
                                &device))
    return Failed("SetupDiCreateDeviceInfoW");
  // REG_MULTI_SZ: the id, then an empty string.
  std::wstring ids(kHardwareId);
  // The id has 25 characters, 26 with this null. The terminator behind c_str() is the second null,
  // and the + 1 below counts it: 27 characters, 54 bytes.
  ids.push_back(L'\0');
  if (!SetupDiSetDeviceRegistryPropertyW(set.Get(), &device, SPDRP_HARDWAREID,
                                         reinterpret_cast<const BYTE*>(ids.c_str()),
                                         static_cast<DWORD>((ids.size() + 1) * sizeof(wchar_t))))
    return Failed("SetupDiSetDeviceRegistryPropertyW");
  // Until here the device lives only in the list, so earlier failures leave nothing to undo. The
  // hardware id must already be set, because the driver update finds the device by it.
  if (!SetupDiCallClassInstaller(DIF_REGISTERDEVICE, set.Get(), &device)) return Failed("DIF_REGISTERDEVICE");
  BOOL reboot = FALSE;
  if (!UpdateDriverForPlugAndPlayDevicesW(nullptr, kHardwareId, fullPath, INSTALLFLAG_FORCE, &reboot)) {
    // The text is made before the removal, which may change the last error. The removal keeps a
    // failed install from leaving a registered device without its driver.
    const std::string failure = Failed("UpdateDriverForPlugAndPlayDevicesW");
    SetupDiCallClassInstaller(DIF_REMOVE, set.Get(), &device);
    return failure;
  }
  const ULONGLONG deadline = GetTickCount64() + waitMs;
  // The count is taken before the deadline is checked, so a wait of 0 still looks once.
  while (PresentInterfaces().size() <= presentBefore) {
    if (GetTickCount64() >= deadline) return "the touchpad interface did not appear";
    Sleep(50);
  }
  return {};
}

int RemoveDevices() {
  // Without DIGCF_PRESENT the list also holds root devices that are registered but not present
  // now.
  DeviceInfoSet set(SetupDiGetClassDevsW(nullptr, L"ROOT", nullptr, DIGCF_ALLCLASSES));
  if (!set.Valid()) return -1;
  int removed = 0;
  bool failed = false;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof(device);
  for (DWORD i = 0; SetupDiEnumDeviceInfo(set.Get(), i, &device); ++i) {
    // Zeroed, with the last character withheld from the call, so the text is terminated whatever
    // the registry holds.
    wchar_t ids[512] = {};
    if (!SetupDiGetDeviceRegistryPropertyW(set.Get(), &device, SPDRP_HARDWAREID, nullptr, reinterpret_cast<BYTE*>(ids),
                                           sizeof(ids) - sizeof(wchar_t), nullptr))
      continue;
    // The property is a list of strings; the comparison stops at the first null and so sees only
    // the first id, ignoring case.
    if (_wcsicmp(ids, kHardwareId) != 0) continue;
    // One failure doesn't end the loop: the other devices are still tried, and the result is then
    // -1 even if some were removed.
    if (SetupDiCallClassInstaller(DIF_REMOVE, set.Get(), &device))
      ++removed;
    else
      failed = true;
  }
  return failed ? -1 : removed;
}

}  // namespace orvane_testdriver
