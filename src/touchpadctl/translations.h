#pragma once

namespace touchpadctl {

inline constexpr const char* kTranslationDomain = "orvane-touchpad";

// The user's locale and the translations the window uses too, from the
// share/locale folder beside the executable's bin/ (in the build tree as
// when installed).
void UseTranslations();

}  // namespace touchpadctl
