/*
 * Turns a --files-from list into paths: FileListAsSjis settles the encoding for Windows, and
 * SplitFileList cuts the list into lines.
 */
#include "host/file_list.h"

#include "host/terminal_text.h"
#include "text/shift_jis.h"

namespace host {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = CharacterLength(text.substr(i), false);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

}  // namespace

std::vector<std::string> SplitFileList(std::string_view list) {
  std::vector<std::string> paths;
  while (!list.empty()) {
    const std::size_t end = list.find('\n');
    std::string_view line = list.substr(0, end);
    // With no final LF, the rest is the last line and the loop ends.
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    // Only one CR is removed, so "a\r\n\nb" gives "a" and "b".
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!line.empty()) paths.emplace_back(line);
  }
  return paths;
}

std::string FileListAsSjis(std::string_view list) {
  const bool marked = list.starts_with(kUtf8Bom);
  if (marked) list.remove_prefix(kUtf8Bom.size());
  // A byte-order mark forces conversion; without one, Shift-JIS bytes that also form valid UTF-8
  // are converted too.
  return marked || is_utf8(list) ? text::utf8_to_sjis(list) : std::string(list);
}

}  // namespace host
