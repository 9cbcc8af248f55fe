#pragma once

#include <memory>
#include <string>

#include "platform/device_information.h"
#include "platform/object.h"
#include "platform/runtime/bitmap_image.h"
#include "platform/runtime/map_view.h"
#include "platform/runtime/property_changed.h"

namespace OrvaneTouchpad {

// Shows one device information record through bindable properties. Every
// change notification is raised on the settings page's UI thread.
class DeviceInformationDisplay : public platform::Object, public platform::INotifyPropertyChanged {
 public:
  // Wraps the record and starts loading its glyph; returns before the glyph
  // is loaded. Fails with kNullReference for a null record.
  static std::shared_ptr<DeviceInformationDisplay> Create(platform::DeviceInformationPtr record);

  platform::DeviceInformationKind Kind() const { return record_->Kind(); }
  // Empty for Unknown, unlike the boxed kind's text.
  std::string KindString() const;
  std::string Id() const { return record_->Id(); }
  std::string Name() const { return record_->Name(); }
  // Null until a glyph load completes.
  std::shared_ptr<platform::BitmapImage> GlyphBitmapImage() const { return glyph_; }
  // Notifies nothing; a glyph load still pending overwrites the value.
  void SetGlyphBitmapImage(std::shared_ptr<platform::BitmapImage> image) { glyph_ = std::move(image); }
  std::shared_ptr<platform::IMapView<std::string, platform::ObjectPtr>> Properties() const {
    return record_->Properties();
  }
  std::string CanPair() const { return record_->Pairing().canPair ? "True" : "False"; }
  std::string IsPaired() const { return record_->Pairing().isPaired ? "True" : "False"; }
  const platform::DeviceInformationPtr& DeviceInfo() const { return record_; }

  // Applies the update to the record, notifies what it may have changed and
  // reloads the glyph. If the record refuses the update nothing is notified.
  void Update(const platform::DeviceInformationUpdate& update);

  std::string RuntimeClassName() const override { return "OrvaneTouchpad.DeviceInformationDisplay"; }

 protected:
  explicit DeviceInformationDisplay(platform::DeviceInformationPtr record);

  // Queues the notification on the page's UI thread and returns at once.
  // Without a page there is nobody to tell: nothing is raised.
  void OnPropertyChanged(const std::string& propertyName);

  // Loads the record's glyph into a new image, stores it and notifies
  // "GlyphBitmapImage". A glyph that cannot be loaded leaves the image as it was.
  void RefreshGlyph();

 private:
  std::shared_ptr<DeviceInformationDisplay> Self();

  platform::DeviceInformationPtr record_;
  std::shared_ptr<platform::BitmapImage> glyph_;
};

}  // namespace OrvaneTouchpad
