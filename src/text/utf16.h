#pragma once

// Code page 932 <-> UTF-16 on every platform, for settings files written in UTF-16.

#include <optional>
#include <string>
#include <string_view>

namespace text {

// Characters without a code page 932 form (and lone surrogates) become "?".
std::string utf16_to_sjis(std::u16string_view utf16);
// nullopt when `sjis` is not valid Shift-JIS.
std::optional<std::u16string> sjis_to_utf16_exact(std::string_view sjis);

}  // namespace text
