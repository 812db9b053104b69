/*
 * Converts UTF-8 to Shift-JIS on Windows by way of a wide string.
 */
#include "text/shift_jis.h"
#include "text/wide.h"

namespace text {

std::string utf8_to_sjis(std::string_view utf8) { return wide_to_sjis_best(utf8_to_wide(utf8)); }

}  // namespace text
