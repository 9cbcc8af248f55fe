/*
 * Sets up a page against an in-memory touchpad and reads back what the page sent it. The
 * constructor resets the shared TouchpadSettings and installs the registry as the device backend;
 * the destructor takes the backend and the current page away again. Construct loads the touchpad
 * and builds the page, FindTouchpad then reports the device, and ConstructAndShow does both and
 * empties the request log. Writes and Commands decode that log and check its bytes on the way.
 */
#include "page_fixture.h"

#include <ostream>

namespace OrvaneTouchpad {
namespace {
constexpr size_t kValuesOffset = 10;

// Little-endian. The bytes are joined as unsigned, so a set top bit is not shifted into a signed
// type. B8 0B 00 00 gives 3000.
int32_t ReadInt32(const std::vector<uint8_t>& bytes, size_t offset) {
  uint32_t bits = 0;
  for (size_t i = 0; i < 4; ++i) bits |= uint32_t{bytes[offset + i]} << (8 * i);
  return static_cast<int32_t>(bits);
}

// Header 0x07 and the command; a settings write also carries the int32 1 at
// byte 6 and eight values from byte 10. Every other byte is zero.
::testing::AssertionResult OnlyHeaderAndValues(const std::vector<uint8_t>& bytes) {
  if (bytes.size() != 124814) return ::testing::AssertionFailure() << "size " << bytes.size();
  if (bytes[0] != 0x07) return ::testing::AssertionFailure() << "tag " << int{bytes[0]};
  const bool write = bytes[1] == InMemoryTouchpad::kSetUserData;
  if (write && ReadInt32(bytes, 6) != 1) return ::testing::AssertionFailure() << "no 1 at byte 6";
  for (size_t i = 2; i < bytes.size(); ++i) {
    // Skips bytes 6 to 41 of a write: the int32 1 and the eight values.
    if (write && i >= 6 && i < kValuesOffset + 32) continue;
    if (bytes[i] != 0) return ::testing::AssertionFailure() << "byte " << i << " is " << int{bytes[i]};
  }
  return ::testing::AssertionSuccess();
}
}  // namespace

std::ostream& operator<<(std::ostream& out, const SentSettings& s) {
  return out << "{on " << s.onOff << ", palm " << s.palm << ", stv " << s.stv << ", sa " << s.smartArea << ", " << s.up
             << "/" << s.down << "/" << s.left << "/" << s.right << "}";
}

InMemoryTouchpad::Values TouchpadValues::Encode() const {
  InMemoryTouchpad::Values values{};
  values[InMemoryTouchpad::kTPOnOff] = onOff;
  values[InMemoryTouchpad::kPalmLevel] = palm;
  values[InMemoryTouchpad::kStvLevel] = stv;
  values[InMemoryTouchpad::kSmartAreaEnable] = smartArea;
  values[InMemoryTouchpad::kSmartAreaUp] = up;
  values[InMemoryTouchpad::kSmartAreaDown] = down;
  values[InMemoryTouchpad::kSmartAreaLeft] = left;
  values[InMemoryTouchpad::kSmartAreaRight] = right;
  values[InMemoryTouchpad::kBiosTpStatus] = bios;
  return values;
}

PageFixture::PageFixture() {
  TouchpadSettings = {};
  registry->Add(kTouchpadId, touchpad);
  platform::SetCustomDeviceBackend(registry);
}

PageFixture::~PageFixture() {
  // The destructor body runs while the members still live, so this pointer is cleared before the
  // fixture lets go of the page.
  MainPage::CurrentPage = nullptr;
  platform::SetCustomDeviceBackend(nullptr);
}

void PageFixture::Construct() {
  // The fields are copied here, so a test has to set them before this call.
  touchpad->SetSettings(settings.Encode());
  touchpad->SetDefaults(defaults.Encode());
  touchpad->SetUIFunctions(uiFunctions, 0);
  page = MainPage::Create();
  watcher = ui.watchers->Last();
}

void PageFixture::FindTouchpad() {
  watcher->ReportAdded(kTouchpadId);
  Pump();
}

void PageFixture::ConstructAndShow() {
  Construct();
  FindTouchpad();
  // Under a BIOS lock the page does not become ready, so that case is let through. A failure here
  // leaves this function, not the test that called it.
  ASSERT_TRUE(TouchpadSettings.PageReady || !settings.bios);
  ClearRequests();
  ui.journal->Clear();
}

std::vector<SentSettings> PageFixture::Writes() const {
  std::vector<SentSettings> writes;
  for (const auto& request : touchpad->Requests()) {
    if (request.Command() != InMemoryTouchpad::kSetUserData) continue;
    EXPECT_TRUE(OnlyHeaderAndValues(request.bytes));
    const auto& b = request.bytes;
    writes.push_back({ReadInt32(b, 10), ReadInt32(b, 14), ReadInt32(b, 18), ReadInt32(b, 22), ReadInt32(b, 26),
                      ReadInt32(b, 30), ReadInt32(b, 34), ReadInt32(b, 38)});
  }
  return writes;
}

std::vector<uint8_t> PageFixture::Commands() const {
  std::vector<uint8_t> commands;
  for (const auto& request : touchpad->Requests()) {
    EXPECT_TRUE(OnlyHeaderAndValues(request.bytes));
    commands.push_back(request.Command());
  }
  return commands;
}

}  // namespace OrvaneTouchpad
