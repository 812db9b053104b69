/*
 * Implements IniFile on one buffer that holds the file as read. parse walks the buffer once,
 * converts only the lines that open with "[", and records each section as offsets. body_of splits
 * a section into Line objects the first time a read, write or delete looks into it. serialize
 * copies any section never looked into back as its raw bytes. Sections added by write_string go
 * after the ones read and carry their own header text.
 */
#include "ini/ini_file.h"

#include <utility>

#include "ini/file_encoding.h"
#include "ini/ini_lines.h"
#include "text/shift_jis.h"

namespace ini {

using lines::Body;
using lines::Line;
using lines::LineIt;
using lines::same_name;
using lines::Section;
using lines::section_name;
using lines::trim;

// Holds all the state of an IniFile. Line::raw views point into contents, so contents must not
// change after parse.
struct IniFile::Data {
  std::string contents;  // the file as read: the lines read point into it
  Encoding encoding = Encoding::Bytes;
  bool whole = true;              // false for UTF-16 of an odd number of bytes
  std::string line_end = "\r\n";  // for lines of ours: the file's first line end, encoded
  bool ends_without_line_end = false;
  std::size_t sections_read = 1;  // the sections after these are ours
  // sections[0] holds the lines before the first section line; it is never looked up.
  std::vector<Section> sections;
  std::vector<std::string> utf16_headers;  // the Shift-JIS text of each section line, in UTF-16
  // Sections are found by a walk, not an index: the plug-in asks for one again and again.
  std::string last_name;
  std::optional<std::size_t> last_found;

  Data() { sections.emplace_back(); }

  std::string_view bytes(std::uint32_t begin, std::uint32_t size) const {
    return std::string_view(contents).substr(begin, size);
  }
  std::string_view header_raw(const Section& section) const {
    return bytes(section.begin, section.header_size);
  }
  std::string_view header_end(const Section& section) const {
    return bytes(section.begin + section.header_size, section.end_size);
  }
  std::string_view body_raw(const Section& section) const {
    return bytes(section.begin + section.header_size + section.end_size, section.body_size);
  }
  bool has_header(const Section& section) const {
    return section.header_size > 0 || (section.body && section.body->header);
  }
  // A section of ours gives its header from its body, and a UTF-16 section read gives its
  // converted line. Otherwise the raw bytes are already Shift-JIS.
  std::string_view header_text(std::size_t index) const {
    const Section& section = sections[index];
    if (section.body && section.body->header) return *section.body->header;
    if (is_utf16(encoding)) return utf16_headers[index];
    return header_raw(section);
  }

  Section* find_section(std::string_view name) {
    // The cache is reused only when the name matches the last one asked for byte for byte; a
    // spelling with other letter case walks again and finds the same section. A failed lookup
    // leaves the cache empty.
    if (!last_found || last_name != name) {
      last_found.reset();
      // The walk starts at 1 and stops at the first match, so of two sections with matching names
      // the earlier one is found.
      for (std::size_t i = 1; i < sections.size() && !last_found; ++i) {
        const auto found = section_name(header_text(i));
        if (found && same_name(*found, name)) last_found = i;
      }
      if (!last_found) return nullptr;
      last_name.assign(name);
    }
    return &sections[*last_found];
  }

  Body& body_of(Section& section) {
    if (section.body) return *section.body;
    section.body = std::make_unique<Body>();
    Body& body = *section.body;
    // The lines before the first section line (sections[0]) have no header, so they never become
    // key lines.
    const bool keys = has_header(section);
    std::string_view rest = body_raw(section);
    while (!rest.empty()) {
      const RawLine raw = take_line(rest, encoding);
      Line line;
      line.raw = raw.text;
      line.end_size = static_cast<std::uint8_t>(raw.end.size());
      // For UTF-16, the line's Shift-JIS text lives in own, while raw keeps the encoded bytes so
      // an unchanged line is written back as read.
      if (is_utf16(encoding))
        line.own = std::make_unique<std::string>(decode_line(raw.text, encoding));
      // A line whose trimmed text starts with ';' stays a comment even when it holds '='.
      if (keys && !trim(line.text()).starts_with(';') && line.locate_key()) {
        body.add_key_line(std::move(line), body.lines.end());
      } else {
        body.lines.push_back(std::move(line));
      }
    }
    return body;
  }

