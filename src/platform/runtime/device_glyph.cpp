// The glyph of a device information record.
#include <cerrno>
#include <fstream>
#include <iterator>

#include "platform/device_information.h"
#include "platform/runtime/generic_device_glyph.h"

namespace platform {
namespace {

using GlyphOperation = AsyncOperation<std::shared_ptr<DeviceThumbnail>>;

// Each failure in the lookup below carries ENOENT, whatever stopped the read; only the message
// tells the cases apart.
GlyphOperation NotReadable(const std::string& path) {
  return GlyphOperation::Failed(FailureException(failure::FromErrno(ENOENT), "glyph not readable: " + path));
}

// Goes by the file name alone and is case-sensitive: "a.png" gives image/png, while "a.PNG" falls
// through to application/octet-stream.
std::string ContentTypeOf(const std::string& path) {
  return path.ends_with(".svg") ? "image/svg+xml" : path.ends_with(".png") ? "image/png" : "application/octet-stream";
}

}  // namespace

GlyphOperation DeviceInformation::GetGlyphThumbnailAsync() const {
  auto property = properties_.find(std::string(kGlyphPathProperty));
  // A record without the property still gets a picture, the built-in SVG; a property that is
  // present but unusable fails instead.
  if (property == properties_.end()) {
    std::vector<uint8_t> bytes(kGenericDeviceGlyphSvg.begin(), kGenericDeviceGlyphSvg.end());
    return GlyphOperation::Completed(std::make_shared<DeviceThumbnail>(std::move(bytes), "image/svg+xml"));
  }
  // Property values are boxed objects, so the cast gives null for one that holds anything but a
  // string.
  auto path = std::dynamic_pointer_cast<Boxed<std::string>>(property->second);
  if (!path) return NotReadable("(not a path)");
  std::ifstream file(path->value, std::ios::binary);
  if (!file) return NotReadable(path->value);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) return NotReadable(path->value);
  return GlyphOperation::Completed(std::make_shared<DeviceThumbnail>(std::move(bytes), ContentTypeOf(path->value)));
}

}  // namespace platform
