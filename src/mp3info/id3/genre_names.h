#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace mp3info {

// The standard reading's 148 names, in the older spellings of the stored files.
extern const std::array<std::string_view, 148> GenreNames;

// GenreNames[number] for 0 to 147; nullopt for any other number.
std::optional<std::string_view> GenreName(std::int64_t number);

// The names 0-191 as today's players spell them; nullopt for any other number. Only the full
// tag reading uses these.
std::optional<std::string_view> PlayersGenreName(std::int64_t number);

}  // namespace mp3info
