#include "ini/ini_file.h"

#include <algorithm>
#include <list>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ini/file_encoding.h"
#include "text/shift_jis.h"

namespace ini {
namespace {

// Blanks as the class library's Trim sees them: every byte up to 0x20. No Shift-JIS trail byte
// lies in that range, so trimming never splits a character.
bool is_blank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// Section and key names match without regard to ASCII letter case; both bytes of a double-byte
// character must match exactly.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (text::is_sjis_lead_byte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (text::fold_ascii_case(a.substr(i, 1)) != text::fold_ascii_case(b.substr(i, 1))) {
      return false;
    }
  }
  return true;
}

// A section line: the first non-blank byte "[", and the name up to the line's last "]" (a
// trail byte 0x5D, as in "ゾ", is part of its character). Returns the trimmed name.
std::optional<std::string_view> section_name(std::string_view line) {
  const std::string_view trimmed = trim(line);
  if (!trimmed.starts_with('[')) return std::nullopt;
  std::optional<std::size_t> close;
  for (std::size_t i = 1; i < trimmed.size(); ++i) {
    if (trimmed[i] == ']') {
      close = i;
    } else if (text::is_sjis_lead_byte(static_cast<unsigned char>(trimmed[i]))) {
      ++i;
    }
  }
  if (!close) return std::nullopt;
  return trim(trimmed.substr(1, *close - 1));
}

struct Line {
  std::string_view raw;  // the bytes read, without the line end; empty for a line of ours
  std::string_view end;  // the line end read; empty for a line of ours or a last line
  std::optional<std::string> decoded;  // the Shift-JIS text of a line read as UTF-16
  std::optional<std::string> written;  // the Shift-JIS text of a line of ours or rewritten
  bool is_key = false;
  bool shadowed = false;  // a later line of a key already present in the section
  // Where the trimmed key and value lie within text() (key lines only).
  std::size_t key_begin = 0, key_size = 0, value_begin = 0, value_size = 0;

  std::string_view text() const {
    if (written) return *written;
    if (decoded) return *decoded;
    return raw;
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
    key_begin = static_cast<std::size_t>(key.data() - whole.data());
    key_size = key.size();
    value_begin = static_cast<std::size_t>(value.data() - whole.data());
    value_size = value.size();
    return true;
  }
};

// A line of ours: "key=value", with the key as given.
Line written_key_line(std::string_view key, std::string_view value, std::string_view end) {
  Line line;
  line.end = end;
  line.written.emplace();
  line.written->reserve(key.size() + 1 + value.size());
  line.written->append(key).append(1, '=').append(value);
  line.locate_key();
  return line;
}

using LineIt = std::list<Line>::iterator;

// A section's lines once it has been looked into; until then they stay the bytes read.
struct Body {
  std::list<Line> lines;  // a list, so the indexes below survive inserts and erases
  // Folded key name to the line that counts (the first), and the later lines of the same name
  // in file order, which take over when the first is deleted.
  std::unordered_map<std::string, LineIt> keys;
  std::unordered_map<std::string, std::vector<LineIt>> shadowed;
  std::optional<LineIt> last_key;  // the last key line, where new keys go after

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

struct Section {
  // The "[...]" line as read, or as written for a section of ours; none for the lines before
  // any section. `header_text` holds the Shift-JIS text of a header not read as bytes.
  bool has_header = false;
  std::string_view header_raw, header_end;
  std::string header_text;
  bool header_written = false;
  std::string_view body;        // the bytes of the lines after the header, up to the next section
  std::unique_ptr<Body> lines;  // made from `body` when first looked into

  std::string_view header(Encoding encoding) const {
    return header_written || encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be
               ? std::string_view(header_text)
               : header_raw;
  }
};

}  // namespace

struct IniFile::Data {
  std::string contents;  // the file as read: the lines read point into it
  Encoding encoding = Encoding::Bytes;
  bool whole = true;              // false for UTF-16 of an odd number of bytes
  std::string line_end = "\r\n";  // for lines of ours: the file's first line end, encoded
  bool ends_without_line_end = false;
  // sections[0] holds the lines before the first section line; it is never looked up.
  // Sections are found by a walk, not an index: a host's file may hold many, and the plug-in
  // asks for one of them again and again, which `last_found` answers.
  std::vector<Section> sections;
  mutable std::string last_name;
  mutable Section* last_found = nullptr;

  Data() { sections.emplace_back(); }

  Section* find_section(std::string_view name) {
    if (last_found && last_name == name) return last_found;
    for (std::size_t i = 1; i < sections.size(); ++i) {
      const auto found = section_name(sections[i].header(encoding));
      if (found && same_name(*found, name)) {
        last_name.assign(name);
        last_found = &sections[i];
        return last_found;
      }
    }
    return nullptr;
  }

