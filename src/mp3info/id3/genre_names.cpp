/*
 * Holds the 192 genre names in the spellings today's players use, and builds from them at compile
 * time the 148-name standard table, which keeps the older spelling at nine numbers. GenreName
 * looks in the standard table and PlayersGenreName in the full players' list. Both lookups share
 * one bounds check, so they treat an out-of-range number the same way.
 */
#include "mp3info/id3/genre_names.h"

namespace mp3info {
namespace {

// The names as today's players and taggers spell them (mutagen's list).
constexpr std::array<std::string_view, 192> kPlayersGenreNames = {
    "Blues",
    "Classic Rock",
    "Country",
    "Dance",
    "Disco",
    "Funk",
    "Grunge",
    "Hip-Hop",
    "Jazz",
    "Metal",  // 0-9
    "New Age",
    "Oldies",
    "Other",
    "Pop",
    "R&B",
    "Rap",
    "Reggae",
    "Rock",
    "Techno",
    "Industrial",  // 10-19
    "Alternative",
    "Ska",
    "Death Metal",
    "Pranks",
    "Soundtrack",
    "Euro-Techno",
    "Ambient",
    "Trip-Hop",
    "Vocal",
    "Jazz+Funk",  // 20-29
    "Fusion",
    "Trance",
    "Classical",
    "Instrumental",
    "Acid",
    "House",
    "Game",
    "Sound Clip",
    "Gospel",
    "Noise",  // 30-39
    "Alt. Rock",
    "Bass",
    "Soul",
    "Punk",
    "Space",
    "Meditative",
    "Instrumental Pop",
    "Instrumental Rock",
    "Ethnic",
    "Gothic",  // 40-49
    "Darkwave",
    "Techno-Industrial",
    "Electronic",
    "Pop-Folk",
    "Eurodance",
    "Dream",
    "Southern Rock",
    "Comedy",
    "Cult",
    "Gangsta Rap",  // 50-59
    "Top 40",
    "Christian Rap",
    "Pop/Funk",
    "Jungle",
    "Native American",
    "Cabaret",
    "New Wave",
    "Psychedelic",
    "Rave",
    "Showtunes",  // 60-69
    "Trailer",
    "Lo-Fi",
    "Tribal",
    "Acid Punk",
    "Acid Jazz",
    "Polka",
    "Retro",
    "Musical",
    "Rock & Roll",
    "Hard Rock",  // 70-79
    "Folk",
    "Folk-Rock",
    "National Folk",
    "Swing",
    "Fast-Fusion",
    "Bebop",
    "Latin",
    "Revival",
    "Celtic",
    "Bluegrass",  // 80-89
    "Avantgarde",
    "Gothic Rock",
    "Progressive Rock",
    "Psychedelic Rock",
    "Symphonic Rock",
    "Slow Rock",
    "Big Band",
    "Chorus",
    "Easy Listening",
    "Acoustic",  // 90-99
    "Humour",
    "Speech",
    "Chanson",
    "Opera",
    "Chamber Music",
    "Sonata",
    "Symphony",
    "Booty Bass",
    "Primus",
    "Porn Groove",  // 100-109
    "Satire",
    "Slow Jam",
    "Club",
    "Tango",
    "Samba",
    "Folklore",
    "Ballad",
    "Power Ballad",
    "Rhythmic Soul",
    "Freestyle",  // 110-119
    "Duet",
    "Punk Rock",
    "Drum Solo",
    "A Cappella",
    "Euro-House",
    "Dance Hall",
    "Goa",
    "Drum & Bass",
    "Club-House",
    "Hardcore",  // 120-129
    "Terror",
    "Indie",
    "BritPop",
    "Afro-Punk",
    "Polsk Punk",
    "Beat",
    "Christian Gangsta Rap",
    "Heavy Metal",
    "Black Metal",
    "Crossover",  // 130-139
    "Contemporary Christian",
    "Christian Rock",
    "Merengue",
    "Salsa",
    "Thrash Metal",
    "Anime",
    "JPop",
    "Synthpop",
    "Abstract",
    "Art Rock",  // 140-149
    "Baroque",
    "Bhangra",
    "Big Beat",
    "Breakbeat",
    "Chillout",
    "Downtempo",
    "Dub",
    "EBM",
    "Eclectic",
    "Electro",  // 150-159
    "Electroclash",
    "Emo",
    "Experimental",
    "Garage",
    "Global",
    "IDM",
    "Illbient",
    "Industro-Goth",
    "Jam Band",
    "Krautrock",  // 160-169
    "Leftfield",
    "Lounge",
    "Math Rock",
    "New Romantic",
    "Nu-Breakz",
    "Post-Punk",
    "Post-Rock",
    "Psytrance",
    "Shoegaze",
    "Space Rock",  // 170-179
    "Trop Rock",
    "World Music",
    "Neoclassical",
    "Audiobook",
    "Audio Theatre",
    "Neue Deutsche Welle",
    "Podcast",
    "Indie Rock",
    "G-Funk",
    "Dubstep",  // 180-189
    "Garage Rock",
    "Psybient",  // 190-191
};

// One place where the standard table departs from the players' list: the genre number, and the
// spelling kept there.
struct Spelling {
  std::size_t Number;
  std::string_view Name;
};

// Where the standard reading keeps an older spelling: the stored files rely on these.
constexpr Spelling kOlderSpellings[] = {
    {40, "Alternative Rock"}, {59, "Gangsta"},    {67, "Psychadelic"},
    {84, "Fast Fusion"},      {85, "Bebob"},      {118, "Rhytmic Soul"},
    {123, "Acapella"},        {133, "Negerpunk"}, {147, "SynthPop"},
};

// Copies the players' first 148 names, then overwrites the numbers listed in kOlderSpellings. For
// example, entry 85 becomes "Bebob" instead of "Bebop", while 42 keeps the players' "Soul".
constexpr std::array<std::string_view, 148> standard_genre_names() {
  // Value-initialized so that a constexpr function may build it; the first loop then sets every
  // entry.
  std::array<std::string_view, 148> names{};
  for (std::size_t number = 0; number < names.size(); ++number) {
    names[number] = kPlayersGenreNames[number];
  }
  // The overwrite runs after the copy, so the older spelling wins. Every listed Number is at most
  // 147, so each write lands inside the array.
  for (const Spelling& older : kOlderSpellings) names[older.Number] = older.Name;
  return names;
}

// The lookup both tables share: any number outside 0 to N-1, whatever its sign, gives nullopt, so
// callers may pass any 64-bit value.
template <std::size_t N>
std::optional<std::string_view> name_in(const std::array<std::string_view, N>& names,
                                        std::int64_t number) {
  if (number < 0 || number >= static_cast<std::int64_t>(N)) return std::nullopt;
  return names[static_cast<std::size_t>(number)];
}

}  // namespace

// constinit requires the table to be constant-initialized from standard_genre_names. It is
// therefore filled before any dynamic initialization runs and can be read from other files' static
// initializers.
constinit const std::array<std::string_view, 148> GenreNames = standard_genre_names();

// Numbers 0 to 147 only, in the older spellings; for example, 118 gives "Rhytmic Soul".
std::optional<std::string_view> GenreName(std::int64_t number) {
  return name_in(GenreNames, number);
}

// Numbers 0 to 191 in the players' spellings; for example, 118 gives "Rhythmic Soul" and 191 gives
// "Psybient".
std::optional<std::string_view> PlayersGenreName(std::int64_t number) {
  return name_in(kPlayersGenreNames, number);
}

}  // namespace mp3info
