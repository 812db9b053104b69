#include "host/messages.h"

#include "text/shift_jis.h"

namespace host {
namespace {

std::string in_output_encoding(const MacroBackend& backend, std::string_view utf8_text, bool utf8) {
  return backend.paths_are_sjis() && !utf8 ? text::utf8_to_sjis(utf8_text) : std::string(utf8_text);
}

}  // namespace

std::string CannotReadMessage(MacroBackend& backend, const std::string& path,
                              std::string_view reason, bool utf8) {
  return "tunlex: cannot read '" + backend.display_path(path, utf8) +
         "': " + in_output_encoding(backend, reason, utf8) + "\n";
}

std::string PathWarning(MacroBackend& backend, const std::string& path, std::string_view what,
                        bool utf8) {
  return "tunlex: '" + backend.display_path(path, utf8) +
         "': " + in_output_encoding(backend, what, utf8) + "\n";
}

}  // namespace host
