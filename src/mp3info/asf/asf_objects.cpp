#include "mp3info/asf/asf_objects.h"

#include <algorithm>

#include "mp3info/asf/asf_guids.h"
#include "mp3info/common/byte_order.h"

namespace mp3info {
namespace {

// Far more than any writer puts in one header; bounds a header of countless empty objects.
constexpr std::size_t kMaxObjects = 256;
// Reserved GUID, reserved WORD, then the size of the objects that follow.
constexpr std::uint64_t kExtensionDataSizeAt = 18;
constexpr std::uint64_t kExtensionObjectsAt = 22;

}  // namespace

void ForEachObject(HeaderWindow& header, std::uint64_t begin, std::uint64_t end,
                   const ObjectVisitor& visit) {
  std::uint64_t position = begin;
  for (std::size_t visited = 0;
       visited < kMaxObjects && position < end && end - position >= kObjectHeaderSize; ++visited) {
    const std::string_view bytes = header.bytes(position, kObjectHeaderSize);
    if (bytes.size() != kObjectHeaderSize) break;
    const std::uint64_t size = ReadLe64(bytes.substr(kGuidSize));
    if (size < kObjectHeaderSize || size > end - position) break;
    visit({std::string(bytes.substr(0, kGuidSize)), position + kObjectHeaderSize, position + size});
    position += size;
  }
}

void ForEachExtensionObject(HeaderWindow& header, const AsfObject& extension,
                            const ObjectVisitor& visit) {
  const std::uint64_t begin = extension.PayloadBegin + kExtensionObjectsAt;
  if (begin > extension.PayloadEnd) return;
  const std::string_view size = header.bytes(extension.PayloadBegin + kExtensionDataSizeAt, 4);
  if (size.size() != 4) return;
  ForEachObject(header, begin, std::min(extension.PayloadEnd, begin + ReadLe32(size)), visit);
}

}  // namespace mp3info
