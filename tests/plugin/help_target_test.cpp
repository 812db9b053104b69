/*
 * Checks how the plugin picks a help viewer for a context number, how a Windows path becomes a
 * file URL, and how a browser association's command line takes that URL. ChooseHelp gets an
 * existence callback in place of the file system, so each case lists the paths it treats as
 * present. The guide URL is the guide's file URL with a "#help-" anchor for the context.
 */
#include "plugin/help_target.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace plugin {
namespace {

constexpr std::string_view kDll = "C:\\Hosts\\Plugins\\mac_Tunlex.dll";
constexpr std::string_view kHelpFile = "C:\\Hosts\\mac_Tunlex.hlp";
// The guide sits in a folder named after the DLL with "_help" added, beside the DLL in the Plugins
// folder.
const std::string kGuide = "C:\\Hosts\\Plugins\\mac_Tunlex_help\\index.html";

TEST(ChooseHelp, PicksTheViewerByWhatIsThere) {
  struct Case {
    const char* shows;
    std::set<std::string> files;
    HelpViewer viewer;
    std::string file;
    std::string url;
  };
  const Case cases[] = {
      {"the help file beside the host wins over the guide",
       {std::string(kHelpFile), kGuide},
       HelpViewer::WinHelp,
       std::string(kHelpFile),
       ""},
      {"the guide beside the DLL, at the context's anchor",
       {kGuide},
       HelpViewer::Browser,
       kGuide,
       "file:///C:/Hosts/Plugins/mac_Tunlex_help/index.html#help-204"},
      {"neither: nothing to open", {}, HelpViewer::None, "", ""},
      {"a guide beside the host, not the DLL, is not ours",
       {"C:\\Hosts\\mac_Tunlex_help\\index.html"},
       HelpViewer::None,
       "",
       ""},
  };
  for (const Case& c : cases) {
    const HelpTarget target = ChooseHelp(
        kHelpFile, kDll, 204, [&](const std::string& path) { return c.files.contains(path); });
    EXPECT_EQ(target.Viewer, c.viewer) << c.shows;
    EXPECT_EQ(target.File, c.file) << c.shows;
    EXPECT_EQ(target.Url, c.url) << c.shows;
  }
}

TEST(ChooseHelp, AnchorNamesEachContext) {
  for (const int context : {201, 208, 301}) {
    const HelpTarget target = ChooseHelp(kHelpFile, kDll, context,
                                         [&](const std::string& path) { return path == kGuide; });
    EXPECT_TRUE(target.Url.ends_with("index.html#help-" + std::to_string(context))) << target.Url;
  }
}

// Without the DLL's folder the page would be looked for relative to the host's current folder.
TEST(ChooseHelp, ModulePathWithoutFolderOpensNothing) {
  std::vector<std::string> asked;
  // The callback records every path asked about. An empty list shows that no lookup happened at
  // all when the module path has no folder and the help file path is empty.
  const HelpTarget target = ChooseHelp("", "mac_Tunlex.dll", 301, [&](const std::string& path) {
    asked.push_back(path);
    return true;
  });
  EXPECT_EQ(target.Viewer, HelpViewer::None);
  EXPECT_TRUE(asked.empty());
}

TEST(FileUrl, EncodesWhatAUrlOrACommandLineCannotCarry) {
  struct Case {
    const char* shows;
    std::string path;
    std::string url;
  };
  const Case cases[] = {
      {"drive path", "C:\\A\\index.html", "file:///C:/A/index.html"},
      {"blanks and quotes", "C:\\Program Files\\It's \"x\"\\a.html",
       "file:///C:/Program%20Files/It%27s%20%22x%22/a.html"},
      {"a path's own # and % stay out of the fragment", "C:\\#1 100%\\a.html",
       "file:///C:/%231%20100%25/a.html"},
      {"Japanese folder as UTF-8 bytes", "D:\\ツール\\a.html",
       "file:///D:/%E3%83%84%E3%83%BC%E3%83%AB/a.html"},
      {"UNC path: the server is the host", "\\\\nas\\share\\a.html", "file://nas/share/a.html"},
      {"long-path prefix", "\\\\?\\C:\\A\\a.html", "file:///C:/A/a.html"},
      {"long-path UNC prefix", "\\\\?\\UNC\\nas\\share\\a.html", "file://nas/share/a.html"},
      {"kept as they are", "C:\\a-b_c.d~e\\f.html", "file:///C:/a-b_c.d~e/f.html"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileUrl(c.path), c.url) << c.shows;
}

TEST(ExpandAssociationCommand, PutsTheUrlWhereTheShellPutsTheFile) {
  const std::string url = "file:///C:/a/index.html#help-201";
  struct Case {
    const char* shows;
    std::string command;
    std::string line;
  };
  // %1, %L and %V stand for the URL. %* and other numbers vanish but leave their blanks, so "%1"
  // %* %2 ends in two spaces. %% gives one percent sign, and an unknown or final % is kept as it
  // is. Without any placeholder, the URL is appended in quotes.
  const Case cases[] = {
      {"quoted %1", "\"C:\\B\\browser.exe\" -osint -url \"%1\"",
       "\"C:\\B\\browser.exe\" -osint -url \"" + url + "\""},
      {"bare %1", "\"C:\\B\\b.exe\" --single-argument %1",
       "\"C:\\B\\b.exe\" --single-argument " + url},
      {"%L and %V are the file too", "b.exe %L %V", "b.exe " + url + " " + url},
      {"%* and further numbers dropped", "b.exe \"%1\" %* %2", "b.exe \"" + url + "\"  "},
      {"%% is a percent sign", "b.exe --x=100%% %1", "b.exe --x=100% " + url},
      {"an unknown % stays", "b.exe %Z %1", "b.exe %Z " + url},
      {"no placeholder: appended, quoted", "\"C:\\B\\b.exe\" -nohome",
       "\"C:\\B\\b.exe\" -nohome \"" + url + "\""},
      {"a % at the very end stays", "b.exe %1 %", "b.exe " + url + " %"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExpandAssociationCommand(c.command, url), c.line) << c.shows;
}

}  // namespace
}  // namespace plugin
