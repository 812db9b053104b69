/*
 * Builds the one-line standard-error messages about a path. The path goes through PathDisplay, and
 * the UTF-8 reason or warning text is put into the output's encoding.
 */
#include "host/messages.h"

#include "text/shift_jis.h"

namespace host {
namespace {

std::string in_output_encoding(const PathDisplay& paths, std::string_view utf8_text, bool utf8) {
  // The text is converted to Shift-JIS only when the paths are Shift-JIS and UTF-8 output was not
  // asked for; otherwise it passes through unchanged as UTF-8.
  return paths.paths_are_sjis() && !utf8 ? text::utf8_to_sjis(utf8_text) : std::string(utf8_text);
}

}  // namespace

std::string CannotReadMessage(const PathDisplay& paths, const std::string& path,
                              std::string_view reason, bool utf8) {
  return "tunlex: cannot read '" + paths.display_path(path, utf8) +
         "': " + in_output_encoding(paths, reason, utf8) + "\n";
}

std::string PathWarning(const PathDisplay& paths, const std::string& path, std::string_view what,
                        bool utf8) {
  return "tunlex: '" + paths.display_path(path, utf8) +
         "': " + in_output_encoding(paths, what, utf8) + "\n";
}

}  // namespace host
