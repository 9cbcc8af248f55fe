#include "touchpadctl/message_catalogue.h"

#include <memory>
#include <utility>

namespace touchpadctl {
namespace {

constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kSwappedMagic = 0xde120495;

// Reads the catalogue's 32-bit words, in the byte order its magic number says.
struct Words {
  std::string_view bytes;
  bool swapped = false;

  std::optional<uint32_t> At(uint64_t offset) const {
    if (offset > bytes.size() || bytes.size() - offset < 4) return std::nullopt;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const auto byte = static_cast<uint8_t>(bytes[offset + (swapped ? i : 3 - i)]);
      value = value << 8 | byte;
    }
    return value;
  }

  // The string a (length, offset) pair at `entry` names, which msgfmt ends
  // with a NUL past its length.
  std::optional<std::string_view> StringAt(uint64_t entry) const {
    const auto length = At(entry);
    const auto offset = At(entry + 4);
    if (!length || !offset || *offset > bytes.size() || bytes.size() - *offset <= *length) return std::nullopt;
    if (bytes[*offset + *length] != '\0') return std::nullopt;
    return bytes.substr(*offset, *length);
  }
};

}  // namespace

std::optional<MessageCatalogue> MessageCatalogue::FromBytes(std::string bytes) {
  MessageCatalogue catalogue;
  catalogue.bytes_ = std::make_unique<const std::string>(std::move(bytes));
  Words words{*catalogue.bytes_};
  const auto magic = words.At(0);
  if (magic != kMagic && magic != kSwappedMagic) return std::nullopt;
  words.swapped = magic == kSwappedMagic;
  const auto count = words.At(8);
  const auto originals = words.At(12);
  const auto translations = words.At(16);
  if (!count || !originals || !translations) return std::nullopt;
  for (uint64_t i = 0; i < *count; ++i) {
    const auto original = words.StringAt(*originals + i * 8);
    const auto translation = words.StringAt(*translations + i * 8);
    if (!original || !translation) return std::nullopt;
    // The header (an empty original) and untranslated entries translate nothing.
    if (!original->empty() && !translation->empty()) catalogue.translations_[*original] = translation->data();
  }
  return catalogue;
}

const char* MessageCatalogue::Find(std::string_view original) const {
  const auto found = translations_.find(original);
  return found == translations_.end() ? nullptr : found->second;
}

}  // namespace touchpadctl
