/*
 * Checks that PluginFolders turns a Windows program path into the program's own folder and then
 * the folder above it, each ending in a backslash. The list stops at a drive root, a share root or
 * a long-path root, and a bare file name gives no folders.
 */
#include "host/plugin_folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

TEST(PluginFolders, OwnFolderThenTheOneAboveButNeverAboveARoot) {
  struct Case {
    const char* what;
    const wchar_t* program;
    std::vector<std::wstring> folders;
  };
  const Case cases[] = {
      {"the package's tools folder",
       L"C:\\pkg\\tools\\tunlex.exe",
       {L"C:\\pkg\\tools\\", L"C:\\pkg\\"}},
      {"a folder on the drive's root", L"C:\\pkg\\tunlex.exe", {L"C:\\pkg\\", L"C:\\"}},
      // "C:" alone would be the drive's current folder.
      {"the drive's root", L"C:\\tunlex.exe", {L"C:\\"}},
      {"a share's folder",
       L"\\\\server\\share\\tools\\tunlex.exe",
       {L"\\\\server\\share\\tools\\", L"\\\\server\\share\\"}},
      {"a share's root", L"\\\\server\\share\\tunlex.exe", {L"\\\\server\\share\\"}},
      {"a long path", L"\\\\?\\C:\\pkg\\tunlex.exe", {L"\\\\?\\C:\\pkg\\", L"\\\\?\\C:\\"}},
      {"a long path's root", L"\\\\?\\C:\\tunlex.exe", {L"\\\\?\\C:\\"}},
      {"a long path's share root",
       L"\\\\?\\UNC\\server\\share\\tunlex.exe",
       {L"\\\\?\\UNC\\server\\share\\"}},
      {"no folder at all", L"tunlex.exe", {}},
  };
  for (const Case& c : cases) {
    // Comparing whole vectors checks order and count: the own folder comes first, and a root gives
    // one entry, never one for a folder above it.
    EXPECT_EQ(PluginFolders(c.program), c.folders) << c.what;
  }
}

}  // namespace
}  // namespace host
