/*
 * Sends a stream's bytes to a Windows console as wide characters, and leaves the stream alone when
 * the handle is no console. ConsoleRoute swaps the stream's buffer for a ConsoleStreambuf and puts
 * it back on destruction. The buffer keeps no put area, so every byte lands in pending_ and
 * nothing reaches the console until sync or finish. sync holds back a character's start that a
 * later write may end, and finish writes it too.
 */
#include "host/console_output_win32.h"

#include <windows.h>

#include <cerrno>

#include "host/terminal_text.h"
#include "text/shift_jis.h"
#include "text/wide.h"

namespace host {
namespace {

// GetConsoleMode succeeds only on a console handle, so a pipe or a file makes it fail.
bool is_console(void* handle) {
  DWORD mode = 0;
  return GetConsoleMode(static_cast<HANDLE>(handle), &mode) != 0;
}

bool write_console(void* handle, const wchar_t* text, unsigned long length) {
  while (length > 0) {
    DWORD written = 0;
    // A write that takes zero characters counts as refused, so the loop cannot spin forever; after
    // a short write the loop resumes past what was taken.
    if (!WriteConsoleW(static_cast<HANDLE>(handle), text, length, &written, nullptr) ||
        written == 0) {
      return false;
    }
    text += written;
    length -= written;
  }
  return true;
}

// Whether `tail`, which starts no whole character, is the start of one the next bytes may end.
bool starts_a_character(std::string_view tail, bool sjis) {
  const auto lead = static_cast<unsigned char>(tail[0]);
  if (sjis) return tail.size() == 1 && text::is_sjis_lead_byte(lead);
  // The length a UTF-8 lead byte announces, and 0 for any other byte, such as a continuation byte,
  // 0xC0, 0xC1 or a byte above 0xF4.
  const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                                                            : 0;
  // A byte with length 0 also fails here. Example: "\xE3\x81" is two bytes of a three-byte lead
  // followed by a continuation byte, so it waits.
  if (tail.size() >= length) return false;
  for (const char c : tail.substr(1)) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) return false;
  }
  return true;
}

}  // namespace

const ConsoleCalls& SystemConsoleCalls() {
  // There is one static table, so the reference each ConsoleStreambuf keeps stays valid.
  static const ConsoleCalls calls{is_console, write_console};
  return calls;
}

ConsoleStreambuf::ConsoleStreambuf(void* handle, bool sjis, const ConsoleCalls& calls)
    : handle_(handle), sjis_(sjis), calls_(calls) {}

std::streambuf::int_type ConsoleStreambuf::overflow(int_type c) {
  // With no put area, every single character comes here, and success is any non-EOF value, even
  // when c is EOF.
  if (!traits_type::eq_int_type(c, traits_type::eof())) pending_ += traits_type::to_char_type(c);
  return traits_type::not_eof(c);
}

std::streamsize ConsoleStreambuf::xsputn(const char* bytes, std::streamsize count) {
  pending_.append(bytes, static_cast<std::size_t>(count));
  return count;
}

int ConsoleStreambuf::sync() {
  // Whole characters go now; the start of one that the next write ends waits for it. A byte
  // that starts no character is written (the console shows a replacement for it).
  std::size_t end = 0;
  while (end < pending_.size()) {
    const std::string_view rest = std::string_view(pending_).substr(end);
    const std::size_t length = CharacterLength(rest, sjis_);
    // Example: with pending "a\xE3\x81", 'a' moves end to 1, and then the two bytes start a
    // character and stop the loop, so one byte is written and two stay.
    if (length == 0 && starts_a_character(rest, sjis_)) break;
    // A byte that starts nothing goes alone, so the loop always moves on.
    end += length == 0 ? 1 : length;
  }
  return write_out(end);
}

int ConsoleStreambuf::finish() {
  const int synced = sync();
  // A failed final write wins over the result of sync.
  return write_out(pending_.size()) == 0 ? synced : -1;
}

int ConsoleStreambuf::write_out(std::size_t end) {
  if (end == 0) return 0;
  const std::string_view bytes = std::string_view(pending_).substr(0, end);
  const std::wstring wide = sjis_ ? text::sjis_to_wide(bytes) : text::utf8_to_wide(bytes);
  // The bytes are erased before the write, so bytes the console refuses are dropped, not retried.
  pending_.erase(0, end);
  if (!wide.empty() &&
      !calls_.write(handle_, wide.data(), static_cast<unsigned long>(wide.size()))) {
    errno = EIO;
    return -1;
  }
  return 0;
}

ConsoleRoute::ConsoleRoute(std::ostream& stream, void* handle, bool sjis, const ConsoleCalls& calls)
    : stream_(stream) {
  // When the handle is not a console, the stream keeps its own buffer and routed() stays false.
  if (!calls.is_console(handle)) return;
  // Bytes already buffered go out through the old buffer first, so the order is kept.
  stream.flush();
  console_ = std::make_unique<ConsoleStreambuf>(handle, sjis, calls);
  before_ = stream.rdbuf(console_.get());
}

ConsoleRoute::~ConsoleRoute() {
  if (!console_) return;
  // The original buffer comes back only after the last held bytes are written.
  console_->finish();
  stream_.rdbuf(before_);
}

}  // namespace host
