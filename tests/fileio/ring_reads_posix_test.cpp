// The read-ahead through io_uring hands over the files the plain open would give.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fileio/ring_reads_posix.h"
#include "support/few_descriptors.h"

namespace fileio {
namespace {

namespace fs = std::filesystem;

std::string numbered_bytes(std::size_t size) {
  std::string bytes;
  for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

// Good files of many sizes among paths that cannot be read, one named twice.
class RingReadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tunlex-ring-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    for (const std::size_t size : {0, 1, 4097, 8192, 8193, 20000, 300000}) {
      const std::string path = (root_ / ("f" + std::to_string(size))).string();
      std::ofstream(path, std::ios::binary) << numbered_bytes(size);
      paths.push_back(path);
    }
    const std::string fifo = (root_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(root_ / "folder");
    paths.insert(paths.begin() + 2, fifo);
    paths.insert(paths.begin() + 4, (root_ / "folder").string());
    paths.insert(paths.begin() + 5, (root_ / "missing").string());
    paths.push_back(paths[3]);
  }
  void TearDown() override { fs::remove_all(root_); }

  // What `file` gives at the places the readers look, against the plain open's file.
  static void expect_same(RandomAccessFile* file, const std::string& path) {
    const auto plain = system_file_system().open_exclusive_read(path);
    ASSERT_EQ(file != nullptr, plain != nullptr) << path;
    if (!file) return;
    ASSERT_EQ(file->size(), plain->size()) << path;
    const std::uint64_t size = *plain->size();
    const struct {
      std::uint64_t offset;
      std::size_t size;
    } pieces[] = {{0, 10},
                  {10, 16384},
                  {size > 128 ? size - 128 : 0, 128},
                  {size / 2, 3000},
                  {0, static_cast<std::size_t>(size)}};
    for (const auto piece : pieces) {
      std::string got(piece.size, '\0');
      std::string expected(piece.size, '\0');
      got.resize(file->read_at(piece.offset, got.data(), piece.size));
      expected.resize(plain->read_at(piece.offset, expected.data(), piece.size));
      EXPECT_EQ(got, expected) << path << ": " << piece.size << " at " << piece.offset;
    }
  }

  fs::path root_;
  std::vector<std::string> paths;
};

TEST_F(RingReadsTest, HandsOverEachFileAsThePlainOpenGivesIt) {
  for (const unsigned depth : {1u, 3u, 64u}) {
    const auto ahead = read_ahead_through_ring(paths, depth, false);
    if (!ahead) GTEST_SKIP() << "io_uring cannot be set up here";
    for (const std::string& path : paths) {
      SCOPED_TRACE("depth " + std::to_string(depth));
      expect_same(ahead->open_exclusive_read(path).get(), path);
    }
  }
}

TEST_F(RingReadsTest, ReadersOnThreadsEachTakeTheirFile) {
  const auto ahead = read_ahead_through_ring(paths, 2, false);
  if (!ahead) GTEST_SKIP() << "io_uring cannot be set up here";
  std::atomic<std::size_t> next = 0;
  std::vector<std::jthread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      for (std::size_t i = next++; i < paths.size(); i = next++) {
        expect_same(ahead->open_exclusive_read(paths[i]).get(), paths[i]);
      }
    });
  }
}

// With every file in flight from the start, each one's plan is asked of its first run's bytes;
// what it names, however wide, leaves the file as the plain open gives it.
TEST_F(RingReadsTest, AsksThePlanOfEachFilesFirstRun) {
  std::mutex mutex;
  std::multiset<std::string> heads;
  const auto plan = [&](std::string_view head) {
    const std::lock_guard lock(mutex);
    heads.emplace(head);
    return std::vector<ByteSpan>{{0, 1 << 20}, {100, 200}, {~0ull - 5, ~0ull}};
  };
  {
    const auto ahead = read_ahead_through_ring(paths, 64, false, plan);
    if (!ahead) GTEST_SKIP() << "io_uring cannot be set up here";
    for (const std::string& path : paths) expect_same(ahead->open_exclusive_read(path).get(), path);
  }
  const std::string run = numbered_bytes(4096);
  const std::multiset<std::string> expected = {numbered_bytes(1), run, run, run, run, run, run};
  EXPECT_TRUE(heads == expected) << heads.size();
}

// Files just written are in memory: asked to, the ring gives way to readers on threads.
TEST_F(RingReadsTest, DeclinesFilesAlreadyInMemoryWhenAsked) {
  if (!read_ahead_through_ring(paths, 4, false)) GTEST_SKIP() << "io_uring cannot be set up here";
  EXPECT_EQ(read_ahead_through_ring(paths, 4, true), nullptr);
}

// A path asked before its turn, twice, or never listed is still the file it names.
TEST_F(RingReadsTest, APathOutOfTurnOrNotListedIsStillItsFile) {
  const auto ahead = read_ahead_through_ring(paths, 2, false);
  if (!ahead) GTEST_SKIP() << "io_uring cannot be set up here";
  const std::string unlisted = (root_ / "unlisted").string();
  std::ofstream(unlisted, std::ios::binary) << numbered_bytes(5000);
  for (const std::string& path : {paths.back(), paths[0], paths[0], unlisted, paths[1]}) {
    expect_same(ahead->open_exclusive_read(path).get(), path);
  }
}

// Room for the ring and two files: the other six opens are refused at first. Each is opened
// when it is handed over, once the reader has closed the file before it.
TEST_F(RingReadsTest, AFileRefusedForWantOfDescriptorsIsOpenedAtItsTurn) {
  if (!read_ahead_through_ring(paths, 1, false)) GTEST_SKIP() << "io_uring cannot be set up here";
  std::vector<std::string> names;
  for (int i = 0; i < 8; ++i) {
    names.push_back((root_ / ("n" + std::to_string(i))).string());
    std::ofstream(names.back(), std::ios::binary) << numbered_bytes(5000 + 100 * i);
  }
  std::vector<std::string> read;
  {
    const fixtures::FewDescriptors few(kRingOwnDescriptors + 2);
    const auto ahead = read_ahead_through_ring(names, 8, false);
    ASSERT_NE(ahead, nullptr);
    for (const std::string& name : names) {
      const auto file = ahead->open_exclusive_read(name);
      read.emplace_back(file ? 6000 : 0, '\0');
      if (file) read.back().resize(file->read_at(0, read.back().data(), read.back().size()));
    }
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_TRUE(read[i] == numbered_bytes(5000 + 100 * i)) << names[i] << ": " << read[i].size();
  }
}

}  // namespace
}  // namespace fileio

#endif  // _WIN32
