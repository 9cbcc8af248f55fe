#include "xamlmeta/enum_text_parser.h"

#include <cstdint>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string_view>

#include "platform/failure.h"
#include "xamlmeta/xaml_user_type.h"

namespace XamlTypeInfo::InfoProvider {
namespace {

// UTF-8 to wide characters, so that the pattern's \s sees whole characters.
// A malformed sequence becomes U+FFFD.
std::wstring Widen(std::string_view text) {
  std::wstring wide;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    bool valid = length != 0 && i + length <= text.size();
    char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next >> 6) == 0x2;
      code = (code << 6) | (next & 0x3F);
    }
    wide.push_back(valid ? static_cast<wchar_t>(code) : L'\uFFFD');
    i += valid ? length : 1;
  }
  return wide;
}

// Separators: blanks at either end, and a comma with the blanks around it.
const std::wregex& Separators() {
  static const std::wregex separators(L"^\\s+|\\s*,\\s*|\\s+$", std::regex_constants::ECMAScript);
  return separators;
}

// Value names are ASCII; a piece with other characters names none.
std::optional<std::string> AsciiOf(const std::wstring& piece) {
  std::string ascii;
  for (wchar_t c : piece) {
    // wchar_t is signed on Linux and unsigned on Windows: compare as unsigned.
    if (static_cast<uint32_t>(c) >= 0x80) return std::nullopt;
    ascii.push_back(static_cast<char>(c));
  }
  return ascii;
}

[[noreturn]] void Invalid() { platform::ThrowFailure(platform::failure::kInvalidArgument, "not a value of the type"); }

// A piece that names no value is read as a decimal number, ignoring what
// follows its digits.
int32_t PieceValue(const XamlUserType& type, const std::wstring& piece) {
  if (auto ascii = AsciiOf(piece))
    if (auto named = type.EnumValue(*ascii)) return *named;
  try {
    return std::stoi(piece);
  } catch (const std::invalid_argument&) {
    Invalid();
  } catch (const std::out_of_range&) {
    Invalid();
  }
}

}  // namespace

uint32_t ParseEnumText(const XamlUserType& type, const std::string& text) {
  const std::wstring wide = Widen(text);
  uint32_t result = 0;
  bool accepted = false;
  for (std::wsregex_token_iterator piece(wide.begin(), wide.end(), Separators(), -1), end; piece != end; ++piece) {
    if (piece->length() == 0) continue;
    result |= static_cast<uint32_t>(PieceValue(type, piece->str()));
    accepted = true;
  }
  if (!accepted) Invalid();
  return result;
}

}  // namespace XamlTypeInfo::InfoProvider
