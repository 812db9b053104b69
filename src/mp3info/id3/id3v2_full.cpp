#include "mp3info/id3/id3v2_full.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "mp3info/common/byte_order.h"
#include "mp3info/common/tag_text.h"
#include "mp3info/id3/genre_names.h"
#include "mp3info/id3/id3v1.h"
#include "mp3info/id3/id3v2_header.h"
#include "mp3info/id3/tag_window.h"
#include "text/cp932.h"
#include "text/shift_jis.h"

namespace mp3info {
namespace {

// Tags stacked after the first are passed over up to this many; each costs one 10-byte read.
constexpr int kMaxStackedTags = 16;

// Reads the body front to back, undoing the whole-tag unsynchronisation of versions 2.2 and 2.3
// (a zero byte after 0xFF was put there by the writer) when the tag has it. Positions that
// frames count are those of the restored bytes, so such a tag can only be walked, not jumped
// through.
class BodyCursor {
 public:
  BodyCursor(TagBodyWindow& body, bool unsynchronised)
      : body_(&body), unsynchronised_(unsynchronised) {}

  // The position in the stored bytes.
  std::uint64_t position() const { return position_; }
  bool at_end() const { return position_ >= body_->data_end(); }

  // Up to `count` bytes; fewer where the data ends.
  std::string read(std::size_t count) {
    std::string out;
    walk(count, &out);
    return out;
  }

  // Whether all `count` bytes were there to pass over.
  bool skip(std::uint64_t count) {
    const std::uint64_t stored_left = body_->data_end() - std::min(position_, body_->data_end());
    // Each restored byte costs at least one stored byte: a claim beyond the stored bytes ends
    // the walk without reading them.
    if (count > stored_left) {
      position_ = body_->data_end();
      return false;
    }
    if (!unsynchronised_) {
      position_ += count;
      return true;
    }
    return walk(count, nullptr) == count;
  }

 private:
  // The bytes of one window used, as stored and as restored.
  struct Step {
    std::size_t Stored = 0;
    std::uint64_t Restored = 0;
  };

  // Restored bytes taken, at most `count`.
  std::uint64_t walk(std::uint64_t count, std::string* out) {
    std::uint64_t taken = 0;
    while (taken < count && !at_end()) {
      const auto chunk = body_->rest_from(position_);
      if (chunk.empty()) break;
      const Step step = take_from(chunk, count - taken, out);
      position_ += step.Stored;
      taken += step.Restored;
    }
    return taken;
  }

  // Takes a run up to and with the next 0xFF at once, so that long runs without one (a
  // picture, a sparse file's zeros) cost no more than a copy.
  Step take_from(std::string_view chunk, std::uint64_t wanted, std::string* out) {
    Step step;
    while (step.Stored < chunk.size() && step.Restored < wanted) {
      const std::string_view rest = chunk.substr(step.Stored);
      if (unsynchronised_ && after_ff_ && rest.front() == '\0') {  // put there by the writer
        after_ff_ = false;
        ++step.Stored;
        continue;
      }
      const std::string_view run = rest.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(
                                                      wanted - step.Restored, rest.size())));
      const std::size_t length = unsynchronised_ ? through_first_ff(run) : run.size();
      if (out != nullptr) out->append(run.substr(0, length));
      after_ff_ = run[length - 1] == '\xFF';
      step.Stored += length;
      step.Restored += length;
    }
    return step;
  }

  static std::size_t through_first_ff(std::string_view bytes) {
    const void* ff = std::memchr(bytes.data(), 0xFF, bytes.size());
    if (ff == nullptr) return bytes.size();
    return static_cast<std::size_t>(static_cast<const char*>(ff) - bytes.data()) + 1;
  }

  TagBodyWindow* body_;
  bool unsynchronised_;
  std::uint64_t position_ = 0;
  bool after_ff_ = false;
};

// Restores the bytes of a version 2.4 frame stored unsynchronised.
std::string restore_unsynchronised(std::string_view stored) {
  std::string out;
  out.reserve(stored.size());
  bool after_ff = false;
  for (const char c : stored) {
    const auto byte = static_cast<unsigned char>(c);
    if (!(after_ff && byte == 0)) out.push_back(c);
    after_ff = byte == 0xFF;
  }
  return out;
}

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

