#include "host/full_read_settings.h"

#include <optional>
#include <utility>

#include "ini/file_encoding.h"
#include "ini/ini_file.h"
#include "settings/settings_keys.h"

namespace host {
namespace {

ini::IniFile settings_as_read(fileio::FileSystem& files, const std::string& ini_path) {
  if (ini_path.empty()) return {};
  fileio::WholeFile file = files.read_whole_file(ini_path, ini::IniFile::kMaxFileSize);
  if (file.status != fileio::ReadStatus::Read) return {};
  // A stray odd byte after UTF-16 text is no character: reading passes over it, and a file
  // holding it cannot be written back.
  const ini::Encoding encoding = ini::detect_encoding(file.contents);
  const std::size_t mark = ini::byte_order_mark(encoding).size();
  if (!ini::is_whole_utf16(std::string_view(file.contents).substr(mark), encoding)) {
    file.contents.pop_back();
  }
  return ini::IniFile::parse(file.contents);
}

std::optional<std::string> with_full_read(ini::IniFile settings, const std::string& section,
                                          bool full_read) {
  settings.write_string(section, settings::kFullReadKey, full_read ? "1" : "0");
  return settings.serialize();
}

}  // namespace

std::string SettingsWithFullRead(fileio::FileSystem& files, const std::string& ini_path,
                                 const std::string& section, bool full_read) {
  if (auto copy = with_full_read(settings_as_read(files, ini_path), section, full_read)) {
    return std::move(*copy);
  }
  // A file of bytes, as a new one is, holds whatever is written.
  return *with_full_read(ini::IniFile(), section, full_read);
}

}  // namespace host
