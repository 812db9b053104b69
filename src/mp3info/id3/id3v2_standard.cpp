#include "mp3info/id3/id3v2_standard.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "mp3info/common/byte_order.h"
#include "mp3info/common/tag_text.h"
#include "mp3info/id3/genre_reference.h"
#include "mp3info/id3/id3v2_header.h"
#include "mp3info/id3/tag_window.h"

namespace mp3info {
namespace {

// Every version is scanned with one frame layout: 4-byte id, 4-byte plain size, 2 flag bytes,
// then the encoding byte and the text.
constexpr std::uint64_t kFrameHeaderSize = 10;
constexpr std::size_t kFrameSizeEnd = 8;
constexpr std::size_t kEncodingEnd = 11;

// A frame's text: `length` bytes from `position`, cut where the data ends, at the first zero and
// at kMaxItemTextSize. Bytes past that bound are never read.
std::string read_text(TagBodyWindow& body, std::uint64_t position, std::uint64_t length) {
  std::string text;
  const std::uint64_t end =
      std::min(position + std::min<std::uint64_t>(length, kMaxItemTextSize), body.data_end());
  while (position < end) {
    const auto chunk = body.bytes(
        position, static_cast<std::size_t>(std::min<std::uint64_t>(end - position, body.size())));
    if (chunk.empty()) break;
    const auto zero = chunk.find('\0');
    text.append(chunk.substr(0, zero));
    if (zero != std::string_view::npos) break;
    position += chunk.size();
  }
  return text;
}

// The first byte at or after `position` for which `wanted` holds, or the end of the data.
template <typename Wanted>
std::uint64_t next_byte_where(TagBodyWindow& body, std::uint64_t position, Wanted wanted) {
  while (position < body.data_end()) {
    const auto chunk = body.rest_from(position);
    if (chunk.empty()) break;
    const auto found = std::find_if(chunk.begin(), chunk.end(), [&](char byte) {
      return wanted(static_cast<unsigned char>(byte));
    });
    if (found != chunk.end()) return position + static_cast<std::uint64_t>(found - chunk.begin());
    position += chunk.size();
  }
  return body.data_end();
}

std::string* item_of(std::string_view id, TagTexts& info) {
  if (id == "TIT2") return &info.Title;
  if (id == "TPE1") return &info.Artist;
  if (id == "TALB") return &info.Album;
  if (id == "TYER") return &info.Year;
  if (id == "TRCK") return &info.Track;
  if (id == "TCON") return &info.Genre;
  return nullptr;
}

bool blank_or_control(char byte) { return static_cast<unsigned char>(byte) <= 0x20; }

// Where the frames start: after an extended header of any version above 2. A size cut short by
// the end of the data sends the scan to the claimed end of the body, past all data.
std::uint64_t first_frame(TagBodyWindow& body, const Id3v2Header& header) {
  if (header.MajorVersion <= 2 || !header.has_extended_header()) return 0;
  const auto size_bytes = body.bytes(0, 4);
  if (size_bytes.size() < 4) return header.BodySize;
  return ExtendedHeaderEnd(header.MajorVersion, size_bytes);
}

}  // namespace

Id3v2Tag ReadId3v2Tag(fileio::RandomAccessFile& file, std::size_t window_size) {
  // The caller saw "ID3"; the rest of the header is read, missing bytes counting as zero.
  std::array<char, kId3v2HeaderSize> header_bytes{'I', 'D', '3'};
  file.read_at(3, header_bytes.data() + 3, header_bytes.size() - 3);
  const Id3v2Header header =
      *ParseId3v2Header(std::string_view(header_bytes.data(), header_bytes.size()));
  const std::uint64_t body_size = header.BodySize;
  Id3v2Tag tag;
  tag.AudioOffset = header.end_of_body();  // a footer is not counted
  TagBodyWindow body(file, header.stored_body_size(file.size()), window_size);

  std::uint64_t p = first_frame(body, header);
  while (p < body.data_end()) {
    const auto frame = body.bytes(p, kEncodingEnd);
    if (frame.size() < kFrameSizeEnd) break;  // no whole size field before the data ends
    if (frame.find_first_not_of('\0') == std::string_view::npos) {
      // Padding: a position whose bytes are all zero passes the size and encoding tests and
      // fails the identifier test, so the scan would step one byte at a time until a non-zero
      // byte comes within reach. Go there at once.
      const std::uint64_t non_zero =
          next_byte_where(body, p, [](unsigned char byte) { return byte != 0; });
      const std::uint64_t reach = kEncodingEnd - 1;
      p = std::max(p + 1, non_zero > reach ? non_zero - reach : 0);
      continue;
    }
    const auto frame_size = static_cast<std::int32_t>(ReadBe32(frame.substr(4)));
    // Size first, then the encoding byte, then the identifier: the order decides where the
    // scan goes next in damaged tags.
    if (frame_size < 0 || static_cast<std::uint64_t>(frame_size) > body_size) {
      // Every position whose size field starts with a byte above this fails the same test:
      // step over them at once (through pictures whose sizes are synchsafe, for one).
      const auto limit = static_cast<unsigned char>(std::min<std::uint64_t>(0x7F, body_size >> 24));
      const std::uint64_t candidate =
          next_byte_where(body, p + 1 + 4, [limit](unsigned char byte) { return byte <= limit; });
      p = candidate - 4;
      continue;
    }
    const bool has_encoding = frame.size() >= kEncodingEnd;
    if (has_encoding && frame[10] != 0) {
      p += static_cast<std::uint64_t>(frame_size) + kFrameHeaderSize;
      continue;
    }
    if (blank_or_control(frame[0]) || blank_or_control(frame[3])) {
      ++p;
      continue;
    }
    // A copy: reading the text moves the window under `frame`.
    const std::string id(frame.substr(0, 4));
    if (std::string* item = item_of(id, tag.Texts)) {
      // Text cut short by the end of the data is what lies inside it; a frame of size 0, or
      // one whose encoding byte lies past the end, has no text.
      std::string text;
      if (has_encoding && frame_size > 0) {
        text = read_text(body, p + kEncodingEnd, static_cast<std::uint64_t>(frame_size) - 1);
      }
      if (id == "TCON") text = ResolveGenreReference(TrimRight(text));
      *item = std::move(text);
    }
    p += static_cast<std::uint64_t>(frame_size) + kFrameHeaderSize;
  }
  return tag;
}

}  // namespace mp3info