enum class Item { Title, Artist, Album, Year, RecordingTime, Track, Genre };

std::optional<Item> item_of(std::string_view id) {
  struct Entry {
    std::string_view V22Id;
    std::string_view V23Id;
    Item Kind;
  };
  // TYER and TDRC are both read whatever the version: writers mix them.
  static constexpr Entry kEntries[] = {
      {"TT2", "TIT2", Item::Title}, {"TP1", "TPE1", Item::Artist},     {"TAL", "TALB", Item::Album},
      {"TYE", "TYER", Item::Year},  {"", "TDRC", Item::RecordingTime}, {"TRK", "TRCK", Item::Track},
      {"TCO", "TCON", Item::Genre},
  };
  for (const Entry& entry : kEntries) {
    if (id == entry.V22Id || id == entry.V23Id) return entry.Kind;
  }
  return std::nullopt;
}

std::string& text_of(Item item, TagTexts& texts) {
  switch (item) {
    case Item::Title:
      return texts.Title;
    case Item::Artist:
      return texts.Artist;
    case Item::Album:
      return texts.Album;
    case Item::Year:
    case Item::RecordingTime:
      return texts.Year;
    case Item::Track:
      return texts.Track;
    case Item::Genre:
      break;
  }
  return texts.Genre;
}

bool all_filled(const TagTexts& texts) {
  return !texts.Title.empty() && !texts.Artist.empty() && !texts.Album.empty() &&
         !texts.Year.empty() && !texts.Track.empty() && !texts.Genre.empty();
}

// The text up to its terminator: one zero byte, or two on a code unit boundary in UTF-16. In
// version 2.4 a zero separates values, so this is the first. A last byte that is no whole code
// unit (a one-byte terminator, an odd frame size) is no part of the text.
std::string_view first_value(std::string_view text, bool utf16) {
  if (!utf16) return UntilFirstZero(text);
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    if (text[i] == '\0' && text[i + 1] == '\0') return text.substr(0, i);
  }
  return text.substr(0, text.size() - text.size() % 2);
}

// A frame's text in code page 932, from its encoding byte on; nullopt for an unknown encoding.
std::optional<std::string> decode_text(std::string_view data) {
  if (data.empty()) return std::string();
  const auto encoding = static_cast<unsigned char>(data[0]);
  data.remove_prefix(1);
  switch (encoding) {
    case 0:  // the system's code page in practice: kept as it is
      return std::string(first_value(data, false));
    case 1: {
      std::string_view value = first_value(data, true);
      // A text without its byte-order mark is taken as little-endian, as Windows writers mean.
      auto order = text::ByteOrder::Little;
      if (value.starts_with("\xFE\xFF")) order = text::ByteOrder::Big;
      if (value.starts_with("\xFE\xFF") || value.starts_with("\xFF\xFE")) value.remove_prefix(2);
      return text::utf16_to_cp932(value, order);
    }
    case 2: {
      std::string_view value = first_value(data, true);
      if (value.starts_with("\xFE\xFF")) value.remove_prefix(2);
      return text::utf16_to_cp932(value, text::ByteOrder::Big);
    }
    case 3: {
      std::string_view value = first_value(data, false);
      if (value.starts_with("\xEF\xBB\xBF")) value.remove_prefix(3);
      return text::utf8_to_cp932(value);
    }
    default:
      return std::nullopt;
  }
}

// The first `count` characters of a code page 932 text.
std::string_view first_characters(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  for (; i < text.size() && count > 0; --count) {
    i += text::is_sjis_lead_byte(static_cast<unsigned char>(text[i])) ? 2 : 1;
  }
  return text.substr(0, std::min(i, text.size()));
}

bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A genre number, or one of the two word references of version 2.3.
bool is_genre_reference(std::string_view text) {
  return all_digits(text) || text == "RX" || text == "CR";
}

