#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "text/utf16.h"

namespace text {
namespace {

// One descriptor per direction and thread; iconv keeps state and must not be shared.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much as it can; at a unit it cannot convert, calls `on_error`, which may skip
  // it (returning the bytes to skip) or give up (returning 0).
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
        const std::size_t skip = on_error(out, in_left);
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

}  // namespace

std::string utf16_to_sjis(std::u16string_view utf16) {
  thread_local Iconv converter("CP932", "UTF-16LE");
  std::string out;
  if (!converter.ok()) return out;
  std::string units(utf16.size() * 2, '\0');
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    units[2 * i] = static_cast<char>(utf16[i] & 0xFF);
    units[2 * i + 1] = static_cast<char>(utf16[i] >> 8);
  }
  converter.convert(units.data(), units.size(), out, [](std::string& text, std::size_t left) {
    text += '?';
    return left < 2 ? left : std::size_t{2};
  });
  return out;
}

std::optional<std::u16string> sjis_to_utf16_exact(std::string_view sjis) {
  thread_local Iconv converter("UTF-16LE", "CP932");
  if (!converter.ok()) return std::nullopt;
  std::string units;
  if (!converter.convert(sjis.data(), sjis.size(), units,
                         [](std::string&, std::size_t) { return std::size_t{0}; })) {
    return std::nullopt;
  }
  std::u16string out(units.size() / 2, u'\0');
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(units[2 * i]) |
                                   static_cast<unsigned char>(units[2 * i + 1]) << 8);
  }
  return out;
}

}  // namespace text
