#pragma once

// The objects of an ASF header: each a GUID, a 64-bit size that counts its own 24 bytes, and
// its payload. Numbers are little-endian throughout.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "mp3info/asf/header_window.h"
#include "mp3info/common/byte_order.h"

namespace mp3info {

inline constexpr std::uint64_t kObjectHeaderSize = 24;
// The Header object's own fields: GUID, size, object count, two reserved bytes.
inline constexpr std::uint64_t kHeaderObjectSize = 30;

struct AsfObject {
  std::string Id;  // the GUID's 16 bytes
  std::uint64_t PayloadBegin = 0;
  std::uint64_t PayloadEnd = 0;
};

using ObjectVisitor = std::function<void(const AsfObject&)>;

// Calls `visit` for each object one after another from `begin` to `end`, each before the next
// object's header is read, so a walk reads the header front to back. A size below 24 or past
// `end` ends the walk; so does a header that cannot be read.
void ForEachObject(HeaderWindow& header, std::uint64_t begin, std::uint64_t end,
                   const ObjectVisitor& visit);

// The same over the objects inside a Header Extension object's payload.
void ForEachExtensionObject(HeaderWindow& header, const AsfObject& extension,
                            const ObjectVisitor& visit);

}  // namespace mp3info
