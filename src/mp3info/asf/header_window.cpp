/*
 * Serves header bytes from one reusable buffer of kAsfWindowSize bytes. The buffer is refilled
 * from the requested position whenever a request falls outside it. Every file read goes through
 * read, which charges the shared spent_ budget. A short read pulls end_ in, so later requests past
 * that point fail.
 */
#include "mp3info/asf/header_window.h"

#include <algorithm>

namespace mp3info {

HeaderWindow::HeaderWindow(fileio::RandomAccessFile& file, std::uint64_t end)
    : file_(file), end_(end), buffer_(std::make_unique_for_overwrite<char[]>(kAsfWindowSize)) {}

void HeaderWindow::limit(std::uint64_t end) { end_ = std::min(end_, end); }

std::size_t HeaderWindow::read(std::uint64_t position, char* buffer, std::size_t count) {
  const auto allowed =
      static_cast<std::size_t>(std::min<std::uint64_t>(count, kAsfReadBudget - spent_));
  spent_ += allowed;
  const std::size_t got = allowed == 0 ? 0 : file_.read_at(position, buffer, allowed);
  // A read that comes short, or the budget's end, ends the data there.
  if (got < count) limit(position + got);
  return got;
}

std::string_view HeaderWindow::bytes(std::uint64_t position, std::size_t count) {
  // `position > end_` is tested first so that `end_ - position` cannot underflow.
  if (count == 0 || count > kAsfWindowSize || position > end_ || count > end_ - position) {
    return {};
  }
  if (position < window_start_ || position + count > window_start_ + window_length_) {
    // The refill starts at the request and reads as far as the window or the end allows, so the
    // requests that follow are served from it.
    window_start_ = position;
    window_length_ =
        read(position, buffer_.get(),
             static_cast<std::size_t>(std::min<std::uint64_t>(kAsfWindowSize, end_ - position)));
    if (window_length_ < count) return {};
  }
  return {buffer_.get() + (position - window_start_), count};
}

std::string HeaderWindow::text_bytes(std::uint64_t position, std::size_t count) {
  if (position > end_) return {};
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, end_ - position));
  // Longer texts skip the window and are read straight into the string, still charged to the
  // budget; the string is cut to what came back.
  if (count <= kAsfWindowSize) return std::string(bytes(position, count));
  std::string text(count, '\0');
  text.resize(read(position, text.data(), count));
  return text;
}

}  // namespace mp3info
