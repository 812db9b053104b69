#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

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

// Pieces inside the first page, across its end and beyond it, and several in the last page, in
// any order: each read gives exactly the file's bytes there, and a read past the end gives what
// there is.
TEST_F(SystemFileTest, EveryPieceReadsTheFilesBytes) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{3}, std::size_t{100},
                                 std::size_t{4096}, std::size_t{5000}, std::size_t{20000}}) {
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
          Piece{size > 128 ? size - 128 : 0, 128}, Piece{size > 32 ? size - 32 : 0, 32},
          Piece{size > 10 ? size - 10 : 0, 20}, Piece{size > 4096 ? size - 4096 : 0, 4096},
          Piece{30000, 4}}) {
      const std::string expected =
          piece.offset < size ? contents.substr(static_cast<std::size_t>(piece.offset), piece.size)
                              : std::string();
      EXPECT_EQ(read(*file, piece.offset, piece.size), expected)
          << "file of " << size << ", " << piece.size << " at " << piece.offset;
    }
  }
}

// A folder of its own per test, for the whole-file reads and the replacing of settings files.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      std::error_code ignored;
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(folder);
  }
  std::string at(const std::string& name) const { return (folder / name).string(); }
  static void put(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary)
        .write(contents.data(), static_cast<std::streamsize>(contents.size()));
  }
  static std::string get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      found.insert(entry.path().filename().string());
    }
    return found;
  }

  std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("tunlex-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
};

// Only absence reads as nothing; what is there but cannot be read whole says so.
TEST_F(SettingsFileTest, WholeFileReadTellsMissingFromUnreadable) {
  put(at("host.ini"), "[S]\r\nA=1\r\n");
  std::filesystem::create_directory(folder / "sub");
  struct Case {
    std::string path;
    std::uint64_t max_size;
    ReadStatus status;
    std::string contents;
  };
  const Case cases[] = {
      {at("host.ini"), 64, ReadStatus::Read, "[S]\r\nA=1\r\n"},
      {at("host.ini"), 10, ReadStatus::Read, "[S]\r\nA=1\r\n"},
      {at("host.ini"), 9, ReadStatus::TooLarge, ""},
      {at("missing.ini"), 64, ReadStatus::Missing, ""},
      {at("no-folder") + "/host.ini", 64, ReadStatus::Missing, ""},
      {at("sub"), 64, ReadStatus::Unreadable, ""},
  };
  for (const Case& c : cases) {
    const WholeFile read = system_file_system().read_whole_file(c.path, c.max_size);
    EXPECT_EQ(read.status, c.status) << c.path << " " << c.max_size;
    EXPECT_EQ(read.contents, c.contents) << c.path << " " << c.max_size;
  }
}

// A size beyond 32 bits is not cut to its low bits (a sparse file: no disk space taken).
TEST_F(SettingsFileTest, FileOfFourGigabytesIsTooLargeNotSmall) {
  put(at("huge.ini"), "");
  std::filesystem::resize_file(at("huge.ini"), (std::uintmax_t{1} << 32) + 94);
  EXPECT_EQ(system_file_system().read_whole_file(at("huge.ini"), 64u << 20).status,
            ReadStatus::TooLarge);
}

