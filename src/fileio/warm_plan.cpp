/*
 * Turns a plan's spans into at most kMaxWarmReads reads. Each span is clamped to the bytes after
 * head_end and before size, and empty ones are dropped. The rest are sorted by start and merged
 * where they touch or overlap, then each is capped at kWarmSize.
 */
#include "fileio/warm_plan.h"

#include <algorithm>

namespace fileio {

std::vector<ByteSpan> warm_reads(std::vector<ByteSpan> spans, std::uint64_t head_end,
                                 std::uint64_t size) {
  std::vector<ByteSpan> reads;
  for (ByteSpan& span : spans) {
    span = {std::max(span.begin, head_end), std::min(span.end, size)};
  }
  std::erase_if(spans, [](const ByteSpan& span) { return span.begin >= span.end; });
  std::sort(spans.begin(), spans.end(),
            [](const ByteSpan& a, const ByteSpan& b) { return a.begin < b.begin; });
  for (const ByteSpan& span : spans) {
    if (!reads.empty() && span.begin <= reads.back().end) {
      reads.back().end = std::max(reads.back().end, span.end);
    } else {
      reads.push_back(span);
    }
  }
  // Example: head_end 4096, size 50000, spans [100, 500) and [4000, 9000) and [8000, 30000). The
  // first is emptied, the others merge to [4096, 30000), and the cap cuts that to [4096, 24576).
  if (reads.size() > kMaxWarmReads) reads.resize(kMaxWarmReads);
  for (ByteSpan& read : reads) read.end = std::min(read.end, read.begin + kWarmSize);
  return reads;
}

}  // namespace fileio
