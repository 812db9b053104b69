/*
 * Serves reads of a random-access file through one reusable buffer of kXiphWindowSize bytes.
 * bytes() returns a view into that buffer and refills it at the asked offset when the range is not
 * already held, while append() and read_direct() hand longer runs straight to the caller. Every
 * read is clipped at the file size. A view stays valid only until the next refill.
 */
#include "mp3info/xiph/file_window.h"

#include <algorithm>
#include <limits>

namespace mp3info {

FileWindow::FileWindow(fileio::RandomAccessFile& file)
    : file_(file), buffer_(std::make_unique_for_overwrite<char[]>(kXiphWindowSize)) {
  const auto size = file.size();
  size_known_ = size.has_value();
  // Far below where offset arithmetic could wrap.
  file_size_ = size.value_or(std::numeric_limits<std::int64_t>::max());
}

std::string_view FileWindow::bytes(std::uint64_t offset, std::size_t count,
                                   std::size_t read_ahead) {
  if (offset >= file_size_) return {};
  count = static_cast<std::size_t>(
      std::min<std::uint64_t>({count, kXiphWindowSize, file_size_ - offset}));
  // The window is refilled only when the asked range is not wholly inside it. For example, with
  // 100..4196 held, 8 bytes at 4190 read anew from 4190.
  if (offset < window_start_ || offset + count > window_start_ + window_length_) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(
        std::clamp(read_ahead, count, kXiphWindowSize), file_size_ - offset));
    window_start_ = offset;
    window_length_ = read_direct(offset, buffer_.get(), wanted);
    // A short read from the file can leave fewer bytes than were asked.
    count = std::min(count, window_length_);
  }
  return {buffer_.get() + (offset - window_start_), count};
}

std::size_t FileWindow::append(std::uint64_t offset, std::size_t count, std::string& out) {
  if (offset >= file_size_) return 0;
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, file_size_ - offset));
  // Runs that fit the window go through it so later header reads nearby reuse it.
  if (count <= kXiphWindowSize) {
    const std::string_view held = bytes(offset, count);
    out.append(held);
    return held.size();
  }
  const std::size_t before = out.size();
  out.resize(before + count);
  const std::size_t got = read_direct(offset, out.data() + before, count);
  out.resize(before + got);
  return got;
}

std::size_t FileWindow::read_direct(std::uint64_t offset, char* buffer, std::size_t count) {
  if (offset >= file_size_) return 0;
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, file_size_ - offset));
  const std::size_t got = file_.read_at(offset, buffer, count);
  // With an unknown size the clip is only a far offset, so a short read there is the normal end of
  // file.
  if (got < count && size_known_) came_short_ = true;
  return got;
}

}  // namespace mp3info
