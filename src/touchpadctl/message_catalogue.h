#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace touchpadctl {

// The translations of one compiled catalogue (a .mo file, as msgfmt writes
// it from po/), read without gettext, which mingw-w64 does not have: the
// same files serve the tool on every system.
class MessageCatalogue {
 public:
  // Nothing when the bytes are no catalogue: every count and offset is
  // checked against their length before it is used.
  static std::optional<MessageCatalogue> FromBytes(std::string bytes);

  // The translation, or nullptr when the catalogue has none (or an empty one).
  // It lives as long as the catalogue.
  const char* Find(std::string_view original) const;

  MessageCatalogue(MessageCatalogue&&) = default;
  MessageCatalogue& operator=(MessageCatalogue&&) = default;

 private:
  MessageCatalogue() = default;
  // Where the views below point: it stays in place when the catalogue moves.
  std::unique_ptr<const std::string> bytes_;
  std::map<std::string_view, const char*> translations_;
};

}  // namespace touchpadctl
