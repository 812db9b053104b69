/*
 * Turns the attribute values that CollectAttributes gathered into the six tag texts and the VBR
 * mark. number_of reads a little-endian number of the width a value's type needs. AsfValueText
 * builds on it, turning a Unicode value (UTF-16LE) into code page 932 text and a number into its
 * decimal. AsfTagTexts picks each item through text_of, and uses WM/Track only when WM/TrackNumber
 * is absent.
 */
#include "mp3info/asf/asf_tags.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "mp3info/asf/asf_objects.h"
#include "mp3info/common/byte_order.h"
#include "mp3info/common/tag_text.h"
#include "text/cp932.h"

namespace mp3info {
namespace {

// A Unicode value up to its first zero code unit; an odd last byte is no part of it.
std::string_view until_terminator(std::string_view utf16) {
  // Steps one whole code unit at a time; `i + 1 < size` keeps a lone odd last byte out of the
  // check.
  for (std::size_t i = 0; i + 1 < utf16.size(); i += 2) {
    if (utf16[i] == '\0' && utf16[i + 1] == '\0') return utf16.substr(0, i);
  }
  // No terminator found: the whole value is kept, less an odd last byte, so 5 bytes give 4.
  return utf16.substr(0, utf16.size() - utf16.size() % 2);
}

// Unicode and Bytes values never give a number, and data shorter than its type's width gives
// nullopt.
std::optional<std::uint64_t> number_of(const AsfValue& value) {
  const std::string_view data = value.Data;
  switch (value.Type) {
    case AsfValueType::Word:
      if (data.size() >= 2) return ReadLe16(data);
      break;
    case AsfValueType::Bool:
    case AsfValueType::Dword:
      if (data.size() >= 4) return ReadLe32(data);
      // A Metadata object stores a Bool in two bytes.
      if (value.Type == AsfValueType::Bool && data.size() >= 2) return ReadLe16(data);
      break;
    case AsfValueType::Qword:
      if (data.size() >= 8) return ReadLe64(data);
      break;
    default:
      break;
  }
  return std::nullopt;
}

const std::optional<AsfValue>& value_of(const AsfAttributes& attributes, AsfName name) {
  return attributes[static_cast<std::size_t>(name)];
}

std::string text_of(const AsfAttributes& attributes, AsfName name) {
  const auto& value = value_of(attributes, name);
  if (!value) return {};
  return AsfValueText(*value).value_or(std::string());
}

// WM/Track counts from 0: a number, or a text that starts with digits.
std::string track_from_zero_based(const AsfValue& value) {
  std::optional<std::uint64_t> number = number_of(value);
  if (!number && value.Type == AsfValueType::Unicode) {
    const std::string digits = AsfValueText(value).value_or(std::string());
    std::uint64_t parsed = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    // At least one digit is required, and parsing stops at the first non-digit, so "3/12" gives 3
    // and then "4".
    if (error == std::errc() && end != digits.data()) number = parsed;
  }
  // UINT64_MAX plus one would wrap to 0, so that value gives no track.
  if (!number || *number == UINT64_MAX) return {};
  return std::to_string(*number + 1);
}

}  // namespace

std::optional<std::string> AsfValueText(const AsfValue& value) {
  if (value.Type == AsfValueType::Unicode) {
    return text::utf16_to_cp932(until_terminator(value.Data), text::ByteOrder::Little);
  }
  // A Bool gives no text; AsfMarkedVbr reads its number through number_of instead.
  if (value.Type == AsfValueType::Bool) return std::nullopt;
  const std::optional<std::uint64_t> number = number_of(value);
  if (!number) return std::nullopt;
  return std::to_string(*number);
}

TagTexts AsfTagTexts(const AsfAttributes& attributes) {
  TagTexts texts;
  texts.Title = text_of(attributes, AsfName::Title);
  texts.Artist = text_of(attributes, AsfName::Author);
  texts.Album = text_of(attributes, AsfName::AlbumTitle);
  texts.Year = std::string(FirstSjisCharacters(text_of(attributes, AsfName::Year), 4));
  // Presence decides, not the text: a WM/TrackNumber whose text comes out empty still keeps
  // WM/Track from being used.
  if (value_of(attributes, AsfName::TrackNumber)) {
    texts.Track = text_of(attributes, AsfName::TrackNumber);
  } else if (const auto& track = value_of(attributes, AsfName::Track)) {
    texts.Track = track_from_zero_based(*track);
  }
  texts.Genre = text_of(attributes, AsfName::Genre);
  return texts;
}

bool AsfMarkedVbr(const AsfAttributes& attributes) {
  const auto& value = value_of(attributes, AsfName::IsVbr);
  // An IsVBR value that is not a number, or is too short for its type, counts as 0 and so not VBR.
  return value && number_of(*value).value_or(0) != 0;
}

}  // namespace mp3info
