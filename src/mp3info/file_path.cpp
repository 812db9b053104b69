/*
 * Joins a folder and a file name with exactly one separator between them.
 */
#include "mp3info/file_path.h"

#include "text/shift_jis.h"

namespace mp3info {

std::string BuildFilePath(std::string_view folder, std::string_view file_name, char separator) {
  std::string path(folder);
  const bool ends_in_separator =
      separator == '\\' ? text::ends_with_single_byte_backslash(path) : path.ends_with(separator);
  if (!ends_in_separator) path += separator;
  path += file_name;
  return path;
}

}  // namespace mp3info
