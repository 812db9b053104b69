#include <string>

#include "text/utf16.h"
#include "text/wide.h"

namespace text {

// wchar_t is one UTF-16 code unit on Windows.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::optional<std::u16string> sjis_to_utf16_exact(std::string_view sjis) {
  const auto wide = sjis_to_wide_exact(sjis);
  if (!wide) return std::nullopt;
  return std::u16string(reinterpret_cast<const char16_t*>(wide->data()), wide->size());
}

}  // namespace text
