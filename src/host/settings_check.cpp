/*
 * Reads the settings file whole, up to the INI reader's size limit, and lists its problems. A
 * missing or unreadable file gives that one problem alone; otherwise the encoding is checked, then
 * the section, so one file can give two problems in that order.
 */
#include "host/settings_check.h"

#include "host/terminal_text.h"
#include "ini/file_encoding.h"
#include "ini/ini_file.h"

namespace host {
namespace {

bool all_shift_jis(std::string_view text) {
  while (!text.empty()) {
    // A length of 0 marks bytes that form no character, which fails the whole text; an empty text
    // passes.
    const std::size_t length = CharacterLength(text, true);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

}  // namespace

std::vector<SettingsProblem> CheckSettingsFile(fileio::FileSystem& files, const std::string& path,
                                               const std::string& section) {
  const fileio::WholeFile file = files.read_whole_file(path, ini::IniFile::kMaxFileSize);
  if (file.status == fileio::ReadStatus::Missing) return {SettingsProblem::Missing};
  if (file.status != fileio::ReadStatus::Read) return {SettingsProblem::Unreadable};
  std::vector<SettingsProblem> problems;
  const ini::Encoding encoding = ini::detect_encoding(file.contents);
  if (encoding == ini::Encoding::Utf8Bom) {
    problems.push_back(SettingsProblem::Utf8Bom);
  } else if (encoding == ini::Encoding::Bytes && !all_shift_jis(file.contents)) {
    // UTF-16 files are converted by the settings' own reader.
    problems.push_back(SettingsProblem::NotShiftJis);
  }
  // A section that is present but holds no keys counts as missing too.
  if (ini::IniFile::parse(file.contents).keys(section).empty()) {
    problems.push_back(SettingsProblem::NoSection);
  }
  return problems;
}

}  // namespace host
