/*
 * Runs the plug-in's parameter or setup dialog between its init and term, reads no files, and
 * turns the outcome into exit code 0, 1 or 2.
 */
#include "host/dialog_runs.h"

#include <ostream>

#include "host/lost_output.h"
#include "host/terminal_text.h"
#include "text/shift_jis.h"

namespace host {

int RunParamDialog(const Options& options, PluginBackend& plugin, std::ostream& out,
                   std::ostream& err, bool out_is_terminal) {
  // When there is no settings path, an empty string is passed.
  plugin.init(options.ini_path.value_or(""), options.section, std::nullopt);
  bool supported = true;
  const auto text = plugin.param(options.macro_char, options.caption, options.rect, supported);
  // term runs before the outcome is checked, so the plug-in is closed on every path.
  plugin.term();
  if (!supported) {
    err << "tunlex: the parameter dialog needs the Windows build\n";
    return 2;
  }
  if (!text) {
    WriteOut(out, "(no text returned)\n");
    FlushOut(out);
    return 1;
  }
  const bool utf8 = options.encoding == Encoding::Utf8;
  // The dialog's text is Shift-JIS and is converted only when UTF-8 output was asked for;
  // ForTerminal is told which of the two it holds.
  const std::string shown = utf8 ? text::sjis_to_utf8(*text) : *text;
  WriteOut(out, (out_is_terminal ? ForTerminal(shown, !utf8) : shown) + '\n');
  FlushOut(out);
  return 0;
}

int RunSetupDialog(const Options& options, PluginBackend& plugin, std::ostream& err) {
  plugin.init(options.ini_path.value_or(""), options.section, std::nullopt);
  const bool supported = plugin.setup(options.rect);
  plugin.term();
  if (!supported) {
    err << "tunlex: the setup dialog needs the Windows build\n";
    return 2;
  }
  return 0;
}

}  // namespace host
