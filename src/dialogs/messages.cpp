/*
 * Builds the Shift-JIS messages the settings dialogs show and loads and saves their settings file.
 * Loading and saving throw `std::runtime_error` with such a message, so an OK handler stops at a
 * file it cannot read whole or cannot write.
 */
#include "dialogs/messages.h"

#include <stdexcept>

#include "text/shift_jis.h"

namespace dialogs {
namespace {

std::string with_path(std::string_view utf8_format, std::string_view path) {
  std::string message = text::utf8_to_sjis(utf8_format);
  // Each format used here holds "%s" once, and converting to Shift-JIS leaves that ASCII marker as
  // it is. Only its first place is replaced, with the path inserted as given and not converted.
  message.replace(message.find("%s"), 2, path);
  return message;
}

}  // namespace

std::string CannotCreateFileMessage(std::string_view path) {
  return with_path("ファイル %s を作成できません", path);
}

ini::IniFile LoadSettingsFileForSave(fileio::FileSystem& files, std::string_view path) {
  fileio::ReadStatus status{};
  auto file = ini::IniFile::load_for_update(files, path, status);
  if (file) return std::move(*file);
  if (status == fileio::ReadStatus::TooLarge) {
    throw std::runtime_error(
        with_path("ファイル %s は 64 MB を超えているため保存できません", path));
  }
  throw std::runtime_error(with_path("ファイル %s を開けません", path));
}

void SaveSettingsFile(const ini::IniFile& file, fileio::FileSystem& files, std::string_view path) {
  if (!file.save(files, path)) throw std::runtime_error(CannotCreateFileMessage(path));
}

}  // namespace dialogs
