#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "fileio/file_system.h"

namespace mp3info {

// "ID3", version, revision, flags, four size bytes; a version 2.4 footer repeats it at the end.
constexpr std::uint64_t kId3v2HeaderSize = 10;
constexpr std::uint64_t kId3v2FooterSize = 10;

struct Id3v2Header {
  int MajorVersion = 0;
  std::uint8_t Flags = 0;
  // The four size bytes taken whole, as both readings take them: a byte with its top bit set is
  // not masked to 7 bits, so the places overlap and a damaged size reaches past 2^28.
  std::uint64_t BodySize = 0;

  bool unsynchronised() const { return (Flags & 0x80) != 0; }
  // In version 2.2 the same flag means compression, which no reader undoes.
  bool has_extended_header() const { return (Flags & 0x40) != 0; }
  bool has_footer() const { return MajorVersion == 4 && (Flags & 0x10) != 0; }

  // Header and body, from the start of the tag: where the standard reading takes the audio to
  // start, a footer or not.
  std::uint64_t end_of_body() const { return kId3v2HeaderSize + BodySize; }
  // Header, body and footer.
  std::uint64_t end_of_tag() const { return end_of_body() + (has_footer() ? kId3v2FooterSize : 0); }

  // The body bytes a file of `file_size` bytes holds for a tag at its start: the claimed size,
  // cut at the end of the file; the claim where the size is unknown.
  std::uint64_t stored_body_size(std::optional<std::uint64_t> file_size) const;
};

// The header at the start of `first_bytes`; nullopt unless they begin with "ID3". Bytes past the
// end of `first_bytes` count as zero, as a short file's missing bytes do.
std::optional<Id3v2Header> ParseId3v2Header(std::string_view first_bytes);

// The header of a tag at `offset` in `file`: one read of kId3v2HeaderSize bytes.
std::optional<Id3v2Header> ReadId3v2Header(fileio::RandomAccessFile& file, std::uint64_t offset);

// Where the frames start, from the body start, after an extended header whose first four bytes
// (its size) are `size_bytes`: version 2.3 counts the bytes after the size, plain; version 2.4
// counts the whole header, synchsafe, and so does every later version as the standard reading
// takes it.
std::uint64_t ExtendedHeaderEnd(int major_version, std::string_view size_bytes);

}  // namespace mp3info
