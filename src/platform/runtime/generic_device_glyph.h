#pragma once

#include <string_view>

namespace platform {

// An SVG picture of a generic device, for records that name no glyph of
// their own.
extern const std::string_view kGenericDeviceGlyphSvg;

}  // namespace platform
