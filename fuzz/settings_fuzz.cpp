// The INI layer and settings loading on arbitrary files: loading never fails, a file written
// back unchanged is the same bytes, and reading it again gives the same settings.

#include <cstdint>
#include <string>

#include "fileio/memory_file_system.h"
#include "ini/file_encoding.h"
#include "ini/ini_file.h"
#include "settings/load_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fileio::MemoryFileSystem files;
  files.add("s.ini", std::string(reinterpret_cast<const char*>(data), size));
  settings::TMp3Settings first;
  first.IniPath = "s.ini";
  first.IniSection = "mac_Tunlex";
  settings::LoadSettings(first, files);

  // A file written back by the INI layer is the file read; only UTF-16 of an odd number of
  // bytes cannot be written back.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto file = ini::IniFile::load(files, "s.ini");
  const auto again = file.serialize();
  const ini::Encoding encoding = ini::detect_encoding(input);
  const bool odd_utf16 =
      (encoding == ini::Encoding::Utf16Le || encoding == ini::Encoding::Utf16Be) && size % 2;
  if (again ? *again != input : !odd_utf16) __builtin_trap();
  if (!again) return 0;
  if (!file.save(files, "t.ini")) __builtin_trap();
  settings::TMp3Settings second;
  second.IniPath = "t.ini";
  second.IniSection = "mac_Tunlex";
  settings::LoadSettings(second, files);
  second.IniPath = first.IniPath;
  if (!(first == second)) __builtin_trap();
  return 0;
}
