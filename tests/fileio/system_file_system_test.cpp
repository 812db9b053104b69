#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fileio/file_system.h"

#ifndef _WIN32
#include <stdlib.h>
#endif

namespace fileio {
namespace {

// A file on disk with bytes that differ from one offset to the next.
class SystemFileTest : public ::testing::Test {
 protected:
  void write(std::size_t size) {
    contents.clear();
    for (std::size_t i = 0; i < size; ++i) contents += static_cast<char>((i * 7 + i / 251) & 0xFF);
    std::ofstream(path, std::ios::binary)
        .write(contents.data(), static_cast<std::streamsize>(contents.size()));
  }
  std::string read(RandomAccessFile& file, std::uint64_t offset, std::size_t size) {
    std::string buffer(size, '\0');
    buffer.resize(file.read_at(offset, buffer.data(), size));
    return buffer;
  }
  void TearDown() override { std::filesystem::remove(path); }

  std::string path = (std::filesystem::temp_directory_path() /
                      ("tunlex-file-" +
                       std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".bin"))
                         .string();
  std::string contents;
};

// Pieces inside the first page, across its end and beyond it, in any order: each read gives
// exactly the file's bytes there, and a read past the end gives what there is.
TEST_F(SystemFileTest, EveryPieceReadsTheFilesBytes) {
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{3}, std::size_t{100}, std::size_t{4096}, std::size_t{20000}}) {
    write(size);
    const auto file = system_file_system().open_exclusive_read(path);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->size(), std::optional<std::uint64_t>(size));
    struct Piece {
      std::uint64_t offset;
      std::size_t size;
    };
    for (const Piece piece :
         {Piece{0, 3}, Piece{3, 7}, Piece{0, 50}, Piece{4000, 96}, Piece{4000, 200},
          Piece{4096, 10}, Piece{10, 16384}, Piece{19900, 500},
          Piece{size > 128 ? size - 128 : 0, 128}, Piece{30000, 4}}) {
      const std::string expected =
          piece.offset < size ? contents.substr(static_cast<std::size_t>(piece.offset), piece.size)
                              : std::string();
      EXPECT_EQ(read(*file, piece.offset, piece.size), expected)
          << "file of " << size << ", " << piece.size << " at " << piece.offset;
    }
  }
}

#ifndef _WIN32

// A folder of its own inside a scratch folder, so a name can point outside it.
class PosixNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tunlex-names-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    folder = root / "in";
    std::filesystem::create_directory(folder);
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  static void put(const std::filesystem::path& path, const std::string& contents) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
  }

  std::filesystem::path root;
  std::filesystem::path folder;
};

// A "\" is a byte of a name like any other: the file opened is the one listed, not the one the
// backslash would spell as a separator.
TEST_F(PosixNamesTest, BackslashIsPartOfTheName) {
  const struct {
    const char* what;
    std::string name;
    std::string other;  // what the name would reach with "\" as a separator
  } cases[] = {
      {"a name that would climb out of the folder", "..\\secret.mp3", "../secret.mp3"},
      {"表 (0x95 0x5C)", "\x95\x5C.mp3", "\x95/.mp3"},
      {"a backslash inside a name", "a\\b.mp3", "a/b.mp3"},
  };
  for (const auto& c : cases) {
    put(folder / c.other, "other file");
    put(folder / c.name, "own file");
    const auto file = system_file_system().open_exclusive_read((folder / c.name).string());
    ASSERT_NE(file, nullptr) << c.what;
    std::string bytes(8, '\0');
    bytes.resize(file->read_at(0, bytes.data(), bytes.size()));
    EXPECT_EQ(bytes, "own file") << c.what;
  }
}

#endif  // _WIN32

}  // namespace
}  // namespace fileio
