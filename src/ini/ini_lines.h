#pragma once

// The INI object's lines: a section's lines once it has been looked into, and the sections as
// offsets into the file's contents. Internal to the INI layer.

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ini/file_encoding.h"
#include "text/shift_jis.h"

namespace ini::lines {

// Blanks as the class library's Trim sees them: every byte up to 0x20. No Shift-JIS trail byte
// lies in that range, so trimming never splits a character.
std::string_view trim(std::string_view text);
// Section and key names match without regard to ASCII letter case; both bytes of a double-byte
// character must match exactly.
bool same_name(std::string_view a, std::string_view b);
// A section line: the first non-blank byte "[", and the name up to the line's last "]" (a
// trail byte 0x5D, as in "ゾ", is part of its character). Returns the trimmed name.
std::optional<std::string_view> section_name(std::string_view line);

struct Line {
  std::string_view raw;  // the bytes read, without the line end; empty for a line of ours
  // The Shift-JIS text where it is not `raw`: a line read as UTF-16, or a line written.
  std::unique_ptr<std::string> own;
  std::uint8_t end_size = 0;  // of the line end read, which follows `raw`
  bool written = false;       // `own` is text of ours, to be encoded on writing
  bool default_end = false;   // a line of ours, ended as the file's first line is
  bool is_key = false;
  bool shadowed = false;  // a later line of a key already present in the section
  // Where the trimmed key and value lie within text() (key lines only).
  std::uint32_t key_begin = 0, key_size = 0, value_begin = 0, value_size = 0;

  std::string_view text() const { return own ? std::string_view(*own) : raw; }
  std::string_view end() const {
    return raw.data() ? std::string_view(raw.data() + raw.size(), end_size) : std::string_view();
  }
  std::string_view key() const { return text().substr(key_begin, key_size); }
  std::string_view value() const { return text().substr(value_begin, value_size); }

  // Finds "key=value" in the text; false without "=".
  bool locate_key() {
    const std::string_view whole = text();
    const std::size_t equals = whole.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view key = trim(whole.substr(0, equals));
    const std::string_view value = trim(whole.substr(equals + 1));
    is_key = true;
    key_begin = static_cast<std::uint32_t>(key.data() - whole.data());
    key_size = static_cast<std::uint32_t>(key.size());
    value_begin = static_cast<std::uint32_t>(value.data() - whole.data());
    value_size = static_cast<std::uint32_t>(value.size());
    return true;
  }

  // Gives the line the text of ours "key=value".
  void write(std::string_view key_name, std::string_view value_text) {
    auto text = std::make_unique<std::string>();
    text->reserve(key_name.size() + 1 + value_text.size());
    text->append(key_name).append(1, '=').append(value_text);
    own = std::move(text);
    written = true;
    locate_key();
  }
};

using LineIt = std::list<Line>::iterator;

// A section's lines once it has been looked into; until then they stay the bytes read.
struct Body {
  std::list<Line> lines;  // a list, so the indexes below survive inserts and erases
  // Folded key name to the line that counts (the first), and the later lines of the same name
  // in file order, which take over when the first is deleted.
  std::unordered_map<std::string, LineIt> keys;
  std::unordered_map<std::string, std::vector<LineIt>> shadowed;
  std::optional<LineIt> last_key;  // the last key line, where new keys go after
  // A section of ours: its "[...]" line, and whether a blank line goes before it.
  std::optional<std::string> header;
  bool blank_before = false;

  // Callers insert at the end while reading, or right after the last key line: either way
  // the new line becomes the last key line.
  void add_key_line(Line line, LineIt before) {
    const LineIt it = lines.insert(before, std::move(line));
    std::string folded = text::fold_ascii_case(it->key());
    // try_emplace leaves `folded` as it is when the name is already there.
    if (!keys.try_emplace(folded, it).second) {
      it->shadowed = true;
      shadowed[std::move(folded)].push_back(it);
    }
    last_key = it;
  }
};

// A section as offsets into the file's contents: a host's file may hold a great many, and
// only the ones looked into get their lines taken apart.
struct Section {
  std::uint32_t begin = 0;        // where its "[...]" line (or, first, the file's lines) begin
  std::uint32_t header_size = 0;  // the "[...]" line without its end; 0 for none read
  std::uint32_t end_size = 0;     // that line's end
  std::uint32_t body_size = 0;    // the lines after it, up to the next section
  std::unique_ptr<Body> body;     // made when first looked into
};

}  // namespace ini::lines
