/*
 * Presents one device record as bindable properties and keeps its glyph current. Create and Update
 * both end in RefreshGlyph, which fetches the thumbnail, then fills an image from it, and stores
 * that image only when both steps succeeded. Notifications are queued on the page's dispatcher,
 * and queued work shares ownership of the object.
 */
#include "enumeration/device_information_display.h"

#include <utility>

#include "enumeration/page_dispatcher.h"
#include "platform/failure.h"

namespace OrvaneTouchpad {

using platform::DeviceInformationKind;

std::shared_ptr<DeviceInformationDisplay> DeviceInformationDisplay::Create(platform::DeviceInformationPtr record) {
  if (!record) platform::ThrowFailure(platform::failure::kNullReference, "no device information");
  // The glyph load cannot move into the constructor: Self needs a shared_ptr that already owns the
  // object. The constructor is protected, so make_shared cannot reach it.
  std::shared_ptr<DeviceInformationDisplay> display(new DeviceInformationDisplay(std::move(record)));
  display->RefreshGlyph();
  return display;
}

DeviceInformationDisplay::DeviceInformationDisplay(platform::DeviceInformationPtr record)
    : record_(std::move(record)) {}

std::shared_ptr<DeviceInformationDisplay> DeviceInformationDisplay::Self() {
  return std::static_pointer_cast<DeviceInformationDisplay>(shared_from_this());
}

std::string DeviceInformationDisplay::KindString() const {
  // Unknown reads as empty text, so the kind table deliberately leaves it out.
  auto kind = Kind();
  if (kind == DeviceInformationKind::Unknown) return {};
  for (const auto& entry : platform::kDeviceInformationKindNames)
    if (entry.value == kind) return std::string(entry.name);
  // A kind missing from the table also reads as empty text.
  return {};
}

void DeviceInformationDisplay::Update(const platform::DeviceInformationUpdate& update) {
  record_->Update(update);
  // Old and new values are not compared, so an update that changes only the name still announces
  // Id and IsPaired. GlyphBitmapImage is announced later, by the reload.
  for (const char* name : {"Kind", "Id", "Name", "DeviceInfo", "CanPair", "IsPaired"}) OnPropertyChanged(name);
  RefreshGlyph();
}

void DeviceInformationDisplay::OnPropertyChanged(const std::string& propertyName) {
  platform::Dispatcher* dispatcher = CurrentPageDispatcher();
  if (!dispatcher) return;
  // Capturing Self keeps the object alive until the callback has run, even if its last outside
  // owner lets go meanwhile.
  dispatcher->RunAsync(platform::DispatcherPriority::Normal, [self = Self(), propertyName] {
    self->PropertyChanged.Raise(self, std::make_shared<platform::PropertyChangedEventArgs>(propertyName));
  });
}

void DeviceInformationDisplay::RefreshGlyph() {
  // The load's steps finish on the page's UI thread, where the image is read;
  // without a page nothing could show the glyph.
  platform::Dispatcher* dispatcher = CurrentPageDispatcher();
  if (!dispatcher) return;
  auto image = std::make_shared<platform::BitmapImage>();
  auto stored = [self = Self(), image](platform::AsyncResult<void> set) {
    if (set.Failed()) return;
    // Stored before the notification, so a listener that reads the property gets the new image.
    self->glyph_ = image;
    self->OnPropertyChanged("GlyphBitmapImage");
  };
  auto thumbnailArrived = [dispatcher, image, stored = std::move(stored)](
                              platform::AsyncResult<std::shared_ptr<platform::DeviceThumbnail>> thumbnail) {
    if (thumbnail.Failed()) return;
    image->SetSourceAsync(thumbnail.Get()).Then(*dispatcher, stored);
  };
  record_->GetGlyphThumbnailAsync().Then(*dispatcher, std::move(thumbnailArrived));
}

}  // namespace OrvaneTouchpad
