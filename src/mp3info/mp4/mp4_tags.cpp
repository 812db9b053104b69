#include "mp3info/mp4/mp4_tags.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "mp3info/common/byte_order.h"
#include "mp3info/common/tag_text.h"
#include "mp3info/id3/genre_names.h"
#include "text/cp932.h"

namespace mp3info {
namespace {

// A data atom's header: size, "data", a version byte with 24 bits of type, 4 bytes of locale.
constexpr std::size_t kDataHeaderSize = 16;
// The well-known types of a data atom's value.
constexpr std::uint32_t kImplicitType = 0;
constexpr std::uint32_t kUtf8Type = 1;
constexpr std::uint32_t kUtf16Type = 2;
// meta is a full box (version and flags before its children), but some writers leave them out;
// then its first child, hdlr, follows at once.
constexpr std::uint64_t kMetaFullBoxHeader = 4;

struct DataValue {
  std::uint32_t Type = 0;
  std::string_view Bytes;  // at most kMaxItemTextSize of them
  bool Cut = false;        // the value holds more than that
};

// The first data atom of an ilst item. The view lasts until the next read of `source`.
std::optional<DataValue> first_data(Mp4Source& source, const Mp4Box& item) {
  const std::optional<Mp4Box> data = ReadMp4Box(source, item.PayloadStart, item.End, false);
  if (!data || data->Cut || !data->is("data") || data->payload_size() < kDataHeaderSize - 8) {
    return std::nullopt;
  }
  const std::uint64_t value_size = data->payload_size() - (kDataHeaderSize - 8);
  const auto keep = static_cast<std::size_t>(std::min<std::uint64_t>(value_size, kMaxItemTextSize));
  const std::string_view bytes = source.bytes(data->PayloadStart, 8 + keep);
  if (bytes.size() < 8 + keep) return std::nullopt;  // a file cut short loses the item
  return DataValue{ReadBe32(bytes) & 0xFFFFFFu, bytes.substr(8), value_size > keep};
}

// A UTF-8 text cut at the bound loses the character the cut went through, not more.
std::string_view without_cut_character(std::string_view text) {
  std::size_t start = text.size();
  while (start > 0 && text.size() - start < 4 &&
         (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) {
    --start;
  }
  if (start == 0) return text;
  const auto lead = static_cast<unsigned char>(text[start - 1]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return text.size() - (start - 1) < length ? text.substr(0, start - 1) : text;
}

std::optional<std::string> text_value(const DataValue& value, std::size_t max_characters) {
  if (value.Type == kUtf16Type) {
    const std::string text = text::utf16_to_cp932(value.Bytes, text::ByteOrder::Big);
    return std::string(UntilFirstZero(text));
  }
  if (value.Type != kUtf8Type && value.Type != kImplicitType) return std::nullopt;
  const std::string_view whole = value.Cut ? without_cut_character(value.Bytes) : value.Bytes;
  const std::string_view utf8 = FirstUtf8Characters(UntilFirstZero(whole), max_characters);
  return text::utf8_to_cp932(utf8);
}

// trkn: two reserved bytes, the track, the total. Track 0 is the number some writers store
// with a total alone.
std::optional<std::string> track_value(const DataValue& value) {
  if (value.Bytes.size() < 4) return std::nullopt;
  const std::uint16_t track = ReadBe16(value.Bytes.substr(2));
  if (track == 0) return std::nullopt;
  return std::to_string(track);
}

// gnre: the ID3v1 genre number plus one, big-endian in two bytes.
std::optional<std::string> genre_number_value(const DataValue& value) {
  if (value.Bytes.size() != 2) return std::nullopt;
  const std::optional<std::string_view> name = PlayersGenreName(ReadBe16(value.Bytes) - 1);
  if (!name) return std::nullopt;
  return std::string(*name);
}

constexpr std::size_t kAllCharacters = kMaxItemTextSize;
constexpr std::size_t kYearCharacters = 4;

std::optional<std::string> item_value(const Mp4Box& item, const DataValue& value) {
  if (item.is("trkn")) return track_value(value);
  if (item.is("gnre")) return genre_number_value(value);
  return text_value(value, item.is("\xA9"
                                   "day")
                               ? kYearCharacters
                               : kAllCharacters);
}

std::string* item_slot(TagTexts& texts, const Mp4Box& item) {
  if (item.is("\xA9"
              "nam"))
    return &texts.Title;
  if (item.is("\xA9"
              "ART"))
    return &texts.Artist;
  if (item.is("\xA9"
              "alb"))
    return &texts.Album;
  if (item.is("\xA9"
              "day"))
    return &texts.Year;
  if (item.is("trkn")) return &texts.Track;
  if (item.is("\xA9"
              "gen") ||
      item.is("gnre"))
    return &texts.Genre;
  return nullptr;
}

std::optional<Mp4Box> find_ilst(Mp4Source& source, const Mp4Box& moov) {
  const std::optional<Mp4Box> meta = FindMp4Path(source, moov, {"udta", "meta"});
  if (!meta) return std::nullopt;
  const std::string_view start = source.bytes(meta->PayloadStart, 8);
  const bool full_box = !(start.size() == 8 && start.substr(4) == "hdlr");
  return FindMp4Child(source, *meta, "ilst", full_box ? kMetaFullBoxHeader : 0);
}

}  // namespace

TagTexts ReadMp4Tags(Mp4Source& source, const Mp4Box& moov) {
  TagTexts texts;
  const std::optional<Mp4Box> ilst = find_ilst(source, moov);
  if (!ilst) return texts;
  std::vector<const std::string*> filled;
  ForEachMp4Box(source, ilst->PayloadStart, ilst->End, false, [&](const Mp4Box& item) {
    std::string* slot = item_slot(texts, item);
    if (slot == nullptr || std::find(filled.begin(), filled.end(), slot) != filled.end()) {
      return true;
    }
    filled.push_back(slot);
    const std::optional<DataValue> value = first_data(source, item);
    if (const auto found = value ? item_value(item, *value) : std::nullopt) *slot = *found;
    return true;
  });
  return texts;
}

}  // namespace mp3info
