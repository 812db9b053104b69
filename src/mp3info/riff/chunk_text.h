#pragma once

#include <string>
#include <string_view>

#include "mp3info/common/facts.h"

namespace mp3info {

// A text chunk of RIFF INFO, AIFF or the like, which states no encoding: Windows writes its
// code page (932 on Japanese systems), newer tools UTF-8. Valid UTF-8 with a byte beyond ASCII
// is converted to code page 932; anything else keeps its bytes. The text ends at its first zero
// and at kMaxItemTextSize bytes.
std::string ChunkText(std::string_view stored);

// The year of a date text: its first four characters, the whole text when shorter.
std::string YearOfDate(std::string_view date);

}  // namespace mp3info
