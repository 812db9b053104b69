#pragma once

#include <string>
#include <string_view>

namespace mp3info {

// How a reading takes a genre text that may start with references such as "(17)".
enum class GenreRules {
  // "(17)" alone names its genre (a signed number of any length in 0-147 or "RX", "CR"); after
  // any other leading "(...)", the reference included, the text after it is the genre.
  Standard,
  // The players' way, every version's form: the first reference that names a genre wins (up to
  // three digits in 0-191, "RX", "CR"), one that names none is passed over, version 2.4's bare
  // "17", "RX" and "CR" are named, and a "(...)" that is no reference is the genre as it stands.
  Full,
};

// The genre of a right-trimmed genre text. Under both rules "((17)" gives the text "(17)" and a
// text without ")" stays as it is.
std::string ResolveGenreReference(std::string_view genre, GenreRules rules = GenreRules::Standard);

}  // namespace mp3info
