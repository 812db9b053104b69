#include "text/cp932.h"

#include <array>
#include <memory>

#include "text/shift_jis.h"

namespace text {
namespace {

constexpr std::size_t kTrailsPerLead = 188;  // 0x40-0xFC without 0x7F
constexpr std::uint8_t kFirstTrail = 0x40;
constexpr std::uint8_t kLastTrail = 0xFC;
constexpr std::uint8_t kUnusedTrail = 0x7F;
// The user-defined rows 0xF0-0xF9 map to the private use area in code order.
constexpr std::uint8_t kFirstUserLead = 0xF0;
constexpr std::uint8_t kLastUserLead = 0xF9;
constexpr char32_t kFirstUserCharacter = 0xE000;
// NEC's selection of IBM extensions: Windows never writes these rows.
constexpr std::uint8_t kFirstNecSelectedLead = 0xED;
constexpr std::uint8_t kLastNecSelectedLead = 0xEE;
constexpr std::uint8_t kFirstHalfwidthKana = 0xA1;
constexpr std::uint8_t kLastHalfwidthKana = 0xDF;
constexpr char16_t kHalfwidthKanaBase = 0xFF61 - kFirstHalfwidthKana;

// Rows for the lead bytes 0x81-0x9F, 0xE0-0xEF and 0xFA-0xFC, in that order.
constexpr char16_t kRows[][kTrailsPerLead] = {
#include "text/cp932_table.inc"
};

std::optional<std::size_t> row_of(std::uint8_t lead) {
  if (lead >= 0x81 && lead <= 0x9F) return lead - 0x81;
  if (lead >= 0xE0 && lead <= 0xEF) return lead - 0xE0 + 31;
  if (lead >= 0xFA && lead <= 0xFC) return lead - 0xFA + 47;
  return std::nullopt;
}

std::optional<std::size_t> column_of(std::uint8_t trail) {
  if (trail < kFirstTrail || trail > kLastTrail || trail == kUnusedTrail) return std::nullopt;
  return trail - kFirstTrail - (trail > kUnusedTrail ? 1 : 0);
}

std::uint8_t trail_of(std::size_t column) {
  const auto trail = static_cast<std::uint8_t>(kFirstTrail + column);
  return trail >= kUnusedTrail ? trail + 1 : trail;
}

// JIS's forms of characters that code page 932 decodes to others (0x8160 to U+FF5E, not the
// wave dash U+301C): iconv, Macs and Unix write them. They are written as those codes, one
// way; decoding stays the code page's own.
struct JisForm {
  char16_t character;
  std::uint16_t code;
};
constexpr JisForm kJisForms[] = {
    {0x301C, 0x8160},  // wave dash
    {0x2016, 0x8161},  // double vertical line
    {0x2212, 0x817C},  // minus sign
    {0x00A2, 0x8191},  // cent sign
    {0x00A3, 0x8192},  // pound sign
    {0x00AC, 0x81CA},  // not sign
};

// Every character of the code page, indexed by its UTF-16 unit; 0 where none. Code page 932
// maps nothing outside the basic multilingual plane. Filled once, lowest code first, the
// NEC-selected rows last so that they only fill what nothing else does, then the JIS forms.
class ReverseTable {
 public:
  ReverseTable() : codes_(std::make_unique<std::array<std::uint16_t, 0x10000>>()) {
    for (unsigned byte = 0; byte <= 0xFF; ++byte) add(static_cast<std::uint16_t>(byte));
    for (const bool nec_selected : {false, true}) {
      for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        const bool in_nec_rows = lead >= kFirstNecSelectedLead && lead <= kLastNecSelectedLead;
        if (in_nec_rows != nec_selected) continue;
        for (std::size_t column = 0; column < kTrailsPerLead; ++column) {
          add(static_cast<std::uint16_t>(lead << 8 | trail_of(column)));
        }
      }
    }
    for (const JisForm& form : kJisForms) (*codes_)[form.character] = form.code;
  }

  std::uint16_t code_of(char16_t character) const { return (*codes_)[character]; }

 private:
  void add(std::uint16_t code) {
    const auto character = cp932_to_unicode(code);
    if (character && (*codes_)[*character] == 0) (*codes_)[*character] = code;
  }

