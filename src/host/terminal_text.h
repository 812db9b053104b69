#pragma once

// Characters of the two output encodings, and text made safe for a terminal.

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// The length in bytes of the character that starts `text` (not empty): Shift-JIS (code page
// 932) when `sjis`, else UTF-8. 0 when the first byte is no part of a character: a lead byte
// without its pair, 0x80, 0xA0, 0xFD to 0xFF in Shift-JIS; any byte of a bad sequence in UTF-8.
std::size_t CharacterLength(std::string_view text, bool sjis);

// Whether a terminal must see the character of `length` bytes (0: one byte that is no part of
// a character) at the start of `text` escaped: C0, DEL, C1 (U+0080 to U+009F, UTF-8 only), or
// a stray byte, which some terminals take for C1.
bool NeedsTerminalEscape(std::string_view text, std::size_t length, bool sjis);

// Writes each byte of `bytes` as \xHH (lower-case hex).
void AppendByteEscapes(std::string& out, std::string_view bytes);

// `text` with every character NeedsTerminalEscape names written \xHH byte by byte, so that a
// file name or a tag cannot move the cursor, clear the screen or retitle the window.
std::string ForTerminal(std::string_view text, bool sjis);

}  // namespace host
