#pragma once

// The platform's own code page 932 decoder (MultiByteToWideChar, iconv), against which the
// tests hold our table (cp932.h), which is what the readers, the INI layer and the UTF-8
// output use.

#include <optional>
#include <string>
#include <string_view>

namespace text {

// nullopt when `sjis` is not valid Shift-JIS.
std::optional<std::u16string> sjis_to_utf16_exact(std::string_view sjis);

}  // namespace text
