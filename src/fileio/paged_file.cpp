#include "fileio/paged_file.h"

#include <algorithm>
#include <cstring>

namespace fileio {

PagedFile::PagedFile(std::unique_ptr<RandomAccessFile> file)
    : file_(std::move(file)), size_(file_->size()) {}

bool PagedFile::holds(const Run& run, std::uint64_t offset, std::size_t size) const {
  if (run.last_use == 0 || offset < run.begin) return false;
  const std::uint64_t end = run.begin + run.length;
  // A run that reaches the end of the file holds every piece that starts in it.
  if (end == size_) return offset <= end;
  return offset <= end && size <= end - offset;
}

std::uint64_t PagedFile::run_begin(std::uint64_t offset, std::uint64_t size) {
  // From the piece on; near the end, the file's last kRunSize bytes, so the pieces read
  // backwards from the end (ID3v1, APEv2, Lyrics3) fall in the same run.
  return size > kRunSize ? std::min(offset, size - kRunSize) : 0;
}

PagedFile::Run& PagedFile::least_used_run() {
  Run& run = *std::min_element(std::begin(runs_), std::end(runs_),
                               [](const Run& a, const Run& b) { return a.last_use < b.last_use; });
  if (!run.bytes) run.bytes = std::make_unique_for_overwrite<char[]>(kRunSize);
  return run;
}

void PagedFile::seed(std::uint64_t begin, const char* bytes, std::size_t length) {
  Run& run = least_used_run();
  run.begin = begin;
  run.length = std::min(length, kRunSize);
  std::memcpy(run.bytes.get(), bytes, run.length);
  run.last_use = ++uses_;
}

PagedFile::Run& PagedFile::fill_run_around(std::uint64_t offset) {
  Run& run = least_used_run();
  const std::uint64_t begin = run_begin(offset, *size_);
  const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kRunSize, *size_ - begin));
  run.begin = begin;
  run.length = file_->read_at(begin, run.bytes.get(), wanted);
  return run;
}

std::size_t PagedFile::read_at(std::uint64_t offset, void* buffer, std::size_t size) {
  if (!size_) return file_->read_at(offset, buffer, size);
  if (size == 0 || offset >= *size_) return 0;
  Run* run = nullptr;
  for (Run& candidate : runs_) {
    if (holds(candidate, offset, size)) run = &candidate;
  }
  if (!run) {
    if (size > kRunSize) return file_->read_at(offset, buffer, size);
    run = &fill_run_around(offset);
  }
  run->last_use = ++uses_;
  // A run whose read came short holds less than it should: what it holds is the answer.
  if (offset > run->begin + run->length) return 0;
  const auto at = static_cast<std::size_t>(offset - run->begin);
  const std::size_t n = std::min(size, run->length - at);
  std::memcpy(buffer, run->bytes.get() + at, n);
  return n;
}

}  // namespace fileio
