#pragma once

// Our INI object: reads the whole file once, keeps every section, key, comment and blank line
// in order, and writes the whole file back at once: each line it did not change as the bytes
// it read, with its own line end, in the file's encoding (bytes, UTF-8 or UTF-16 with a
// byte-order mark, which is kept).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/file_system.h"

namespace ini {

// Integers as the class library reads them: leading blanks, an optional sign, then decimal
// digits, or hexadecimal digits after "0x", "0X" or "$". nullopt for anything else.
std::optional<std::int32_t> parse_integer(std::string_view text);

class IniFile {
 public:
  IniFile();
  ~IniFile();
  IniFile(IniFile&&) noexcept;
  IniFile& operator=(IniFile&&) noexcept;

  // Larger settings files are not read: loading gives the defaults, a save is refused.
  static constexpr std::uint64_t kMaxFileSize = 64u << 20;

  static IniFile parse(std::string_view contents);
  // For reading settings: a file that is missing, unreadable or too large reads as empty.
  static IniFile load(fileio::FileSystem& files, std::string_view path);
  // For a save: the file as it is, or empty when it does not exist; nullopt, with the reason
  // in `status`, when it exists but cannot be read whole, so that a save never replaces a file
  // it has not read.
  static std::optional<IniFile> load_for_update(fileio::FileSystem& files, std::string_view path,
                                                fileio::ReadStatus& status);

  // Section and key names match without regard to ASCII letter case (Shift-JIS aware).
  std::optional<std::string> find(std::string_view section, std::string_view key) const;
  std::string read_string(std::string_view section, std::string_view key,
                          std::string_view default_value) const;
  std::int32_t read_integer(std::string_view section, std::string_view key,
                            std::int32_t default_value) const;
  // The key names of `section` in file order, each once, spelled as where it counts (first).
  std::vector<std::string> keys(std::string_view section) const;

  void write_string(std::string_view section, std::string_view key, std::string_view value);
  void delete_key(std::string_view section, std::string_view key);

  // The whole file; lines of ours end as the file's first line does (CR LF if it has none),
  // and a file without a final line end stays without. nullopt when the file cannot be
  // written back exactly: UTF-16 of an odd number of bytes, or a text of ours that is not
  // valid Shift-JIS in a UTF-16 file.
  std::optional<std::string> serialize() const;
  // Replaces the file atomically; false when it cannot be written (the old file stays whole).
  bool save(fileio::FileSystem& files, std::string_view path) const;

 private:
  struct Data;
  std::unique_ptr<Data> data_;
};

}  // namespace ini
