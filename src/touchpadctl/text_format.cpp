/*
 * Fills numbered placeholders in message patterns in one pass, and counts UTF-8 characters by
 * their first bytes.
 */
#include "touchpadctl/text_format.h"

namespace touchpadctl {

std::string FormatText(std::string_view pattern, std::initializer_list<FormatArgument> arguments) {
  std::string text;
  text.reserve(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    // The '\0' stands for the end of the pattern, so a lone % in last place is copied as it is.
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    if (pattern[i] == '%' && next == '%') {
      text += '%';
      ++i;
    } else if (pattern[i] == '%' && next >= '1' && next <= '9' && static_cast<size_t>(next - '1') < arguments.size()) {
      // Inserted text is not scanned again: an argument that contains "%2" appears literally.
      text += arguments.begin()[next - '1'].Text();
      ++i;
    } else {
      text += pattern[i];
    }
  }
  return text;
}

size_t Utf8Length(std::string_view text) {
  size_t length = 0;
  for (const char c : text) {
    // Every byte but a continuation byte (10xxxxxx) starts a character.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++length;
  }
  return length;
}

}  // namespace touchpadctl
