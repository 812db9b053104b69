/*
 * Trims lines, compares names and recognizes section lines, all over Shift-JIS bytes.
 */
#include "ini/ini_lines.h"

namespace ini::lines {
namespace {

bool is_blank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

}  // namespace

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // A lead byte followed by another byte is compared exactly as a pair, so a trail byte in the
    // ASCII letter range is never folded. A lead byte at the very end falls through to the
    // single-byte case.
    if (text::is_sjis_lead_byte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (text::fold_ascii_case(a.substr(i, 1)) != text::fold_ascii_case(b.substr(i, 1))) {
      return false;
    }
  }
  return true;
}

std::optional<std::string_view> section_name(std::string_view line) {
  const std::string_view trimmed = trim(line);
  if (!trimmed.starts_with('[')) return std::nullopt;
  std::optional<std::size_t> close;
  for (std::size_t i = 1; i < trimmed.size(); ++i) {
    if (trimmed[i] == ']') {
      close = i;
    } else if (text::is_sjis_lead_byte(static_cast<unsigned char>(trimmed[i]))) {
      // Skipping the trail byte keeps a 0x5D trail byte from being taken for the closing bracket.
      ++i;
    }
  }
  if (!close) return std::nullopt;
  return trim(trimmed.substr(1, *close - 1));
}

}  // namespace ini::lines
