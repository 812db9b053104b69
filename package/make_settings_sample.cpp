// Writes the sample settings file of the release package: HEADER as it is (comments for the
// user, and in SECTION the keys the sample recommends, each with its comment), then every
// other key of SECTION at the value loading gives when the file has none, written by the
// store the setup dialog saves with.
//   make_settings_sample HEADER SECTION OUTPUT

#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "ini/ini_file.h"
#include "settings/load_settings.h"
#include "settings/mp3_settings.h"
#include "settings/store_settings.h"

namespace {

std::string read_bytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const char* path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error(std::string("cannot write ") + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: make_settings_sample HEADER SECTION OUTPUT\n";
    return 2;
  }
  try {
    // Keys the store adds go after the header's last key of the section; their lines end as
    // the header's first line does.
    ini::IniFile file = ini::IniFile::parse(read_bytes(argv[1]));
    settings::TMp3Settings sample;
    sample.IniSection = argv[2];
    settings::LoadSettingsFrom(file, sample);
    settings::StoreSettingsTo(sample, file);
    const auto bytes = file.serialize();
    if (!bytes) throw std::runtime_error("the settings cannot be written back exactly");
    write_bytes(argv[3], *bytes);
  } catch (const std::exception& e) {
    std::cerr << "make_settings_sample: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
