#pragma once

// Standard output and error on a Windows console: the characters through WriteConsoleW, so the
// console shows them whatever its code page; to a pipe or a file, the bytes as they are.

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace host {

// The console calls, a seam for the tests. `handle` is a Win32 HANDLE.
struct ConsoleCalls {
  bool (*is_console)(void* handle);
  // Writes all of `text`; false when the console refuses it.
  bool (*write)(void* handle, const wchar_t* text, unsigned long length);
};

// The system's: GetConsoleMode and WriteConsoleW.
const ConsoleCalls& SystemConsoleCalls();

// Takes the bytes a stream writes (UTF-8, or Shift-JIS when `sjis`) and writes them to the
// console as characters, a character's bytes split between writes joined first.
class ConsoleStreambuf final : public std::streambuf {
 public:
  ConsoleStreambuf(void* handle, bool sjis, const ConsoleCalls& calls);
  // Writes what is left, a character's start without its end too; -1 when the console refuses.
  int finish();

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int sync() override;

 private:
  // Writes the first `end` bytes pending.
  int write_out(std::size_t end);

  void* handle_;
  bool sjis_;
  const ConsoleCalls& calls_;
  std::string pending_;  // bytes not yet written, the start of a character among them
};

// While it lives, `stream` writes to the console where `handle` is one.
class ConsoleRoute {
 public:
  ConsoleRoute(std::ostream& stream, void* handle, bool sjis,
               const ConsoleCalls& calls = SystemConsoleCalls());
  ~ConsoleRoute();
  ConsoleRoute(const ConsoleRoute&) = delete;
  ConsoleRoute& operator=(const ConsoleRoute&) = delete;
  bool routed() const { return console_ != nullptr; }

 private:
  std::ostream& stream_;
  std::unique_ptr<ConsoleStreambuf> console_;
  std::streambuf* before_ = nullptr;
};

}  // namespace host
