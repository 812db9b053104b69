#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "fileio/file_system.h"

namespace fileio {

// The readers ask for many small pieces near a few places of a file: its first bytes, the audio
// after a tag, its end. A small piece that no earlier read holds fetches a page's worth of the
// file from there (near the end, the file's last page's worth) with one call; a few such runs
// are kept, so the pieces that follow cost no call. Large pieces are read as they are.
class PagedFile final : public RandomAccessFile {
 public:
  static constexpr std::size_t kRunSize = 4096;
  static constexpr int kRunCount = 3;

  explicit PagedFile(std::unique_ptr<RandomAccessFile> file);

  // Where the run that a piece at `offset` fetches begins, in a file of `size` bytes (not 0);
  // it holds up to kRunSize bytes from there, up to the end.
  static std::uint64_t run_begin(std::uint64_t offset, std::uint64_t size);
  // Takes a run read elsewhere: `length` bytes (up to kRunSize) of the file from `begin`, so
  // the pieces it holds cost no call. The least recently used run makes room.
  void seed(std::uint64_t begin, const char* bytes, std::size_t length);

  std::size_t read_at(std::uint64_t offset, void* buffer, std::size_t size) override;
  std::optional<std::uint64_t> size() override { return size_; }

 private:
  struct Run {
    std::uint64_t begin = 0;
    std::size_t length = 0;
    std::uint64_t last_use = 0;  // 0: never filled
    std::unique_ptr<char[]> bytes;
  };

  bool holds(const Run& run, std::uint64_t offset, std::size_t size) const;
  Run& least_used_run();  // with its buffer
  Run& fill_run_around(std::uint64_t offset);

  std::unique_ptr<RandomAccessFile> file_;
  std::optional<std::uint64_t> size_;
  Run runs_[kRunCount];
  std::uint64_t uses_ = 0;
};

}  // namespace fileio
