#pragma once

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace touchpadctl {

// One argument of Format, as text.
class FormatArgument {
 public:
  FormatArgument(std::string_view text) : text_(text) {}
  FormatArgument(const std::string& text) : text_(text) {}
  FormatArgument(const char* text) : text_(text) {}
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArgument(T number) : text_(std::to_string(number)) {}

  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// `pattern` with %1 to %9 replaced by the arguments and %% by %: the
// placeholders a translation may reorder, as the catalogue's texts carry
// them. A placeholder without its argument stays as written.
std::string FormatText(std::string_view pattern, std::initializer_list<FormatArgument> arguments);

template <class... Arguments>
std::string Format(std::string_view pattern, const Arguments&... arguments) {
  return FormatText(pattern, {FormatArgument(arguments)...});
}

// Characters, not bytes, in UTF-8 text: what a column of translated labels
// is as wide as on a terminal.
size_t Utf8Length(std::string_view text);

}  // namespace touchpadctl
