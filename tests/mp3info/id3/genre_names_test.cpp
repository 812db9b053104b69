/*
 * These tests check the id3 genre table and its two lookups. GenreNames keeps the older spellings
 * of the 148 names, such as "Psychadelic" and "Acapella", but has 42, 99, 136 and 140 mended.
 * GenreName names 0 to 147. PlayersGenreName names 0 to 191 in today's spellings. A shared helper
 * joins a table by newlines and hashes it with FNV-1a 64, so one comparison guards every byte of
 * each list.
 */
#include "mp3info/id3/genre_names.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace mp3info {
namespace {

// FNV-1a 64 of the names joined by '\n': a misspelt, dropped or swapped name anywhere changes it.
template <std::size_t N>
std::pair<std::size_t, std::uint64_t> joined_size_and_hash(
    const std::array<std::string_view, N>& names) {
  std::string joined;
  for (const std::string_view name : names) {
    if (!joined.empty()) joined += '\n';
    joined += name;
  }
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : joined) {
    // Casting to unsigned char keeps high bytes from being sign-extended into the hash.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3u;
  }
  return {joined.size(), hash};
}

TEST(GenreNames, Holds148NamesInTheOlderSpellingsWithoutTheCutOrMisplacedOnes) {
  ASSERT_EQ(GenreNames.size(), 148u);
  EXPECT_EQ(GenreNames[0], "Blues");
  EXPECT_EQ(GenreNames[17], "Rock");
  EXPECT_EQ(GenreNames[21], "Ska");
  // Mended here: the other table repeats "Ska" at 42.
  EXPECT_EQ(GenreNames[42], "Soul");
  EXPECT_EQ(GenreNames[67], "Psychadelic");
  EXPECT_EQ(GenreNames[99], "Acoustic");
  EXPECT_EQ(GenreNames[123], "Acapella");
  // Given in full, unlike the other table's cut names.
  EXPECT_EQ(GenreNames[136], "Christian Gangsta Rap");
  EXPECT_EQ(GenreNames[140], "Contemporary Christian");
  EXPECT_EQ(GenreNames[147], "SynthPop");
}

// The values were worked out once by a separate script: from the published list with 42, 99,
// 136 and 140 mended, and from mutagen's list of 192 names.
TEST(GenreNames, MatchesThePublishedListsByteForByte) {
  EXPECT_EQ(joined_size_and_hash(GenreNames),
            std::make_pair(std::size_t{1335}, std::uint64_t{0xdd18a0c330d9c86au}));
  // Holds every number the players' lookup names, 0 to 191.
  std::array<std::string_view, 192> players{};
  for (std::size_t number = 0; number < players.size(); ++number) {
    // A number without a name joins as empty, which changes the hash, so a gap fails.
    players[number] = PlayersGenreName(static_cast<std::int64_t>(number)).value_or("");
  }
  EXPECT_EQ(joined_size_and_hash(players),
            std::make_pair(std::size_t{1756}, std::uint64_t{0x96c544f1360250e1u}));
}

TEST(GenreName, NamesOnlyNumbers0To147) {
  EXPECT_EQ(GenreName(0), "Blues");
  EXPECT_EQ(GenreName(147), "SynthPop");
  for (const std::int64_t number :
       {std::int64_t{-1}, std::int64_t{148}, std::int64_t{255}, std::int64_t{256} + 17,
        std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}) {
    EXPECT_EQ(GenreName(number), std::nullopt) << number;
  }
}

TEST(PlayersGenreName, NamesNumbers0To191AsTodaysPlayersSpellThem) {
  // Spellings that differ from GenreNames, such as "Alt. Rock", "Psychedelic", "A Cappella" and
  // "Synthpop", show that this lookup has its own list.
  const std::pair<std::int64_t, std::string_view> cases[] = {
      {0, "Blues"},       {40, "Alt. Rock"},
      {42, "Soul"},       {67, "Psychedelic"},
      {99, "Acoustic"},   {123, "A Cappella"},
      {133, "Afro-Punk"}, {147, "Synthpop"},
      {148, "Abstract"},  {185, "Neue Deutsche Welle"},
      {191, "Psybient"},
  };
  for (const auto& [number, name] : cases) EXPECT_EQ(PlayersGenreName(number), name) << number;
  // 192 is the first number past the players' list.
  for (const std::int64_t number : {std::int64_t{-1}, std::int64_t{192}, std::int64_t{255},
                                    std::numeric_limits<std::int64_t>::max()}) {
    EXPECT_EQ(PlayersGenreName(number), std::nullopt) << number;
  }
}

}  // namespace
}  // namespace mp3info