// The genre a reference names; nullopt for a number that names none.
std::optional<std::string> genre_named_by(std::string_view reference) {
  if (reference == "RX") return "Remix";
  if (reference == "CR") return "Cover";
  if (!all_digits(reference) || reference.size() > 3) return std::nullopt;
  int number = 0;
  for (const char c : reference) number = number * 10 + (c - '0');
  if (const auto name = PlayersGenreName(number)) return std::string(*name);
  return std::nullopt;
}

// The first genre of a genre text in any version's form: "(17)" and "(17)Rock & Roll" (its
// reference first), "(17)(24)", "((" for a text beginning with "(", "(RX)" and "(CR)", and
// version 2.4's bare "17", "RX" and "CR". A reference that names no genre is passed over; a
// text in parentheses that is no reference, "(Rap & Hip-Hop)", is the genre as it stands.
std::string first_genre(std::string_view genre) {
  genre = TrimRight(genre);
  while (!genre.empty()) {
    if (genre.starts_with("((")) return std::string(genre.substr(1));
    if (!genre.starts_with('(')) return genre_named_by(genre).value_or(std::string(genre));
    const auto close = genre.find(')');
    if (close == std::string_view::npos) return std::string(genre);
    const std::string_view inside = genre.substr(1, close - 1);
    if (!is_genre_reference(inside)) return std::string(genre);
    if (auto name = genre_named_by(inside)) return *name;
    genre.remove_prefix(close + 1);
  }
  return std::string();
}

// How one version lays out a frame header, and what its frame flags (the two flag bytes as one
// big-endian number) mean.
struct FrameFormat {
  std::size_t IdSize;
  std::size_t SizeSize;
  std::size_t FlagsSize;
  std::uint16_t Unreadable;      // compressed or encrypted
  std::uint16_t Grouped;         // a group byte before the data
  std::uint16_t Unsynchronised;  // this frame alone
  std::uint16_t DataLength;      // a 4-byte length before the data
  std::size_t header_size() const { return IdSize + SizeSize + FlagsSize; }
};

constexpr FrameFormat kV22Frames{3, 3, 0, 0, 0, 0, 0};
constexpr FrameFormat kV23Frames{4, 4, 2, 0x00C0, 0x0020, 0, 0};
constexpr FrameFormat kV24Frames{4, 4, 2, 0x000C, 0x0040, 0x0002, 0x0001};
constexpr std::size_t kGroupSize = 1;
constexpr std::size_t kDataLengthSize = 4;

// Whether a frame ending at `position` ends where a frame may: at the end of the body, at
// padding, or right before another frame's identifier.
bool ends_at_frame_boundary(TagBodyWindow& body, std::uint64_t position, std::uint64_t body_end) {
  if (position == body_end) return true;
  if (position > body_end) return false;
  return begins_frame_or_padding(body.bytes(position, 4), 4);
}

// Whether a frame whose data starts at `cursor` and holds `size` bytes ends at the end of the
// body, at padding or before another frame; if so, `cursor` is moved there.
bool pass_to_frame_boundary(BodyCursor& cursor, std::uint64_t size, std::size_t id_size) {
  BodyCursor after = cursor;
  if (!after.skip(size)) return false;
  BodyCursor peek = after;
  if (!after.at_end() && !begins_frame_or_padding(peek.read(id_size), id_size)) return false;
  cursor = after;
  return true;
}

// A version 2.4 frame size, synchsafe by the format; some writers store it plain, so where the
// synchsafe size leads off the frames and the plain one onto one, the plain size is meant.
std::uint64_t v24_frame_size(TagBodyWindow& body, std::string_view size_bytes,
                             std::uint64_t data_start, std::uint64_t body_end) {
  const std::uint64_t synchsafe = ReadSynchsafe32(size_bytes);
  const std::uint64_t plain = ReadBe32(size_bytes);
  if (synchsafe == plain || ends_at_frame_boundary(body, data_start + synchsafe, body_end)) {
    return synchsafe;
  }
  return ends_at_frame_boundary(body, data_start + plain, body_end) ? plain : synchsafe;
}

std::uint64_t read_be(std::string_view bytes) {
  std::uint64_t value = 0;
  for (const char c : bytes) value = value << 8 | static_cast<unsigned char>(c);
  return value;
}

