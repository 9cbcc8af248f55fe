#pragma once

// The tool's texts in the user's language, from the catalogue the window
// uses too. `_` marks and translates a text; `N_` only marks one that is
// translated where it is shown.
#define _(text) ::touchpadctl::Translated(text)
#define N_(text) text

namespace touchpadctl {

inline constexpr const char* kTranslationDomain = "orvane-touchpad";

// The user's locale and the catalogue under share/locale beside the
// executable's bin/ (in the build tree as when installed).
void UseTranslations();

// The text in the user's language; the text itself where the catalogue has
// none.
const char* Translated(const char* text);

}  // namespace touchpadctl
