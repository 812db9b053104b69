#pragma once

// Writers of ASF file bytes for tests: a header object of the objects a WMA file holds
// (content descriptions, file and stream properties, a header extension with metadata), then a
// small data object. Sizes are written true unless a test asks for a lie.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/mp3_builder.h"

namespace fixtures {

// The 16 bytes a file stores for a GUID written "75B22630-668E-11CF-A6D9-00AA0062CE6C".
std::string asf_guid(std::string_view text);
// UTF-16LE bytes of `text`, without a terminator.
std::string utf16le(std::u16string_view text);

inline constexpr std::string_view kAsfHeaderGuid = "75B22630-668E-11CF-A6D9-00AA0062CE6C";
inline constexpr std::string_view kAsfExtendedContentGuid = "D2D0A440-E307-11D2-97F0-00A0C95EA850";
inline constexpr std::string_view kAsfMetadataGuid = "C5F8CBEA-5BAF-4877-8467-AA8C44FA4CCA";
inline constexpr std::string_view kAsfMetadataLibraryGuid = "44231C94-9498-49D1-A141-1D134E457054";

// One named value. Type 0 Unicode, 1 bytes, 2 bool, 3 DWORD, 4 QWORD, 5 WORD.
struct AsfDescriptor {
  std::string Name;  // ASCII
  std::uint16_t Type = 0;
  std::string Value;  // the stored bytes
};
// A Unicode value as writers store it: UTF-16LE with a zero terminator.
AsfDescriptor AsfText(std::string name, std::u16string_view text);
AsfDescriptor AsfDword(std::string name, std::uint32_t value);

// An object: GUID, 64-bit size (the true one unless `claimed_size`), payload.
std::string asf_object(std::string_view guid, std::string_view payload,
                       std::uint64_t claimed_size = 0);
// A Metadata or Metadata Library object (by its GUID) of the descriptors, stream 0.
std::string asf_metadata_object(std::string_view guid, const std::vector<AsfDescriptor>& items);

class AsfBuilder {
 public:
  // Title, author, copyright, description, rating: each written with its terminator, or with
  // length 0 when empty.
  AsfBuilder& content_description(std::u16string_view title, std::u16string_view author,
                                  std::u16string_view copyright = u"");
  AsfBuilder& extended_content(const std::vector<AsfDescriptor>& items);
  // Play duration in 100 ns units, preroll in ms; flags 2 (seekable) as encoders write.
  AsfBuilder& file_properties(std::uint64_t play_duration, std::uint64_t preroll_ms,
                              std::uint32_t flags = 2);
  AsfBuilder& audio_stream(std::uint16_t format_tag, std::uint16_t channels,
                           std::uint32_t sampling_rate, std::uint32_t bytes_per_second);
  AsfBuilder& video_stream();
  // A Header Extension object holding `objects` (each whole, from asf_object).
  AsfBuilder& header_extension(const std::vector<std::string>& objects);
  // Bytes put among the header's objects as they are.
  AsfBuilder& raw(std::string_view bytes);
  // Claims this size for the header object instead of the true one.
  AsfBuilder& header_size(std::uint64_t claimed);

  std::string build() const;

 private:
  std::string objects_;
  std::uint32_t count_ = 0;
  std::uint64_t claimed_header_size_ = 0;
};

}  // namespace fixtures