// The texts of the frames of the ID3v2 tag at the start of `file`.
TagTexts read_frames(fileio::RandomAccessFile& file, const Id3v2Header& header,
                     std::size_t window_size) {
  TagTexts texts;
  const int version = header.MajorVersion;
  if (version < 2 || version > 4) return texts;
  if (version == 2 && header.has_extended_header()) return texts;  // compressed
  const FrameFormat& format = version == 2 ? kV22Frames : version == 3 ? kV23Frames : kV24Frames;

  TagBodyWindow body(file, header.stored_body_size(file.size()), window_size);
  const bool tag_unsynchronised = header.unsynchronised();
  BodyCursor cursor(body, tag_unsynchronised && version < 4);

  if (version >= 3 && header.has_extended_header()) {
    const std::string size_bytes = cursor.read(4);
    if (size_bytes.size() < 4) return texts;
    // Never back into the size just read.
    cursor.skip(std::max<std::uint64_t>(ExtendedHeaderEnd(version, size_bytes), 4) - 4);
  }

  while (!cursor.at_end() && !all_filled(texts)) {
    const std::string frame_header = cursor.read(format.header_size());
    if (frame_header.size() < format.header_size()) break;
    const std::string_view id(frame_header.data(), format.IdSize);
    if (is_padding(id)) break;
    const std::string_view size_bytes(frame_header.data() + format.IdSize, format.SizeSize);
    const std::uint64_t size =
        version == 4 ? v24_frame_size(body, size_bytes, cursor.position(), header.BodySize)
                     : read_be(size_bytes);
    if (!is_frame_id(id)) {
      // A misspelt identifier ("Date", "TP1\0"): the common readers go on where its size leads
      // to a frame or to padding; where it does not, nothing after it can be found.
      if (pass_to_frame_boundary(cursor, size, format.IdSize)) continue;
      break;
    }
    const auto flags = static_cast<std::uint16_t>(
        read_be(std::string_view(frame_header).substr(format.IdSize + format.SizeSize)));

    const auto item = item_of(id);
    if (!item || (flags & format.Unreadable) != 0 || !text_of(*item, texts).empty()) {
      cursor.skip(size);
      continue;
    }
    const std::size_t extra = ((flags & format.Grouped) != 0 ? kGroupSize : 0) +
                              ((flags & format.DataLength) != 0 ? kDataLengthSize : 0);
    // Version 2.4's tag flag means that every frame is unsynchronised, each on its own.
    const bool unsynchronised =
        version == 4 && (tag_unsynchronised || (flags & format.Unsynchronised) != 0);
    // The encoding byte and at most kMaxItemTextSize bytes of text, which no conversion makes
    // longer; a stored unsynchronised text may hold twice that.
    const std::uint64_t wanted = extra + (1 + kMaxItemTextSize) * (unsynchronised ? 2 : 1);
    const std::string stored = cursor.read(static_cast<std::size_t>(std::min(size, wanted)));
    cursor.skip(size - stored.size());
    if (stored.size() < extra) continue;
    std::string data = stored.substr(extra);
    if (unsynchronised) data = restore_unsynchronised(data);
    if (data.size() > 1 + kMaxItemTextSize) data.resize(1 + kMaxItemTextSize);

    auto text = decode_text(data);
    if (!text) continue;
    if (*item == Item::RecordingTime) *text = first_characters(*text, 4);
    if (*item == Item::Genre) *text = first_genre(*text);
    text_of(*item, texts) = std::move(*text);
  }
  return texts;
}

void fill_empty_from_v1(fileio::RandomAccessFile& file, TagTexts& texts) {
  if (all_filled(texts)) return;
  const TagTexts v1 = ReadId3v1Tag(file, PlayersGenreName);
  for (auto member : {&TagTexts::Title, &TagTexts::Artist, &TagTexts::Album, &TagTexts::Year,
                      &TagTexts::Track, &TagTexts::Genre}) {
    if ((texts.*member).empty()) texts.*member = v1.*member;
  }
}

}  // namespace

FullTags ReadTagsFull(fileio::RandomAccessFile& file, std::size_t window_size) {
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
  fill_empty_from_v1(file, tags.Texts);
  return tags;
}

}  // namespace mp3info
