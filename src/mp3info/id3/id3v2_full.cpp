#include "mp3info/id3/id3v2_full.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "fileio/file_span.h"
#include "mp3info/common/byte_order.h"
#include "mp3info/common/tag_text.h"
#include "mp3info/id3/genre_names.h"
#include "mp3info/id3/genre_reference.h"
#include "mp3info/id3/id3v1.h"
#include "mp3info/id3/id3v2_frame.h"
#include "mp3info/id3/id3v2_frame_ids.h"
#include "mp3info/id3/id3v2_header.h"
#include "mp3info/id3/id3v2_text.h"
#include "mp3info/id3/tag_window.h"

namespace mp3info {
namespace {

// Tags stacked after the first are passed over up to this many; each costs one 10-byte read.
constexpr int kMaxStackedTags = 16;

bool is_frame_id_byte(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool is_frame_id(std::string_view id) {
  return std::all_of(id.begin(), id.end(), is_frame_id_byte);
}

bool is_padding(std::string_view bytes) {
  return !bytes.empty() && bytes.find_first_not_of('\0') == std::string_view::npos;
}

// Whether `next`, the bytes where a frame ends, begin another frame or the padding.
bool begins_frame_or_padding(std::string_view next, std::size_t id_size) {
  return is_padding(next) || (next.size() == id_size && is_frame_id(next));
}

bool all_filled(const TagTexts& texts) {
  return !texts.Title.empty() && !texts.Artist.empty() && !texts.Album.empty() &&
         !texts.Year.empty() && !texts.Track.empty() && !texts.Genre.empty();
}

// Whether a frame ending at `position` ends where a frame may: at the end of the body, at
// padding, or right before another frame's identifier.
bool ends_at_frame_boundary(TagBodyWindow& body, std::uint64_t position, std::uint64_t body_end) {
  if (position == body_end) return true;
  if (position > body_end) return false;
  return begins_frame_or_padding(body.bytes(position, 4), 4);
}

// Whether a frame whose data starts at `cursor` and holds `size` bytes ends at the end of the
// body, at padding or before another frame; if so, `cursor` is moved there.
bool pass_to_frame_boundary(TagBodyCursor& cursor, std::uint64_t size, std::size_t id_size) {
  TagBodyCursor after = cursor;
  if (!after.skip(size)) return false;
  TagBodyCursor peek = after;
  if (!after.at_end() && !begins_frame_or_padding(peek.read(id_size), id_size)) return false;
  cursor = after;
  return true;
}

// A version 2.4 frame size, synchsafe by the format; some writers store it plain, so where the
// synchsafe size leads off the frames and the plain one onto one, the plain size is meant.
std::uint64_t v24_frame_size(TagBodyWindow& body, const Id3v2FrameHeader& frame,
                             std::uint64_t data_start, std::uint64_t body_end) {
  const std::uint64_t synchsafe = frame.Size;
  const std::uint64_t plain = ReadBe32(frame.SizeBytes);
  if (synchsafe == plain || ends_at_frame_boundary(body, data_start + synchsafe, body_end)) {
    return synchsafe;
  }
  return ends_at_frame_boundary(body, data_start + plain, body_end) ? plain : synchsafe;
}

// The texts of the frames of the ID3v2 tag at the start of `file`.
TagTexts read_frames(fileio::RandomAccessFile& file, const Id3v2Header& header,
                     std::size_t window_size) {
  TagTexts texts;
  const int version = header.MajorVersion;
  if (version < 2 || version > 4) return texts;
  if (version == 2 && header.has_extended_header()) return texts;  // compressed
  const std::size_t header_size = FrameHeaderSize(version);

  TagBodyWindow body(file, header.stored_body_size(file.size()), window_size);
  const bool tag_unsynchronised = header.unsynchronised();
  TagBodyCursor cursor(body, tag_unsynchronised && version < 4);

  if (version >= 3 && header.has_extended_header()) {
    const std::string size_bytes = cursor.read(4);
    if (size_bytes.size() < 4) return texts;
    // Never back into the size just read.
    cursor.skip(std::max<std::uint64_t>(ExtendedHeaderEnd(version, size_bytes), 4) - 4);
  }

  while (!cursor.at_end() && !all_filled(texts)) {
    const std::string header_bytes = cursor.read(header_size);
    if (header_bytes.size() < header_size) break;
    const Id3v2FrameHeader frame = ParseFrameHeader(version, header_bytes);
    if (is_padding(frame.Id)) break;
    const std::uint64_t size =
        version == 4 ? v24_frame_size(body, frame, cursor.position(), header.BodySize) : frame.Size;
    if (!is_frame_id(frame.Id)) {
      // A misspelt identifier ("Date", "TP1\0"): the common readers go on where its size leads
      // to a frame or to padding; where it does not, nothing after it can be found.
      if (pass_to_frame_boundary(cursor, size, frame.Id.size())) continue;
      break;
    }

    const auto item = ItemOfFrameId(frame.Id);
    if (!item || frame.Unreadable || !TextOf(*item, texts).empty()) {
      cursor.skip(size);
      continue;
    }
    const std::size_t extra =
        (frame.Grouped ? kFrameGroupSize : 0) + (frame.HasDataLength ? kFrameDataLengthSize : 0);
    // Version 2.4's tag flag means that every frame is unsynchronised, each on its own.
    const bool unsynchronised = version == 4 && (tag_unsynchronised || frame.Unsynchronised);
    // The encoding byte and at most kMaxItemTextSize bytes of text, which no conversion makes
    // longer; a stored unsynchronised text may hold twice that.
    const std::uint64_t wanted = extra + (1 + kMaxItemTextSize) * (unsynchronised ? 2 : 1);
    const std::string stored = cursor.read(static_cast<std::size_t>(std::min(size, wanted)));
    cursor.skip(size - stored.size());
    if (stored.size() < extra) continue;
    std::string data = stored.substr(extra);
    if (unsynchronised) data = RestoreUnsynchronised(data);
    if (data.size() > 1 + kMaxItemTextSize) data.resize(1 + kMaxItemTextSize);

    auto text = DecodeFrameText(data);
    if (!text) continue;
    if (*item == TagItem::RecordingTime) *text = FirstSjisCharacters(*text, 4);
    if (*item == TagItem::Genre) *text = ResolveGenreReference(TrimRight(*text), GenreRules::Full);
    TextOf(*item, texts) = std::move(*text);
  }
  return texts;
}

void fill_empty_from_v1(fileio::RandomAccessFile& file, TagTexts& texts) {
  if (all_filled(texts)) return;
  FillEmptyItems(texts, ReadId3v1Tag(file, PlayersGenreName));
}

}  // namespace

TagTexts ReadId3v2TagFullAt(fileio::RandomAccessFile& file, std::uint64_t offset,
                            std::uint64_t size, std::size_t window_size) {
  fileio::FileSpan span(file, offset, size);
  const auto header = ReadId3v2Header(span, 0);
  return header ? read_frames(span, *header, window_size) : TagTexts{};
}

FullTags ReadTagsFull(fileio::RandomAccessFile& file, std::size_t window_size,
                      const TagTexts& end_tag) {
  FullTags tags;
  if (const auto header = ReadId3v2Header(file, 0)) {
    tags.Texts = read_frames(file, *header, window_size);
    tags.AudioOffset = header->end_of_tag();
    for (int stacked = 0; stacked < kMaxStackedTags; ++stacked) {
      const auto next = ReadId3v2Header(file, tags.AudioOffset);
      if (!next) break;
      tags.AudioOffset += next->end_of_tag();
    }
  }
  FillEmptyItems(tags.Texts, end_tag);
  fill_empty_from_v1(file, tags.Texts);
  return tags;
}

}  // namespace mp3info
