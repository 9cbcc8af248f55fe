#include "platform/runtime/generic_device_glyph.h"

namespace platform {

// A rounded device body with a small status light, drawn in the current text
// colour so it follows light and dark themes.
const std::string_view kGenericDeviceGlyphSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <rect x="5" y="7" width="22" height="18" rx="3" fill="none" stroke="currentColor" stroke-width="2"/>
  <circle cx="22" cy="20" r="1.5" fill="currentColor"/>
</svg>
)svg";

}  // namespace platform
