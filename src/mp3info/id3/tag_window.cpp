/*
 * Serves a tag body through one reusable buffer, rereading from the requested position whenever a
 * request leaves the bytes it holds.
 */
#include "mp3info/id3/tag_window.h"

#include <algorithm>

#include "mp3info/id3/id3v2_header.h"

namespace mp3info {

// The window is at least 16 bytes, unless the body itself is smaller; a zero data end gives an
// empty buffer.
TagBodyWindow::TagBodyWindow(fileio::RandomAccessFile& file, std::uint64_t data_end,
                             std::size_t window_size)
    : file_(file),
      data_end_(data_end),
      // No larger than the body, and left uninitialised: a small tag costs a small buffer.
      size_(static_cast<std::size_t>(
          std::min<std::uint64_t>(std::max<std::size_t>(window_size, 16), data_end))),
      buffer_(std::make_unique_for_overwrite<char[]>(size_)) {}

std::string_view TagBodyWindow::bytes(std::uint64_t position, std::size_t count) {
  if (position >= data_end_) return {};
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, data_end_ - position));
  // A reload starts the window at `position`: with size 16384 and data end 100000, bytes(20000,
  // 10) reloads body bytes 20000 to 36383.
  if (position < window_start_ || position + count > window_start_ + window_length_) {
    window_start_ = position;
    const auto wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(size_, data_end_ - position));
    window_length_ = file_.read_at(kId3v2HeaderSize + position, buffer_.get(), wanted);
    // A read that comes short ends the data there.
    if (window_length_ < wanted) data_end_ = position + window_length_;
    // A request larger than the window gets only what the window holds.
    count = std::min(count, window_length_);
  }
  return {buffer_.get() + (position - window_start_), count};
}

std::string_view TagBodyWindow::rest_from(std::uint64_t position) {
  if (position >= window_start_ && position < window_start_ + window_length_) {
    return {buffer_.get() + (position - window_start_),
            static_cast<std::size_t>(window_start_ + window_length_ - position)};
  }
  return bytes(position, size_);
}

}  // namespace mp3info
