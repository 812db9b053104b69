#pragma once

// A conversion descriptor of iconv, for the conversions of this folder (POSIX only).

#include <iconv.h>

#include <cerrno>
#include <string>

namespace text {

// Opening one costs more than converting a few short texts, and one must not be shared between
// threads: callers keep one per direction and thread.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Appends the conversion of `in` to `out`, from the initial state whatever an earlier text
  // left. At input it cannot convert it calls `on_error(out, rest, left)`, which appends what
  // stands for it and returns how many input bytes to pass over, or 0 to give up (false).
  template <typename OnError>
  bool convert(const char* in, std::size_t in_left, std::string& out, OnError on_error) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    char buffer[512];
    while (in_left > 0) {
      char* dst = buffer;
      std::size_t dst_left = sizeof buffer;
      const std::size_t result = iconv(cd_, &src, &in_left, &dst, &dst_left);
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
        const std::size_t skip = on_error(out, src, in_left);
        if (skip == 0) return false;
        src += skip;
        in_left -= skip;
      }
    }
    return true;
  }

 private:
  iconv_t cd_;
};

}  // namespace text