  const Line* find_line(std::string_view section_name, std::string_view key) {
    Section* section = find_section(section_name);
    if (!section) return nullptr;
    const Body& body = body_of(*section);
    const auto it = body.keys.find(text::fold_ascii_case(key));
    return it == body.keys.end() ? nullptr : &*it->second;
  }

  Section& add_section(std::string_view name) {
    // Computed before the new section is added, since ends_blank looks at the last section.
    const bool blank_before = !ends_blank();
    Section& section = sections.emplace_back();
    if (is_utf16(encoding)) utf16_headers.emplace_back();
    section.body = std::make_unique<Body>();
    section.body->header.emplace();
    section.body->header->append(1, '[').append(name).append(1, ']');
    section.body->blank_before = blank_before;
    last_found = sections.size() - 1;
    last_name.assign(name);
    return section;
  }

  // Whether the file's last line is blank or there is none; reads no section apart.
  bool ends_blank() const {
    // Walks back from the last section. A section with parsed lines answers from its last line,
    // and one never looked into answers from the last raw line of its body. A section that holds
    // only a header means the file ends in that non-blank line. An empty section without a header
    // is passed over.
    for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
      if (it->body && !it->body->lines.empty()) {
        return trim(it->body->lines.back().text()).empty();
      }
      if (!it->body && it->body_size > 0) {
        std::string_view rest = body_raw(*it), last;
        while (!rest.empty()) last = take_line(rest, encoding).text;
        // The last raw line is decoded so that UTF-16 blanks are judged as Shift-JIS text.
        return trim(decode_line(last, encoding)).empty();
      }
      if (has_header(*it)) return false;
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
  // Offsets are 32-bit: a larger text (which loading never hands over) reads as empty.
  if (contents.size() > kMaxFileSize) return file;
  data.contents.assign(contents);
  data.encoding = detect_encoding(data.contents);
  const bool utf16 = is_utf16(data.encoding);
  if (utf16) data.utf16_headers.emplace_back();
  const std::string_view all = data.contents;
  // The byte-order mark is skipped so the first line starts after it; offsets are still counted
  // from all, which includes the mark.
  std::string_view rest = all.substr(byte_order_mark(data.encoding).size());
  data.whole = is_whole_utf16(rest, data.encoding);
  // The default CR LF is first encoded for the file. It is then replaced by the first line end
  // actually read, which in UTF-16 is already encoded.
  if (const auto end = encode_line("\r\n", data.encoding)) data.line_end = *end;

  const auto offset = [&](std::string_view part) {
    return static_cast<std::uint32_t>(part.data() - all.data());
  };
  data.sections.front().begin = offset(rest);
  bool found_line_end = false;
  while (!rest.empty()) {
    const RawLine raw = take_line(rest, data.encoding);
    if (!found_line_end && !raw.end.empty()) {
      data.line_end.assign(raw.end);
      found_line_end = true;
    }
    // Set for every line, so after the loop it tells whether the file's very last line lacked an
    // end.
    data.ends_without_line_end = raw.end.empty();
    // Only a line that may be a section line is converted while the file is walked.
    if (!opens_with_bracket(raw.text, data.encoding)) continue;
    std::string decoded;
    if (utf16) decoded = decode_line(raw.text, data.encoding);
    // Only here is the text checked as a section line, so a line such as "[abc" without "]" stays
    // in the previous section's body.
    if (!section_name(utf16 ? std::string_view(decoded) : raw.text)) continue;
    Section& previous = data.sections.back();
    // The previous body ends where this header begins. Example: a header at offset 0 of 5 bytes
    // with a 2-byte end, and the next header at offset 20, give a body of 13 bytes.
    previous.body_size =
        offset(raw.text) - previous.begin - previous.header_size - previous.end_size;
    Section& section = data.sections.emplace_back();
    section.begin = offset(raw.text);
    section.header_size = static_cast<std::uint32_t>(raw.text.size());
    section.end_size = static_cast<std::uint32_t>(raw.end.size());
    if (utf16) data.utf16_headers.push_back(std::move(decoded));
  }
  // Sections past this count are ones added by write_string; serialize uses it to find the last
  // section read.
  data.sections_read = data.sections.size();
  Section& last = data.sections.back();
  last.body_size =
      static_cast<std::uint32_t>(all.size()) - last.begin - last.header_size - last.end_size;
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
  // For a save, a missing file is an empty file, which the save will create; any status other than
  // Read refuses.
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
    // Shadowed lines are skipped, so each folded name appears once, spelled as in its first line.
    if (line.is_key && !line.shadowed) names.emplace_back(line.key());
  }
  return names;
}

void IniFile::write_string(std::string_view section_name, std::string_view key,
                           std::string_view value) {
  Data& data = *data_;
  Section* section = data.find_section(section_name);
  if (!section) section = &data.add_section(section_name);
  Body& body = data.body_of(*section);

  if (const auto it = body.keys.find(text::fold_ascii_case(key)); it != body.keys.end()) {
    // Rewritten in place; the key keeps the spelling the file gave it, the line its line end.
    Line& line = *it->second;
    // The key is copied first, because write replaces own, which key() may be viewing.
    line.write(std::string(line.key()), value);
    return;
  }

  // After the last key line, so that blank and comment lines closing the section stay last;
  // in a section without keys, right after its section line.
  Line line;
  line.default_end = true;
  line.write(key, value);
  body.add_key_line(std::move(line),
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
    // shadowed holds only lines read, in file order, because write_string rewrites an existing key
    // instead of adding a second one. Its front is therefore the next line of that name.
    found->second = later->second.front();
    found->second->shadowed = false;
    later->second.erase(later->second.begin());
    if (later->second.empty()) body.shadowed.erase(later);
  } else {
    body.keys.erase(found);
  }

  // If the deleted line was the last key line, the nearest earlier key line takes its place, so
  // new keys still go after the last remaining key. When there is none, write_string inserts at
  // the top of the body.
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
  out.append(byte_order_mark(data.encoding));
  // Every line read keeps its own line end; a line that had none (the file's last) gets one
  // only when another line follows it.
  bool open = false;
  std::size_t last_end = 0;
  // put writes one line, first ending the previous line with the file's line end if it had none.
  // open and last_end record how the output ends so far.
  const auto put = [&](std::string_view bytes, std::string_view end) {
    if (open) out.append(data.line_end);
    out.append(bytes).append(end);
    open = end.empty();
    last_end = end.size();
  };
  const auto put_text = [&](std::string_view sjis, std::string_view end) {
    const auto bytes = encode_line(sjis, data.encoding);
    if (bytes) put(*bytes, end);
    return bytes.has_value();
  };

  for (std::size_t index = 0; index < data.sections.size(); ++index) {
    const Section& section = data.sections[index];
    const Body* body = section.body.get();
    if (body && body->header) {
      if (body->blank_before && !put_text("", data.line_end)) return std::nullopt;
      if (!put_text(*body->header, data.line_end)) return std::nullopt;
    } else if (section.header_size > 0) {
      put(data.header_raw(section), data.header_end(section));
    }
    if (!body) {
      if (section.body_size == 0) continue;
      if (open) out.append(data.line_end);
      out.append(data.body_raw(section));
      // Only the file's last line can lack an end.
      open = index + 1 == data.sections_read && data.ends_without_line_end;
      last_end = 0;
      continue;
    }
    for (const Line& line : body->lines) {
      // A line read keeps the end that followed it; a line of ours has no raw bytes to end with,
      // so it uses the file's line end.
      const std::string_view end = line.default_end ? std::string_view(data.line_end) : line.end();
      if (!line.written) {
        // An unchanged line goes out as its raw bytes, even in UTF-16, so it reads back byte for
        // byte.
        put(line.raw, end);
      } else if (!put_text(*line.own, end)) {
        return std::nullopt;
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