#ifdef _WIN32
TEST_F(SettingsFileTest, FileHeldWithoutSharingIsUnreadableNotMissing) {
  put(at("host.ini"), "[S]\r\nA=1\r\n");
  const HANDLE holder =
      CreateFileA(at("host.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  const WholeFile read = system_file_system().read_whole_file(at("host.ini"), 64);
  CloseHandle(holder);
  EXPECT_EQ(read.status, ReadStatus::Unreadable);
}

// A settings file named like a device would be the device, whose reads may wait for ever.
TEST_F(SettingsFileTest, DeviceNameIsUnreadableAndNeverReplaced) {
  EXPECT_EQ(system_file_system().read_whole_file(at("aux.ini"), 64).status, ReadStatus::Unreadable);
  EXPECT_FALSE(system_file_system().replace_file(at("nul.ini"), "new"));
}
#else
// A FIFO would block an ordinary open for ever.
TEST_F(SettingsFileTest, FifoIsUnreadableAndDoesNotBlock) {
  ASSERT_EQ(::mkfifo(at("fifo.ini").c_str(), 0600), 0);
  EXPECT_EQ(system_file_system().read_whole_file(at("fifo.ini"), 64).status,
            ReadStatus::Unreadable);
}
#endif

// The save writes a new file of its own and moves only that: a user's files beside the
// settings file, whatever their names, are never written, moved or deleted.
TEST_F(SettingsFileTest, ReplaceTouchesNoFileButItsOwn) {
  put(at("host.ini"), "old");
  put(at("host.ini.tmp~"), "the user's");
  put(at("host.ini.tmp"), "the user's too");
  ASSERT_TRUE(system_file_system().replace_file(at("host.ini"), "new"));
  EXPECT_EQ(get(at("host.ini")), "new");
  EXPECT_EQ(get(at("host.ini.tmp~")), "the user's");
  EXPECT_EQ(get(at("host.ini.tmp")), "the user's too");
  EXPECT_EQ(names(), (std::set<std::string>{"host.ini", "host.ini.tmp", "host.ini.tmp~"}));
  // A file that does not exist yet is created.
  ASSERT_TRUE(system_file_system().replace_file(at("new.ini"), "made"));
  EXPECT_EQ(get(at("new.ini")), "made");
}

TEST_F(SettingsFileTest, ReadOnlyFileIsRefusedAndKept) {
  put(at("host.ini"), "old");
  std::filesystem::permissions(at("host.ini"),
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  EXPECT_FALSE(system_file_system().replace_file(at("host.ini"), "new"));
  EXPECT_EQ(get(at("host.ini")), "old");
  EXPECT_EQ(names(), std::set<std::string>{"host.ini"});
  EXPECT_EQ(
      std::filesystem::status(at("host.ini")).permissions() & std::filesystem::perms::owner_write,
      std::filesystem::perms::none);
}

TEST_F(SettingsFileTest, ReplacedFileKeepsItsAttributes) {
  put(at("host.ini"), "old");
#ifdef _WIN32
  const std::wstring wide = std::filesystem::path(at("host.ini")).wstring();
  ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  ASSERT_TRUE(system_file_system().replace_file(at("host.ini"), "new"));
  EXPECT_EQ(GetFileAttributesW(wide.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE),
            DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE});
#else
  ASSERT_EQ(::chmod(at("host.ini").c_str(), 0640), 0);
  ASSERT_TRUE(system_file_system().replace_file(at("host.ini"), "new"));
  struct stat st {};
  ASSERT_EQ(::stat(at("host.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
#endif
  EXPECT_EQ(get(at("host.ini")), "new");
}

// A settings file reached through a symbolic link is replaced where it lies; the link stays.
TEST_F(SettingsFileTest, LinkedFileIsReplacedAtItsTarget) {
  std::filesystem::create_directory(folder / "real");
  put(at("real/host.ini"), "old");
#ifdef _WIN32
  // Wine reports success and makes no link.
  const std::wstring link = (folder / "link.ini").wstring();
  if (!CreateSymbolicLinkW(link.c_str(), L"real\\host.ini", 0) ||
      GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "no symbolic links can be made here";
  }
  const auto is_link = [&] {
    return (GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  };
#else
  std::filesystem::create_symlink("real/host.ini", folder / "link.ini");
  const auto is_link = [&] { return std::filesystem::is_symlink(folder / "link.ini"); };
#endif
  ASSERT_TRUE(system_file_system().replace_file(at("link.ini"), "new"));
  EXPECT_TRUE(is_link());
  EXPECT_EQ(get(at("real/host.ini")), "new");
  EXPECT_EQ(names(), (std::set<std::string>{"link.ini", "real"}));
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