  Body& body_of(Section& section) {
    if (!section.lines) {
      section.lines = std::make_unique<Body>();
      Body& body = *section.lines;
      std::string_view rest = section.body;
      while (!rest.empty()) {
        const RawLine raw = TakeLine(rest, encoding);
        Line line;
        line.raw = raw.text;
        line.end = raw.end;
        if (encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be) {
          line.decoded = DecodeLine(raw.text, encoding);
        }
        if (section.has_header && !trim(line.text()).starts_with(';') && line.locate_key()) {
          body.add_key_line(std::move(line), body.lines.end());
        } else {
          body.lines.push_back(std::move(line));
        }
      }
    }
    return *section.lines;
  }

  const Line* find_line(std::string_view section_name, std::string_view key) {
    Section* section = find_section(section_name);
    if (!section) return nullptr;
    const Body& body = body_of(*section);
    const auto it = body.keys.find(text::fold_ascii_case(key));
    return it == body.keys.end() ? nullptr : &*it->second;
  }

  Section& add_section(std::string_view name) {
    // sections may move: the remembered section goes with them.
    last_found = nullptr;
    Section& section = sections.emplace_back();
    section.has_header = true;
    section.header_written = true;
    section.header_text.reserve(name.size() + 2);
    section.header_text.append(1, '[').append(name).append(1, ']');
    section.lines = std::make_unique<Body>();
    return section;
  }

  // Whether the file's last line is blank or there is none.
  bool ends_blank() {
    for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
      const Body& body = body_of(*it);
      if (!body.lines.empty()) return trim(body.lines.back().text()).empty();
      if (it->has_header) return false;
    }
    return true;
  }
};

IniFile::IniFile() : data_(std::make_unique<Data>()) {}
IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

IniFile IniFile::parse(std::string_view contents) {
  IniFile file;
  Data& data = *file.data_;
  data.contents.assign(contents);
  data.encoding = DetectEncoding(data.contents);
  const bool utf16 = data.encoding == Encoding::Utf16Le || data.encoding == Encoding::Utf16Be;
  std::string_view rest = data.contents;
  rest.remove_prefix(ByteOrderMark(data.encoding).size());
  data.whole = IsWholeUtf16(rest, data.encoding);
  if (const auto end = EncodeLine("\r\n", data.encoding)) data.line_end = *end;

  bool found_line_end = false;
  const char* body_begin = rest.data();
  while (!rest.empty()) {
    const char* line_begin = rest.data();
    const RawLine raw = TakeLine(rest, data.encoding);
    if (!found_line_end && !raw.end.empty()) {
      data.line_end.assign(raw.end);
      found_line_end = true;
    }
    data.ends_without_line_end = raw.end.empty();
    std::string decoded;
    if (utf16) {
      // Only a line that may be a section line is converted while the file is walked.
      const std::string head =
          DecodeLine(raw.text.substr(0, std::min<std::size_t>(raw.text.size(), 64)), data.encoding);
      if (!trim(head).starts_with('[')) continue;
      decoded = DecodeLine(raw.text, data.encoding);
    }
    if (!section_name(utf16 ? std::string_view(decoded) : raw.text)) continue;
    data.sections.back().body =
        std::string_view(body_begin, static_cast<std::size_t>(line_begin - body_begin));
    Section& section = data.sections.emplace_back();
    section.has_header = true;
    section.header_raw = raw.text;
    section.header_end = raw.end;
    section.header_text = std::move(decoded);
    body_begin = rest.data();
  }
  data.sections.back().body =
      std::string_view(body_begin, static_cast<std::size_t>(rest.data() - body_begin));
  return file;
}

IniFile IniFile::load(fileio::FileSystem& files, std::string_view path) {
  fileio::ReadStatus status;
  auto file = load_for_update(files, path, status);
  return file ? std::move(*file) : IniFile();
}

std::optional<IniFile> IniFile::load_for_update(fileio::FileSystem& files, std::string_view path,
                                                fileio::ReadStatus& status) {
  const fileio::WholeFile read = files.read_whole_file(path, kMaxFileSize);
  status = read.status;
  if (status == fileio::ReadStatus::Missing) return IniFile();
  if (status != fileio::ReadStatus::Read) return std::nullopt;
  return parse(read.contents);
}

std::optional<std::string> IniFile::find(std::string_view section, std::string_view key) const {
  const Line* line = data_->find_line(section, key);
  if (!line) return std::nullopt;
  return std::string(line->value());
}

