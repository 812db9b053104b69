/*
 * Tests warm_reads, which turns planned byte spans into reads: each span is cut to start at the
 * head length and end at the file size, dropped if nothing is left, put in file order, joined with
 * spans it overlaps or touches, and capped at kWarmSize bytes from its start.
 */
#include "fileio/warm_plan.h"

#include <gtest/gtest.h>

namespace fileio {
namespace {

TEST(WarmReads, CutsJoinsAndCapsThePlannedSpans) {
  // With this head, the planned span {10, 16394} becomes the read {4096, 16394}.
  constexpr std::uint64_t kHead = 4096;
  constexpr std::uint64_t kSize = 1'000'000;
  struct Case {
    const char* what;
    std::vector<ByteSpan> spans;
    std::uint64_t size;
    // In the last case, three separate spans give only the two lowest reads.
    std::vector<ByteSpan> reads;
  } const cases[] = {
      {"nothing planned", {}, kSize, {}},
      {"within the head run", {{10, 4000}}, kSize, {}},
      {"cut at the head run", {{10, 16394}}, kSize, {{kHead, 16394}}},
      {"cut at the end of the file", {{60000, 70000}}, 65000, {{60000, 65000}}},
      {"past the end", {{70000, 80000}}, 65000, {}},
      {"apart, in file order",
       {{61450, 69642}, {10, 16394}},
       kSize,
       {{kHead, 16394}, {61450, 69642}}},
      {"overlapping: one read", {{10, 12010}, {7914, 16106}}, kSize, {{kHead, 16106}}},
      {"touching: one read", {{5000, 6000}, {6000, 7000}}, kSize, {{5000, 7000}}},
      {"one inside another", {{5000, 9000}, {6000, 7000}}, kSize, {{5000, 9000}}},
      {"longer than a read", {{61460, 200000}}, kSize, {{61460, 61460 + kWarmSize}}},
      {"joined, then capped", {{10, 16394}, {12000, 30000}}, kSize, {{kHead, kHead + kWarmSize}}},
      {"three apart: the first two",
       {{90000, 91000}, {50000, 51000}, {10000, 11000}},
       kSize,
       {{10000, 11000}, {50000, 51000}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(warm_reads(c.spans, kHead, c.size), c.reads) << c.what;
  }
}

}  // namespace
}  // namespace fileio