  std::unique_ptr<std::array<std::uint16_t, 0x10000>> codes_;
};

const ReverseTable& reverse_table() {
  static const ReverseTable table;
  return table;
}

void append_character(std::string& out, char32_t character) {
  if (const auto bytes = unicode_to_cp932(character)) {
    out += *bytes;
  } else {
    out += '?';
  }
}

bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::optional<char16_t> cp932_to_unicode(std::uint16_t code) {
  if (code <= 0x7F) return static_cast<char16_t>(code);
  if (code >= kFirstHalfwidthKana && code <= kLastHalfwidthKana) {
    return static_cast<char16_t>(kHalfwidthKanaBase + code);
  }
  const auto lead = static_cast<std::uint8_t>(code >> 8);
  const auto column = column_of(static_cast<std::uint8_t>(code & 0xFF));
  if (!column) return std::nullopt;
  if (lead >= kFirstUserLead && lead <= kLastUserLead) {
    return static_cast<char16_t>(kFirstUserCharacter + (lead - kFirstUserLead) * kTrailsPerLead +
                                 *column);
  }
  const auto row = row_of(lead);
  if (!row || kRows[*row][*column] == 0) return std::nullopt;
  return kRows[*row][*column];
}

std::optional<std::string> unicode_to_cp932(char32_t character) {
  if (character == 0) return std::string(1, '\0');
  if (character > 0xFFFF) return std::nullopt;
  const std::uint16_t code = reverse_table().code_of(static_cast<char16_t>(character));
  if (code == 0) return std::nullopt;
  if (code <= 0xFF) return std::string(1, static_cast<char>(code));
  return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

std::string utf16_to_cp932(std::string_view bytes, ByteOrder order) {
  std::string out;
  const auto unit_at = [&](std::size_t i) -> char32_t {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    return order == ByteOrder::Little ? (second << 8 | first) : (first << 8 | second);
  };
  std::size_t i = 0;
  while (i + 2 <= bytes.size()) {
    const char32_t unit = unit_at(i);
    i += 2;
    if (is_high_surrogate(unit) && i + 2 <= bytes.size() && is_low_surrogate(unit_at(i))) {
      // Outside the basic multilingual plane: no code page 932 form, one "?" for the pair.
      i += 2;
      out += '?';
    } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
      out += '?';
    } else {
      append_character(out, unit);
    }
  }
  if (i < bytes.size()) out += '?';
  return out;
}

std::optional<std::string> cp932_to_utf16(std::string_view sjis, ByteOrder order) {
  std::string out;
  out.reserve(sjis.size() * 2);
  for (std::size_t i = 0; i < sjis.size();) {
    const auto first = static_cast<unsigned char>(sjis[i]);
    const std::size_t length = is_sjis_lead_byte(first) ? 2 : 1;
    if (i + length > sjis.size()) return std::nullopt;
    const auto code = static_cast<std::uint16_t>(
        length == 1 ? first : first << 8 | static_cast<unsigned char>(sjis[i + 1]));
    const auto character = cp932_to_unicode(code);
    if (!character || unicode_to_cp932(*character) != sjis.substr(i, length)) return std::nullopt;
    const auto high = static_cast<char>(*character >> 8);
    const auto low = static_cast<char>(*character & 0xFF);
    if (order == ByteOrder::Little) {
      out.append({low, high});
    } else {
      out.append({high, low});
    }
    i += length;
  }
  return out;
}

std::string utf8_to_cp932(std::string_view bytes) {
  std::string out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    char32_t character = 0;
    char32_t smallest = 0;  // below this the sequence is overlong
    if (lead < 0x80) {
      length = 1;
      character = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      character = lead & 0x1F;
      smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      character = lead & 0x0F;
      smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      character = lead & 0x07;
      smallest = 0x10000;
    }
    std::size_t taken = 1;
    while (length > 0 && taken < length && i + taken < bytes.size() &&
           (static_cast<unsigned char>(bytes[i + taken]) & 0xC0) == 0x80) {
      character = character << 6 | (static_cast<unsigned char>(bytes[i + taken]) & 0x3F);
      ++taken;
    }
    const bool well_formed = length > 0 && taken == length && character >= smallest &&
                             character <= 0x10FFFF && !is_high_surrogate(character) &&
                             !is_low_surrogate(character);
    if (well_formed) {
      append_character(out, character);
      i += length;
    } else {
      // One "?" for the lead byte and the continuation bytes it took.
      out += '?';
      i += taken;
    }
  }
  return out;
}

}  // namespace text