std::string IniFile::read_string(std::string_view section, std::string_view key,
                                 std::string_view default_value) const {
  const Line* line = data_->find_line(section, key);
  return std::string(line ? line->value() : default_value);
}

std::int32_t IniFile::read_integer(std::string_view section, std::string_view key,
                                   std::int32_t default_value) const {
  const Line* line = data_->find_line(section, key);
  if (!line) return default_value;
  return parse_integer(line->value()).value_or(default_value);
}

std::vector<std::string> IniFile::keys(std::string_view section_name) const {
  std::vector<std::string> names;
  Section* section = data_->find_section(section_name);
  if (!section) return names;
  const Body& body = data_->body_of(*section);
  names.reserve(body.keys.size());
  for (const Line& line : body.lines) {
    if (line.is_key && !line.shadowed) names.emplace_back(line.key());
  }
  return names;
}

void IniFile::write_string(std::string_view section_name, std::string_view key,
                           std::string_view value) {
  Data& data = *data_;
  Section* section = data.find_section(section_name);
  if (!section) {
    if (!data.ends_blank()) {
      Line blank;
      blank.written.emplace();
      blank.end = data.line_end;
      data.body_of(data.sections.back()).lines.push_back(std::move(blank));
    }
    section = &data.add_section(section_name);
  }
  Body& body = data.body_of(*section);

  if (const auto it = body.keys.find(text::fold_ascii_case(key)); it != body.keys.end()) {
    // Rewritten in place; the key keeps the spelling the file gave it, the line its line end.
    Line& line = *it->second;
    line = written_key_line(std::string(line.key()), value, line.end);
    return;
  }

  // After the last key line, so that blank and comment lines closing the section stay last;
  // in a section without keys, right after its section line.
  body.add_key_line(written_key_line(key, value, data.line_end),
                    body.last_key ? std::next(*body.last_key) : body.lines.begin());
}

void IniFile::delete_key(std::string_view section_name, std::string_view key) {
  Section* section = data_->find_section(section_name);
  if (!section) return;
  Body& body = data_->body_of(*section);
  const std::string folded = text::fold_ascii_case(key);
  const auto found = body.keys.find(folded);
  if (found == body.keys.end()) return;
  const LineIt doomed = found->second;

  // A later line of the same name becomes the one that counts.
  if (const auto later = body.shadowed.find(folded); later != body.shadowed.end()) {
    found->second = later->second.front();
    found->second->shadowed = false;
    later->second.erase(later->second.begin());
    if (later->second.empty()) body.shadowed.erase(later);
  } else {
    body.keys.erase(found);
  }

  if (body.last_key == doomed) {
    body.last_key.reset();
    for (auto it = doomed; it != body.lines.begin();) {
      --it;
      if (it->is_key) {
        body.last_key = it;
        break;
      }
    }
  }
  body.lines.erase(doomed);
}

std::optional<std::string> IniFile::serialize() const {
  const Data& data = *data_;
  if (!data.whole) return std::nullopt;
  std::string out;
  out.reserve(data.contents.size() + 256);
  out.append(ByteOrderMark(data.encoding));
  // Every line read keeps its own line end; a line that had none gets one only when another
  // line follows it.
  bool open = false;
  std::size_t last_end = 0;
  const auto put = [&](std::string_view bytes, std::string_view end) {
    if (open) out.append(data.line_end);
    out.append(bytes).append(end);
    open = end.empty();
    last_end = end.size();
  };
  const auto put_text = [&](std::string_view sjis, std::string_view end) {
    const auto bytes = EncodeLine(sjis, data.encoding);
    if (!bytes) return false;
    put(*bytes, end);
    return true;
  };

  for (const Section& section : data.sections) {
    if (section.header_written) {
      if (!put_text(section.header_text, data.line_end)) return std::nullopt;
    } else if (section.has_header) {
      put(section.header_raw, section.header_end);
    }
    if (!section.lines) {
      if (section.body.empty()) continue;
      if (open) out.append(data.line_end);
      out.append(section.body);
      // Only the file's last line can lack an end.
      open = &section == &data.sections.back() && data.ends_without_line_end;
      last_end = 0;
      continue;
    }
    for (const Line& line : section.lines->lines) {
      if (line.written) {
        if (!put_text(*line.written, line.end)) return std::nullopt;
      } else {
        put(line.raw, line.end);
      }
    }
  }
  // A file that ended without a line end still does.
  if (data.ends_without_line_end && !open) out.resize(out.size() - last_end);
  return out;
}

bool IniFile::save(fileio::FileSystem& files, std::string_view path) const {
  const auto contents = serialize();
  return contents && files.replace_file(path, *contents);
}

}  // namespace ini
