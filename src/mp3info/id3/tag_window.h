#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fileio/file_system.h"
#include "mp3info/id3/id3v2_unsync.h"

namespace mp3info {

// A tag body is read through a window of this many bytes, whatever size the tag claims.
constexpr std::size_t kId3v2WindowSize = 16 * 1024;

// The bytes of an ID3v2 tag body that exist, seen through a bounded window that is read again
// wherever a scan moves outside it. Positions are relative to the body start, 10 bytes into
// the file.
class TagBodyWindow {
 public:
  TagBodyWindow(fileio::RandomAccessFile& file, std::uint64_t data_end, std::size_t window_size);

  // Where the body's bytes end: the claimed size or the end of the file, whichever is first.
  std::uint64_t data_end() const { return data_end_; }

  // Up to `count` bytes at `position`; fewer where the data ends.
  std::string_view bytes(std::uint64_t position, std::size_t count);

  // The bytes from `position` to the end of the window, read anew only when `position` lies
  // outside it: a search ahead costs no read of bytes already held.
  std::string_view rest_from(std::uint64_t position);

  std::size_t size() const { return size_; }

 private:
  fileio::RandomAccessFile& file_;
  std::uint64_t data_end_;
  std::size_t size_;
  std::unique_ptr<char[]> buffer_;
  std::uint64_t window_start_ = 0;
  std::size_t window_length_ = 0;
};

// Reads a tag body front to back through its window, undoing the whole-tag unsynchronisation of
// versions 2.2 and 2.3 when the tag has it. Positions that frames count are those of the
// restored bytes, so such a tag can only be walked, not jumped through.
class TagBodyCursor {
 public:
  TagBodyCursor(TagBodyWindow& body, bool unsynchronised)
      : body_(&body), unsynchronised_(unsynchronised) {}

  // The position in the stored bytes.
  std::uint64_t position() const { return position_; }
  bool at_end() const { return position_ >= body_->data_end(); }

  // Up to `count` bytes; fewer where the data ends.
  std::string read(std::size_t count);

  // Whether all `count` bytes were there to pass over.
  bool skip(std::uint64_t count);

 private:
  // Restored bytes taken, at most `count`.
  std::uint64_t walk(std::uint64_t count, std::string* out);

  TagBodyWindow* body_;
  bool unsynchronised_;
  std::uint64_t position_ = 0;
  UnsyncDecoder decoder_;
};

}  // namespace mp3info
