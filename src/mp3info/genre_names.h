#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace mp3info {

extern const std::array<std::string_view, 148> GenreNames;

// GenreNames[number] for 0 to 147; nullopt for any other number.
std::optional<std::string_view> GenreName(std::int64_t number);

// GenreNames, then the names 148-191 that the common players added; nullopt for any other
// number. Only the full tag reading knows these: the stored reading names 0-147 alone.
std::optional<std::string_view> ExtendedGenreName(std::int64_t number);

}  // namespace mp3info
