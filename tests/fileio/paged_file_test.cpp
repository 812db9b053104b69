#include "fileio/paged_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/bytes_file.h"

namespace fileio {
namespace {

std::string numbered_bytes(std::size_t size) {
  std::string bytes;
  for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

struct Piece {
  std::uint64_t offset;
  std::size_t size;
};

std::string read(RandomAccessFile& file, Piece piece) {
  std::string buffer(piece.size, '\0');
  buffer.resize(file.read_at(piece.offset, buffer.data(), piece.size));
  return buffer;
}

// Any piece in any order gives what the file itself gives there, whether its size is told
// truly or its reads end before the size it claims (a failing disk).
TEST(PagedFileTest, EveryPieceGivesTheFilesBytes) {
  std::mt19937 random(12345);
  for (const std::size_t size : {1, 100, 4095, 4096, 4097, 8192, 8193, 12289, 100000}) {
    for (const std::uint64_t claimed : {std::uint64_t{size}, std::uint64_t{size} + 5000}) {
      const std::string contents = numbered_bytes(size);
      auto inner = std::make_unique<fixtures::BytesFile>(contents, claimed);
      fixtures::BytesFile& plain = *inner;
      PagedFile paged(std::move(inner));
      std::uniform_int_distribution<std::uint64_t> offset(0, claimed + 100);
      std::uniform_int_distribution<std::size_t> length(0, 12000);
      for (int i = 0; i < 2000; ++i) {
        const Piece piece{offset(random), i % 4 == 0 ? length(random) : length(random) % 200};
        const std::string expected = read(plain, piece);
        ASSERT_EQ(read(paged, piece), expected) << "file of " << size << " (claimed " << claimed
                                                << "), " << piece.size << " at " << piece.offset;
      }
    }
  }
}

// What the readers ask of a file, and how many reads of the file it costs.
TEST(PagedFileTest, EachPlaceCostsOneRead) {
  struct Case {
    const char* name;
    std::size_t file_size;
    std::vector<Piece> pieces;
    int reads;
  };
  const Case cases[] = {
      {"a small tag, the frame after it, ID3v1 and APEv2 at the end",
       50000,
       {{0, 3},
        {0, 10},
        {10, 1000},
        {1010, 2885},
        {49872, 3},
        {49968, 32},
        {49840, 32},
        {49872, 128}},
       2},
      {"the end's pieces reach back across a page boundary",
       8400,
       {{8272, 128}, {8240, 32}, {8100, 15}},
       1},
      {"a file of one page is one read", 3000, {{0, 10}, {10, 500}, {2872, 128}, {1000, 2000}}, 1},
      {"a large piece is read as it is, the small ones after it in one run",
       400000,
       {{0, 10}, {10, 16384}, {300000, 4}, {300000, 2885}, {300010, 10}, {399872, 128}},
       4},
      {"a piece the runs hold is served whatever its size", 50000, {{0, 10}, {10, 4000}}, 1},
      {"a run starts at its piece: a frame's header, then the frame and the next header",
       50000,
       {{0, 10}, {3000, 4}, {3000, 2885}, {3010, 10}},
       2},
      {"a fourth place takes the run used longest ago",
       100000,
       {{0, 10}, {30000, 10}, {60000, 10}, {90000, 10}, {30000, 10}, {0, 10}},
       5},
      {"nothing past the end is read", 5000, {{5000, 10}, {9000, 3}}, 0},
  };
  for (const Case& c : cases) {
    auto inner = std::make_unique<fixtures::BytesFile>(numbered_bytes(c.file_size));
    const fixtures::BytesFile& plain = *inner;
    PagedFile paged(std::move(inner));
    for (const Piece piece : c.pieces) read(paged, piece);
    EXPECT_EQ(plain.reads, c.reads) << c.name;
  }
}

// The runs a read-ahead fetched before the file was handed over: its first run and its last,
// read at the places the file itself would read them, some cut short as a shrinking file cuts
// them. Every piece still gives the file's bytes, and the pieces they hold cost no read.
TEST(PagedFileTest, SeededRunsGiveTheFilesBytes) {
  std::mt19937 random(54321);
  for (const std::size_t size : {1, 4096, 4097, 8192, 8193, 12289, 100000}) {
    for (const std::size_t cut : {std::size_t{0}, std::size_t{100}}) {
      const std::string contents = numbered_bytes(size);
      auto inner = std::make_unique<fixtures::BytesFile>(contents);
      fixtures::BytesFile& plain = *inner;
      PagedFile paged(std::move(inner));
      std::vector<std::size_t> begins = {static_cast<std::size_t>(PagedFile::run_begin(0, size))};
      if (const auto tail = static_cast<std::size_t>(PagedFile::run_begin(size - 1, size));
          tail != begins[0]) {
        begins.push_back(tail);
      }
      for (const std::size_t begin : begins) {
        const std::size_t whole = std::min<std::size_t>(PagedFile::kRunSize, size - begin);
        paged.seed(begin, contents.data() + begin, whole > cut ? whole - cut : 0);
      }
      if (cut == 0) {
        EXPECT_EQ(read(paged, {0, std::min<std::size_t>(size, 10)}), contents.substr(0, 10));
        EXPECT_EQ(read(paged, {size - 1, 1}), contents.substr(size - 1));
        EXPECT_EQ(plain.reads, 0) << "file of " << size;
      }
      std::uniform_int_distribution<std::size_t> offset(0, size + 100);
      std::uniform_int_distribution<std::size_t> length(0, 9000);
      for (int i = 0; i < 1000; ++i) {
        const std::size_t at = offset(random);
        const Piece piece{at, i % 4 == 0 ? length(random) : length(random) % 200};
        const std::string expected = at < size ? contents.substr(at, piece.size) : "";
        ASSERT_EQ(read(paged, piece), expected) << "file of " << size << " cut by " << cut << ", "
                                                << piece.size << " at " << piece.offset;
      }
    }
  }
}

// Without a size the runs cannot be placed: every piece goes to the file.
TEST(PagedFileTest, FileOfUnknownSizeIsReadPieceByPiece) {
  const std::string contents = numbered_bytes(10000);
  auto inner = std::make_unique<fixtures::BytesFile>(contents, std::nullopt);
  const fixtures::BytesFile& plain = *inner;
  PagedFile paged(std::move(inner));
  EXPECT_EQ(read(paged, {0, 10}), contents.substr(0, 10));
  EXPECT_EQ(read(paged, {5, 10}), contents.substr(5, 10));
  EXPECT_EQ(plain.reads, 2);
  EXPECT_EQ(paged.size(), std::nullopt);
}

}  // namespace
}  // namespace fileio
