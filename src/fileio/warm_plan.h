#pragma once

// What a file's readers will read beyond its first run, so that a read-ahead can ask the disk
// for it with the other files' reads instead of leaving it to a reader that waits.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace fileio {

// Bytes [begin, end) of a file.
struct ByteSpan {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  bool operator==(const ByteSpan&) const = default;
};

// Given the bytes of a file's first run (from its start; fewer for a short file or a short
// read), the spans its readers will read, in any order. They may overlap, reach into that run
// or past the file's end. Called on the read-ahead's thread.
using WarmPlan = std::function<std::vector<ByteSpan>(std::string_view head)>;

// What one warming read takes at most: the size of the buffer they all land in.
constexpr std::size_t kWarmSize = 20 * 1024;
// Warming reads a file at most.
constexpr std::size_t kMaxWarmReads = 2;

// The reads that bring `spans` into memory in a file of `size` bytes whose first `head_end`
// bytes are read already: the spans cut to what lies between, joined where they meet, the
// first kMaxWarmReads of them in file order, each at most kWarmSize from its start.
std::vector<ByteSpan> warm_reads(std::vector<ByteSpan> spans, std::uint64_t head_end,
                                 std::uint64_t size);

}  // namespace fileio
