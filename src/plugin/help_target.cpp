/*
 * Decides where F1 leads and builds the strings a browser launch needs. ChooseHelp prefers the
 * help file beside the host; otherwise it picks the guide page beside the DLL, whose file URL gets
 * a "#help-<context>" anchor. ExpandAssociationCommand fits that URL into a shell association's
 * command line. Existence is checked only through the file_exists callback.
 */
#include "plugin/help_target.h"

namespace plugin {
namespace {

// The UNC prefix is tested first because it begins with the plain long-path prefix.
constexpr std::string_view kLongPathPrefix = "\\\\?\\";
constexpr std::string_view kLongUncPrefix = "\\\\?\\UNC\\";

// The folder of `path` with its "\", or empty when the path names none.
std::string_view folder_of(std::string_view path) {
  const auto slash = path.find_last_of("\\/");
  // "C:\a\b.dll" gives "C:\a\"; a bare "b.dll" gives an empty view.
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

bool is_kept_in_url(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/' || c == ':';
}

bool names_the_file(char c) { return std::string_view("01LlVv").find(c) != std::string_view::npos; }
bool is_dropped(char c) {
  return (c >= '2' && c <= '9') || std::string_view("*IiSsHhDd").find(c) != std::string_view::npos;
}

}  // namespace

HelpTarget ChooseHelp(std::string_view help_file_beside_host, std::string_view module_path,
                      int context, const std::function<bool(const std::string&)>& file_exists) {
  const std::string help_file(help_file_beside_host);
  if (!help_file.empty() && file_exists(help_file)) {
    return {.Viewer = HelpViewer::WinHelp, .File = help_file, .Url = {}};
  }
  // Without the DLL's folder a relative page would be looked for in the host's current folder.
  const std::string_view folder = folder_of(module_path);
  if (folder.empty()) return {};
  std::string page(folder);
  // For example "C:\p\" becomes "C:\p\mac_Tunlex_help\index.html".
  page.append(kGuideFolderName).append("\\").append(kGuidePageName);
  if (!file_exists(page)) return {};
  return {.Viewer = HelpViewer::Browser,
          .File = page,
          .Url = FileUrl(page) + "#help-" + std::to_string(context)};
}

std::string FileUrl(std::string_view windows_path) {
  std::string path;
  if (windows_path.starts_with(kLongUncPrefix)) {
    path = "\\\\" + std::string(windows_path.substr(kLongUncPrefix.size()));
  } else if (windows_path.starts_with(kLongPathPrefix)) {
    path = windows_path.substr(kLongPathPrefix.size());
  } else {
    path = windows_path;
  }
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  // A UNC path's server becomes the URL's host; a drive path has an empty host.
  std::string url = path.starts_with("//") ? "file:" : "file:///";
  constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (is_kept_in_url(byte)) {
      url += c;
    } else {
      url += '%';
      // Each other byte becomes "%" and two upper-case hex digits, so a UTF-8 byte 0xE3 is written
      // "%E3" and a blank "%20".
      url += kHex[byte >> 4];
      url += kHex[byte & 0xF];
    }
  }
  return url;
}

std::vector<Association> BrowserAssociations() {
  return {{.Name = "http", .IsProtocol = true}, {.Name = ".html", .IsProtocol = false}};
}

std::string ExpandAssociationCommand(std::string_view command, std::string_view argument) {
  std::string line;
  bool placed = false;
  for (std::size_t i = 0; i < command.size(); ++i) {
    // A "%" as the last character has no letter after it and is copied as it is.
    if (command[i] != '%' || i + 1 == command.size()) {
      line += command[i];
      continue;
    }
    const char next = command[i + 1];
    if (names_the_file(next)) {
      line += argument;
      placed = true;
    } else if (next == '%') {
      line += '%';
    } else if (!is_dropped(next)) {
      line += '%';
      continue;  // the next character is copied as it is
    }
    // Passes over the placeholder's letter, which was replaced, unescaped or dropped.
    ++i;
  }
  if (!placed) {
    // With no file placeholder, the quoted URL goes at the end after a blank, unless the line
    // already ends in one: "browser.exe" becomes browser.exe "url".
    if (!line.empty() && line.back() != ' ') line += ' ';
    line.append("\"").append(argument).append("\"");
  }
  return line;
}

}  // namespace plugin
