#include "page_on_emulator.h"

#include <cstdio>
#include <string>

#include "backends/linux/socket_custom_device.h"
#include "device/touchpad_settings.h"
#include "platform/custom_device.h"

namespace OrvaneTouchpad {

PageOnEmulator::PageOnEmulator() {
  emulator.Start();
  loop = std::make_shared<platform::linux_backend::WorkerLoop>();
  platform::SetCustomDeviceBackend(std::make_shared<platform::linux_backend::SocketCustomDeviceBackend>(loop));
  page = MainPage::Create();
  ui.watchers->Last()->ReportAdded(emulator.SocketPath());
}

PageOnEmulator::~PageOnEmulator() {
  page.reset();
  MainPage::CurrentPage = nullptr;
  platform::SetCustomDeviceBackend(nullptr);
}

bool PageOnEmulator::ShowsSettings() {
  if (ui.dispatcher->RunUntil([] { return TouchpadSettings.PageReady; })) return true;
  std::fprintf(stderr, "the page never showed the emulator's settings\n");
  return false;
}

long PageOnEmulator::RequestsAnswered() const {
  const std::string status = emulator.Control("status");
  const auto at = status.find("requests ");
  return at == std::string::npos ? -1 : std::stol(status.substr(at + 9));
}

}  // namespace OrvaneTouchpad
