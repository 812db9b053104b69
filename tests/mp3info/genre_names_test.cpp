/*
 * These tests pin the GenreNames table byte for byte, with its known quirks. Name 42 repeats 21,
 * name 99 keeps a trailing blank, and 136 and 140 are cut short. A length check and an FNV-1a 64
 * hash catch any other change. GenreName must name only 0 to 147, and ExtendedGenreName must agree
 * with it there and go on to 191.
 */
#include "mp3info/genre_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace mp3info {
namespace {

TEST(GenreNames, HoldsExactly148NamesWithTheirKnownQuirks) {
  ASSERT_EQ(GenreNames.size(), 148u);
  EXPECT_EQ(GenreNames[0], "Blues");
  EXPECT_EQ(GenreNames[17], "Rock");
  EXPECT_EQ(GenreNames[21], "Ska");
  // In this table 42 is a second "Ska".
  EXPECT_EQ(GenreNames[42], GenreNames[21]);
  EXPECT_EQ(GenreNames[99], "Acoustic ");  // the blank is part of the name
  EXPECT_EQ(GenreNames[136], "Christian Gangsta");
  EXPECT_EQ(GenreNames[140], "Contemporary C");
  EXPECT_EQ(GenreNames[147], "SynthPop");
  const auto longest =
      std::max_element(GenreNames.begin(), GenreNames.end(),
                       [](std::string_view a, std::string_view b) { return a.size() < b.size(); });
  // The longest name is 17 bytes.
  EXPECT_EQ(longest->size(), 17u);
}

// Catches a misspelt, dropped or swapped name anywhere in the table. The value is FNV-1a 64 of
// the 148 names joined by '\n', worked out once by a separate script from the published list.
TEST(GenreNames, MatchesThePublishedListByteForByte) {
  std::string joined;
  for (const std::string_view name : GenreNames) {
    if (!joined.empty()) joined += '\n';
    joined += name;
  }
  // FNV-1a 64 starts from its offset basis and multiplies by its prime after each byte.
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : joined) {
    // The cast makes bytes above 0x7F hash as 0 to 255 rather than sign-extended.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3u;
  }
  // The joined length catches a dropped or added byte even before the hash is compared.
  EXPECT_EQ(joined.size(), 1323u);
  EXPECT_EQ(hash, 0xbba949b16822ff15u);
}

TEST(GenreName, NamesOnlyNumbers0To147) {
  EXPECT_EQ(GenreName(0), "Blues");
  EXPECT_EQ(GenreName(147), "SynthPop");
  // 256 + 17 would name "Rock" if the number were cut to a byte; the int64 limits check that range
  // tests don't overflow.
  for (const std::int64_t number :
       {std::int64_t{-1}, std::int64_t{148}, std::int64_t{255}, std::int64_t{256} + 17,
        std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}) {
    EXPECT_EQ(GenreName(number), std::nullopt) << number;
  }
}

TEST(ExtendedGenreName, AddsThePlayersNames148To191) {
  // Below 148 the extended lookup must give exactly what GenreName gives, nullopt included.
  for (std::int64_t number = 0; number < 148; ++number) {
    EXPECT_EQ(ExtendedGenreName(number), GenreName(number)) << number;
  }
  EXPECT_EQ(ExtendedGenreName(148), "Abstract");
  EXPECT_EQ(ExtendedGenreName(169), "Krautrock");
  EXPECT_EQ(ExtendedGenreName(185), "Neue Deutsche Welle");
  EXPECT_EQ(ExtendedGenreName(191), "Psybient");
  for (const std::int64_t number : {std::int64_t{-1}, std::int64_t{192}, std::int64_t{255},
                                    std::numeric_limits<std::int64_t>::max()}) {
    EXPECT_EQ(ExtendedGenreName(number), std::nullopt) << number;
  }
}

}  // namespace
}  // namespace mp3info
