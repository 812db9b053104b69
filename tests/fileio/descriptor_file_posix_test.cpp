// A file the plain open reads: its bytes whether in memory or not, and the read-ahead advice
// given only once the disk is met.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fileio/descriptor_file_posix.h"

namespace fileio {
namespace {

class DescriptorFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (std::size_t i = 0; i < kSize; ++i) contents += static_cast<char>((i * 7 + i / 251) & 0xFF);
    std::ofstream(path, std::ios::binary)
        .write(contents.data(), static_cast<std::streamsize>(contents.size()));
  }
  void TearDown() override { std::filesystem::remove(path); }

  // Whether any of the file's pages is in memory.
  bool any_page_in_memory() const {
    const int fd = ::open(path.c_str(), O_RDONLY);
    void* map = ::mmap(nullptr, kSize, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return true;
    std::vector<unsigned char> pages((kSize + 4095) / 4096);
    const bool known = ::mincore(map, kSize, pages.data()) == 0;
    ::munmap(map, kSize);
    if (!known) return true;
    for (const unsigned char page : pages) {
      if (page & 1) return true;
    }
    return false;
  }
  // Drops the file's pages from memory, where the system lets it.
  bool evict() const {
    const int fd = ::open(path.c_str(), O_RDONLY);
    ::fsync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
    return !any_page_in_memory();
  }
  // The pieces the readers ask for: the head, a window past the first run, the end, and a
  // window that the end cuts short.
  void expect_every_piece(std::atomic<bool>& disk_seen) const {
    const auto file = adopt_descriptor(::open(path.c_str(), O_RDONLY), &disk_seen);
    ASSERT_NE(file, nullptr);
    struct Piece {
      std::uint64_t offset;
      std::size_t size;
    };
    for (const Piece piece :
         {Piece{0, 3}, Piece{10, 16384}, Piece{kSize - 128, 128}, Piece{kSize - 10, 100},
          Piece{40000, 5000}, Piece{kSize - 6000, 8000}}) {
      std::string bytes(piece.size, '\0');
      bytes.resize(file->read_at(piece.offset, bytes.data(), piece.size));
      EXPECT_EQ(bytes, contents.substr(piece.offset, piece.size))
          << piece.size << " at " << piece.offset;
    }
  }

  static constexpr std::size_t kSize = 50000;
  std::string path = (std::filesystem::temp_directory_path() /
                      ("tunlex-descriptor-" +
                       std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".bin"))
                         .string();
  std::string contents;
};

// A file in memory is read without the disk being taken as met, even where a read stops at the
// file's end; one out of memory gives the same bytes and marks the disk as met.
TEST_F(DescriptorFileTest, ReadsTheSameBytesInMemoryOrNotAndMarksTheDiskOnlyWhenMet) {
  std::atomic<bool> disk_seen = false;
  expect_every_piece(disk_seen);
  EXPECT_FALSE(disk_seen);

  if (!evict()) GTEST_SKIP() << "the file's pages cannot be dropped from memory here";
  expect_every_piece(disk_seen);
  EXPECT_TRUE(disk_seen);
  // Once met, files are advised as they are opened; their bytes are the same.
  ASSERT_TRUE(evict());
  expect_every_piece(disk_seen);
}

}  // namespace
}  // namespace fileio
#endif
