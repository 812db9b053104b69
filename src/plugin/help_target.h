#pragma once

// What F1 in a dialog opens, decided without Win32 so it is tested natively. Paths are UTF-8
// Windows paths; the caller converts at the edge.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plugin {

// The guide's folder, shipped beside the DLL.
inline constexpr std::string_view kGuideFolderName = "mac_Tunlex_help";
inline constexpr std::string_view kGuidePageName = "index.html";

enum class HelpViewer { None, WinHelp, Browser };

struct HelpTarget {
  HelpViewer Viewer = HelpViewer::None;
  std::string File;  // the help file, or the guide's page
  std::string Url;   // Browser only: the page's file URL at the context's anchor
};

// A help file beside the host keeps the viewer it was written for; else the guide beside the
// DLL at "#help-<context>"; else nothing.
HelpTarget ChooseHelp(std::string_view help_file_beside_host, std::string_view module_path,
                      int context, const std::function<bool(const std::string&)>& file_exists);

// "file:///C:/..." (or "file://server/share/..." for a UNC path) with every byte outside the
// unreserved set and "/", ":" percent-encoded, so the URL holds no blank, quote, "#" or "%"
// of the path and goes whole through any command line.
std::string FileUrl(std::string_view windows_path);

// The associations asked for a browser's command, in order: the http protocol first, whose
// handler is always a browser (".html" may be an editor), then ".html".
struct Association {
  std::string Name;
  bool IsProtocol = false;
};
std::vector<Association> BrowserAssociations();

// An association's command line with `argument` where the shell puts the file (%1, %0, %L,
// %l, %V, %v); the other numbered placeholders, %* and the shell's item-list, show-command and
// hot-key ones (%I, %S, %H, %D) are dropped; "%%" is "%"; any other "%" stays. Without a
// placeholder for the file the argument is appended, quoted, as the shell does.
std::string ExpandAssociationCommand(std::string_view command, std::string_view argument);

}  // namespace plugin
