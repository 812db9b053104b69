/*
 * Names the ID3v1 genre numbers from two tables. The first holds 148 names in the spellings the
 * stored files use; the second holds 44 later names for the numbers 148 to 191. GenreName looks
 * only in the first table. ExtendedGenreName tries the first table and then the second, so the
 * numbers 0 to 147 get the same name from both functions, and only the extended lookup reaches
 * past 147.
 */
#include "mp3info/genre_names.h"

namespace mp3info {

// The stored files rely on these exact spellings: 42 repeats 21, 99 ends in a blank.
const std::array<std::string_view, 148> GenreNames = {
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
    "Alternative Rock",
    "Bass",
    "Ska",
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
    "Gangsta",  // 50-59
    "Top 40",
    "Christian Rap",
    "Pop/Funk",
    "Jungle",
    "Native American",
    "Cabaret",
    "New Wave",
    "Psychadelic",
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
    "Fast Fusion",
    "Bebob",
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
    "Acoustic ",  // 90-99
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
    "Rhytmic Soul",
    "Freestyle",  // 110-119
    "Duet",
    "Punk Rock",
    "Drum Solo",
    "Acapella",
    "Euro-House",
    "Dance Hall",
    "Goa",
    "Drum & Bass",
    "Club-House",
    "Hardcore",  // 120-129
    "Terror",
    "Indie",
    "BritPop",
    "Negerpunk",
    "Polsk Punk",
    "Beat",
    "Christian Gangsta",
    "Heavy Metal",
    "Black Metal",
    "Crossover",  // 130-139
    "Contemporary C",
    "Christian Rock",
    "Merengue",
    "Salsa",
    "Thrash Metal",
    "Anime",
    "JPop",
    "SynthPop",  // 140-147
};

namespace {

// 148-191, as the common players name them.
constexpr std::array<std::string_view, 44> kAddedGenreNames = {
    "Abstract",      "Art Rock",
    "Baroque",       "Bhangra",
    "Big Beat",      "Breakbeat",
    "Chillout",      "Downtempo",
    "Dub",           "EBM",
    "Eclectic",      "Electro",
    "Electroclash",  "Emo",
    "Experimental",  "Garage",
    "Global",        "IDM",
    "Illbient",      "Industro-Goth",
    "Jam Band",      "Krautrock",
    "Leftfield",     "Lounge",
    "Math Rock",     "New Romantic",
    "Nu-Breakz",     "Post-Punk",
    "Post-Rock",     "Psytrance",
    "Shoegaze",      "Space Rock",
    "Trop Rock",     "World Music",
    "Neoclassical",  "Audiobook",
    "Audio Theatre", "Neue Deutsche Welle",
    "Podcast",       "Indie Rock",
    "G-Funk",        "Dubstep",
    "Garage Rock",   "Psybient"};

}  // namespace

// Negative numbers and numbers from 148 up are refused before indexing, so any 64-bit value may be
// passed in. For example, -1, 148 and 255 all give nullopt, while 17 gives "Rock".
std::optional<std::string_view> GenreName(std::int64_t number) {
  // The size is compared as a signed 64-bit value, so a negative number fails the first test and
  // is never turned into a huge unsigned index.
  if (number < 0 || number >= static_cast<std::int64_t>(GenreNames.size())) return std::nullopt;
  return GenreNames[static_cast<std::size_t>(number)];
}

std::optional<std::string_view> ExtendedGenreName(std::int64_t number) {
  // Numbers 0 to 147 return here with the stored spelling, so the added list never replaces one of
  // them.
  if (const auto name = GenreName(number)) return name;
  // The position in the added list is counted from 148. For example, 150 gives 2, which is
  // "Baroque", and 192 gives 44, one past the end.
  const std::int64_t added = number - static_cast<std::int64_t>(GenreNames.size());
  // Both bounds are checked, because a negative number that GenreName refused also reaches this
  // line and gives a negative position.
  if (added < 0 || added >= static_cast<std::int64_t>(kAddedGenreNames.size())) return std::nullopt;
  return kAddedGenreNames[static_cast<std::size_t>(added)];
}

}  // namespace mp3info
