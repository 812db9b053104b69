// The windowed ID3v2 scan against the plainest whole-buffer scan, over generated and damaged
// tags: both must fill the same items and give the same audio offset. The full reading, which
// walks rather than jumps, must give the same texts and audio offset through a window of 16
// bytes as through the usual one, over the same tags and over those only it reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include "mp3info/id3/genre_reference.h"
#include "mp3info/id3/id3v2_full.h"
#include "mp3info/id3/id3v2_standard.h"
#include "support/bytes_file.h"
#include "support/mp3_builder.h"

namespace mp3info {
namespace {

using fixtures::be32;
using namespace std::string_literals;

// Both the reference scan and the readers under test reduce to this pair, compared field by field
// through the defaulted equality.
struct ScanResult {
  TagTexts info;
  std::uint64_t audio_offset = 0;
  bool operator==(const ScanResult&) const = default;
};

// Gives four bytes from `i` as a plain big-endian value; callers keep i + 3 inside `s`.
std::uint32_t be32_at(std::string_view s, std::uint64_t i) {
  const auto at = [&](std::uint64_t k) {
    return std::uint32_t{static_cast<unsigned char>(s[static_cast<std::size_t>(k)])};
  };
  return at(i) << 24 | at(i + 1) << 16 | at(i + 2) << 8 | at(i + 3);
}

// Gives four bytes from `i` with each top bit dropped, 7 bits each, so 00 00 01 00 gives 128.
std::uint32_t synchsafe_at(std::string_view s, std::uint64_t i) {
  const auto at = [&](std::uint64_t k) {
    return std::uint32_t{static_cast<unsigned char>(s[static_cast<std::size_t>(k)]) & 0x7Fu};
  };
  return at(i) << 21 | at(i + 1) << 14 | at(i + 2) << 7 | at(i + 3);
}

// All of the body that the file holds, in one string, and the scan in its plainest form.
ScanResult whole_buffer_scan(const std::string& file) {
  const auto header = [&](std::size_t i) -> std::uint64_t {
    return i < file.size() ? static_cast<unsigned char>(file[i]) : 0u;
  };
  const std::uint64_t major = header(3);
  const std::uint64_t flags = header(5);
  const std::uint64_t S = (header(6) << 21) + (header(7) << 14) + (header(8) << 7) + header(9);
  ScanResult result;
  result.audio_offset = S + 10;
  const std::string body =
      file.size() <= 10
          ? ""
          : file.substr(10, static_cast<std::size_t>(std::min<std::uint64_t>(S, file.size() - 10)));
  const std::uint64_t end = body.size();

  std::uint64_t p = 0;
  // An extended header exists only for versions above 2 with flag 0x40. A body under 4 bytes has
  // no room for its size, so the start becomes S, which is never below the body length, and no
  // frame is read.
  if (major > 2 && (flags & 0x40) != 0) {
    if (end < 4) {
      p = S;
    } else if (major == 3) {
      // Version 3's size counts only what follows its 4 size bytes.
      p = 4 + std::uint64_t{be32_at(body, 0)};
    } else {
      // Later versions' synchsafe size counts its own 4 bytes, so it is the start as it stands.
      p = synchsafe_at(body, 0);
    }
  }
  TagTexts& info = result.info;
  while (p < end) {
    // With fewer than 8 bytes left the size field is not whole inside the body, so the scan ends
    // rather than stepping on.
    if (end - p < 8) break;
    const auto F = static_cast<std::int32_t>(be32_at(body, p + 4));
    // The size test comes first: a negative size, or one above the body size S, steps one byte
    // whatever the rest holds.
    if (F < 0 || static_cast<std::uint64_t>(F) > S) {
      p += 1;
      continue;
    }
    // The encoding byte sits at p + 10 and lies past the body end when the header fills the body's
    // last 10 bytes.
    const bool has_encoding = end - p > 10;
    // A nonzero encoding byte jumps even where the id would be rejected below.
    if (has_encoding && body[static_cast<std::size_t>(p + 10)] != 0) {
      p += static_cast<std::uint64_t>(F) + 10;
      continue;
    }
    const auto first = static_cast<unsigned char>(body[static_cast<std::size_t>(p)]);
    const auto fourth = static_cast<unsigned char>(body[static_cast<std::size_t>(p + 3)]);
    // Only the first and fourth id bytes are tested; a blank or control byte there steps one byte.
    if (first <= 0x20 || fourth <= 0x20) {
      p += 1;
      continue;
    }
    std::string text;
    // The text is the F - 1 bytes after the encoding byte, clamped by substr at the body end. With
    // no encoding byte, or a size of 0, the text is empty and still replaces the item below.
    if (has_encoding && F > 0) {
      text = body.substr(static_cast<std::size_t>(p + 11), static_cast<std::size_t>(F - 1));
    }
    // With no zero, find gives npos and the whole text is kept.
    text = text.substr(0, text.find('\0'));
    const std::string id = body.substr(static_cast<std::size_t>(p), 4);
    if (id == "TIT2") info.Title = text;
    if (id == "TPE1") info.Artist = text;
    if (id == "TALB") info.Album = text;
    if (id == "TYER") info.Year = text;
    if (id == "TRCK") info.Track = text;
    // Only the genre is trimmed, of trailing bytes up to 0x20, before it is resolved.
    if (id == "TCON") {
      while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.pop_back();
      info.Genre = ResolveGenreReference(text);
    }
    // Known and unknown ids alike jump by size plus 10; F is at most S, so p cannot wrap.
    p += static_cast<std::uint64_t>(F) + 10;
  }
  return result;
}

// How the file reports its size: truly, not at all, or more than it can deliver.
enum class SizeReport { Exact, Unknown, Overclaimed };

// A file of `bytes` that reports its size as `report` says.
fixtures::BytesFile reported_file(const std::string& bytes, SizeReport report) {
  std::optional<std::uint64_t> claimed = bytes.size();
  if (report == SizeReport::Unknown) claimed.reset();
  // The reported size runs 100000 bytes past what can be read.
  if (report == SizeReport::Overclaimed) claimed = bytes.size() + 100'000;
  return fixtures::BytesFile(bytes, claimed);
}

ScanResult windowed_scan(const std::string& file, std::size_t window_size, SizeReport report) {
  fixtures::BytesFile input = reported_file(file, report);
  const Id3v2Tag tag = ReadId3v2Tag(input, window_size);
  return {tag.Texts, tag.AudioOffset};
}

// The random choices of a generator.
class Dice {
 protected:
  // Holds a reference to the caller's generator, so the generators built on one `rng` draw from
  // one sequence, and it must outlive them.
  explicit Dice(std::mt19937& rng) : rng_(rng) {}

  // Both bounds are included.
  int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  // 0 is never true and 100 always.
  bool chance(int percent) { return uniform(0, 99) < percent; }
  template <typename T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[static_cast<std::size_t>(uniform(0, static_cast<int>(N) - 1))];
  }

  // Damaged the ways files are: bits flipped anywhere after "ID3", the header included, in
  // `flip_percent` of the files; cut short in `cut_percent`.
  void damage(std::string& file, int flip_percent, int most_flips, int cut_percent) {
    if (chance(flip_percent)) {
      for (int flips = uniform(1, most_flips); flips > 0; --flips) {
        // Flips start at index 3, so the "ID3" marker is never altered, while the header bytes
        // after it may be.
        const auto at = static_cast<std::size_t>(uniform(3, static_cast<int>(file.size()) - 1));
        file[at] = static_cast<char>(file[at] ^ (1 << uniform(0, 7)));
      }
    }
    if (chance(cut_percent)) {
      // The cut keeps at least the marker; a draw of the full size leaves the file whole.
      file.resize(static_cast<std::size_t>(uniform(3, static_cast<int>(file.size()))));
    }
  }

 private:
  std::mt19937& rng_;
};

// Tags as taggers write them, then damaged the ways files are.
class TagGenerator : Dice {
 public:
  TagGenerator(std::mt19937& rng, std::size_t window_size) : Dice(rng), window_(window_size) {}

  std::string file() {
    // extended_header also draws major_ and flags_, so it must run before the header is built from
    // them below.
    std::string body = extended_header();
    const int pieces = uniform(1, 10);
    for (int i = 0; i < pieces; ++i) {
      const int kind = uniform(0, 99);
      if (kind < 70) {
        body += frame();
      } else if (kind < 85) {
        // Zero runs are mostly up to 40 bytes long, but one in ten is up to three windows, so
        // padding crosses window edges.
        body.append(chance(10) ? static_cast<std::size_t>(uniform(0, 3 * static_cast<int>(window_)))
                               : static_cast<std::size_t>(uniform(0, 40)),
                    '\0');
      } else {
        body += bytes(static_cast<std::size_t>(uniform(1, 40)), true);
      }
    }
    std::string out = "ID3"s + static_cast<char>(major_) + '\0' + static_cast<char>(flags_) +
                      size_bytes(body.size()) + body;
    // What follows the tag: audio, or frames that must not be read as the tag's.
    out += chance(50) ? bytes(static_cast<std::size_t>(uniform(0, 64)), true) : frame();
    // Flips hit 40% of files, 1 to 8 in each, and 15% of files are cut.
    damage(out, 40, 8, 15);
    return out;
  }

 private:
  std::string bytes(std::size_t count, bool any) {
    // Texts: letters, blanks, controls and Shift-JIS lead and trail bytes, with the odd zero.
    static const char kTextBytes[] = "abcXYZ09 ()-/\t\x81\x40\x82\xa0\x83\x65\xff";
    std::string out(count, '\0');
    for (char& c : out) {
      c = any ? static_cast<char>(uniform(0, 255))
              : (chance(4) ? '\0' : kTextBytes[uniform(0, sizeof kTextBytes - 2)]);
    }
    return out;
  }

  std::string extended_header() {
    major_ = static_cast<std::uint8_t>(pick({2, 3, 3, 3, 4, 4, 5}));
    // 60% of tags have no flags, 30% flag 0x40 alone, and 10% any flag byte.
    flags_ = chance(60) ? 0 : chance(75) ? 0x40 : static_cast<std::uint8_t>(uniform(0, 255));
    // 5% of tags that ask for an extended header get none, so the start is then read from frame
    // bytes.
    if (major_ <= 2 || (flags_ & 0x40) == 0 || chance(5)) return {};
    const auto content = static_cast<std::uint32_t>(chance(80) ? uniform(0, 12) : uniform(0, 300));
    std::string size;
    // 15% get random size bytes. The rest get the size each version expects: plain and without its
    // 4 bytes for version 3, synchsafe and with them for 4 and 5.
    if (chance(15)) {
      size = bytes(4, true);
    } else if (major_ == 3) {
      size = be32(content);
    } else {
      size = fixtures::synchsafe32(content + 4);
    }
    return (size + bytes(content, true))
        .substr(0, chance(5) ? static_cast<std::size_t>(uniform(0, 3)) : std::string::npos);
  }

  // Sizes are 0 or 1 at 10% each, 2 to 24 at 30%, within 14 of the window at 20% (never below 0),
  // and 1 to 3 windows at 30%.
  std::uint32_t frame_size() {
    const auto w = static_cast<int>(window_);
    switch (uniform(0, 9)) {
      case 0:
        return 0;
      case 1:
        return 1;
      case 2:
      case 3:
      case 4:
        return static_cast<std::uint32_t>(uniform(2, 24));
      case 5:
      case 6:
        return static_cast<std::uint32_t>(std::max(0, uniform(w - 14, w + 14)));
      default:
        return static_cast<std::uint32_t>(uniform(w + 1, 3 * w));
    }
  }

  std::string frame() {
    static const char* const kIds[] = {"TIT2", "TPE1",  "TALB", "TYER", "TRCK",    "TCON",
                                       "TIT2", "TRCK",  "TCON", "TXXX", "APIC",    "TDRC",
                                       "COMM", "\0IT2", " PE1", "TAL ", "TYE\x01", "T  K"};
    // 10% of ids are random. The list repeats some wanted ids and holds ids with a zero, blank or
    // control first or fourth byte; the 4-byte constructor keeps a leading zero.
    const std::string id = chance(10) ? bytes(4, true) : std::string(pick(kIds), 4);
    const std::uint32_t size = frame_size();
    std::string body;
    if (size > 0) {
      body += chance(75) ? '\0' : static_cast<char>(pick({1, 2, 3, 0x41}));
      if (id == "TCON" && chance(60)) {
        static const char* const kGenres[] = {"(17)", "(17)Rock", "((17)", "(200)",
                                              "(RX)", "(abc)x",   "(17",   "(+1) "};
        body += pick(kGenres);
      }
      // Text bytes fill up to the size, and resize drops any genre text past it, so the body is
      // exactly `size` bytes.
      body += bytes(size - std::min<std::size_t>(size, body.size()), false);
      body.resize(size);
    }
    std::uint32_t claimed = size;
    // 75% of frames keep the true size. 5% each get a negative size, 1 to 40 too many, 1 to 40 too
    // few (not below 0), a size near 0x00FFFFFF, or a random top byte over random low bytes.
    switch (uniform(0, 19)) {
      case 0:
        claimed = size | 0x80000000u;  // negative
        break;
      case 1:
        claimed = size + static_cast<std::uint32_t>(uniform(1, 40));
        break;
      case 2:
        claimed = size - std::min<std::uint32_t>(size, static_cast<std::uint32_t>(uniform(1, 40)));
        break;
      case 3:
        claimed = 0x00FFFFFFu + static_cast<std::uint32_t>(uniform(0, 1000));  // larger than S
        break;
      case 4:
        claimed = static_cast<std::uint32_t>(uniform(0, 255)) << 24 |
                  static_cast<std::uint32_t>(uniform(0, 0xFFFFFF));
        break;
      default:
        break;
    }
    // The two flag bytes are text bytes, or random in 10% of frames; the reference scan never
    // reads them.
    return id + be32(claimed) + bytes(2, chance(10)) + body;
  }

  std::string size_bytes(std::size_t body_size) {
    if (chance(8)) return bytes(4, true);  // top bits set, sizes far past the file end
    std::size_t claimed = body_size;
    // Both the shortfall and the excess can apply to one tag, and the shortfall is clamped at 0.
    if (chance(10)) claimed -= std::min(body_size, static_cast<std::size_t>(uniform(1, 200)));
    if (chance(10)) claimed += static_cast<std::size_t>(uniform(1, 200));
    // The scans sum these bytes unmasked, but synchsafe bytes of a value below 2^28 sum to that
    // value.
    return fixtures::synchsafe32(static_cast<std::uint32_t>(claimed));
  }

  std::size_t window_;
  // Set by extended_header for each file and read by file when it builds the header.
  std::uint8_t major_ = 3;
  std::uint8_t flags_ = 0;
};

// Writes at most the first 400 bytes, then notes the full length, to keep failure messages short.
std::string hex(std::string_view bytes) {
  std::ostringstream out;
  static const char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < std::min<std::size_t>(bytes.size(), 400); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    out << kDigits[b >> 4] << kDigits[b & 0xF];
  }
  if (bytes.size() > 400) out << "... (" << bytes.size() << " bytes)";
  return out.str();
}

// Whether `actual` is `expected`; where not, the case and each difference are reported.
bool same_or_reported(const ScanResult& actual, const ScanResult& expected, int n,
                      std::size_t window, SizeReport report, const std::string& file) {
  // The case, window and size report are named once, then each field on its own, so a failure
  // shows which items differ.
  if (actual == expected) return true;
  ADD_FAILURE() << "case " << n << ", window " << window << ", size report "
                << static_cast<int>(report) << "\nfile " << hex(file);
  EXPECT_EQ(actual.audio_offset, expected.audio_offset);
  EXPECT_EQ(actual.info.Title, expected.info.Title);
  EXPECT_EQ(actual.info.Artist, expected.info.Artist);
  EXPECT_EQ(actual.info.Album, expected.info.Album);
  EXPECT_EQ(actual.info.Year, expected.info.Year);
  EXPECT_EQ(actual.info.Track, expected.info.Track);
  EXPECT_EQ(actual.info.Genre, expected.info.Genre);
  return false;
}

TEST(Id3v2WindowedScan, EqualsTheWholeBufferScanOnGeneratedAndDamagedTags) {
  const std::size_t kWindows[] = {16, 17, 64, 1000, kId3v2WindowSize};
  // Exact is listed twice, so half the cases report the true size.
  const SizeReport kReports[] = {SizeReport::Exact, SizeReport::Exact, SizeReport::Unknown,
                                 SizeReport::Overclaimed};
  // A fixed seed gives the same files on every run, so a failing case number can be rerun.
  std::mt19937 rng(20240611);
  int cases_with_items = 0;
  int texts_longer_than_window = 0;
  int files_ending_inside_the_body = 0;
  int failures = 0;
  constexpr int kCases = 3000;
  for (int n = 0; n < kCases && failures < 5; ++n) {
    // The window changes each case and the report every 5 cases, so each run of 20 cases meets all
    // 20 pairs.
    const std::size_t window = kWindows[static_cast<std::size_t>(n) % std::size(kWindows)];
    const SizeReport report = kReports[static_cast<std::size_t>(n / 5) % std::size(kReports)];
    // A fresh generator for each case, drawing from the shared rng with that case's window.
    const std::string file = TagGenerator(rng, window).file();

    const ScanResult expected = whole_buffer_scan(file);
    const ScanResult actual = windowed_scan(file, window, report);
    if (!same_or_reported(actual, expected, n, window, report, file)) ++failures;
    const TagTexts& info = expected.info;
    if (info != TagTexts{}) ++cases_with_items;
    // Counts files shorter than the header's claimed end, whose body is cut by the file end.
    if (file.size() < expected.audio_offset) ++files_ending_inside_the_body;
    for (const std::string* text :
         {&info.Title, &info.Artist, &info.Album, &info.Year, &info.Track, &info.Genre}) {
      if (text->size() > window) ++texts_longer_than_window;
    }
  }
  // The generator must reach what the comparison is about.
  EXPECT_GT(cases_with_items, kCases / 4);
  EXPECT_GT(texts_longer_than_window, kCases / 20);
  EXPECT_GT(files_ending_inside_the_body, kCases / 10);
}

// The full reading's texts and audio offset.
ScanResult full_read(const std::string& file, std::size_t window_size, SizeReport report) {
  fixtures::BytesFile input = reported_file(file, report);
  // Only the texts and the audio offset of the full reading are compared.
  const FullTags tags = ReadTagsFull(input, window_size);
  return {tags.Texts, tags.AudioOffset};
}

// Tags only the full reading reads: versions 2.2 to 2.4 in their own frame layouts, every text
// encoding, whole-tag and per-frame unsynchronisation, frame flags, footers, stacked tags and an
// ID3v1 tag at the end; then damaged.
class FullTagGenerator : Dice {
 public:
  explicit FullTagGenerator(std::mt19937& rng) : Dice(rng) {}

  std::string file() {
    // 15% of files stack a second tag right after the first. Then come up to 64 bytes of 0xAA and,
    // in 35% of files, an ID3v1 tag.
    std::string out = tag();
    if (chance(15)) out += tag();  // stacked
    out += std::string(static_cast<std::size_t>(uniform(0, 64)), '\xAA');
    if (chance(35)) out += fixtures::id3v1_tag({.title = "v1 title", .year = "1999", .genre = 17});
    // Flips hit 30% of files, 1 to 6 in each, and 10% of files are cut.
    damage(out, 30, 6, 10);
    return out;
  }

 private:
  std::string text(int encoding) {
    // Letters, Shift-JIS, 0xFF (unsynchronised), zeros that end or separate values.
    static const char* const kTexts[] = {"Title",      "\x83\x5c\x83\x69", "7/12", "(17)Rock",
                                         "2003-04-05", "\xFF\xFE",         "a\0b", "(200)(24)"};
    std::string out = pick(kTexts);
    // 15% of texts grow by 10 to 40000 bytes, longer than any small window.
    if (chance(15)) out.append(static_cast<std::size_t>(uniform(10, 40'000)), 'x');
    // Encodings 1 and 2 widen each byte to a 16-bit unit: little-endian for 1, with the FF FE mark
    // in half of them, and big-endian for 2.
    if (encoding == 1 || encoding == 2) {
      std::string wide = encoding == 1 && chance(50) ? "\xFF\xFE" : "";
      for (const char c : out) {
        wide += encoding == 2 ? std::string{'\0', c} : std::string{c, '\0'};
      }
      out = wide;
    }
    // 70% get a closing zero, two bytes wide for the 16-bit encodings.
    if (chance(70)) out.append(encoding == 1 || encoding == 2 ? 2 : 1, '\0');
    return out;
  }

  std::string frame(int version, bool frames_unsynchronised) {
    static const char* const kIds22[] = {"TT2", "TP1", "TAL", "TYE", "TRK", "TCO", "COM", "PIC"};
    static const char* const kIds[] = {"TIT2", "TPE1", "TALB", "TYER", "TDRC", "TRCK",
                                       "TCON", "COMM", "APIC", "Date", "TP1\0"};
    std::string id = version == 2 ? pick(kIds22) : pick(kIds);
    // Encoding 0 is twice as likely as each other value; 5 lies outside 0 to 3.
    const int encoding = pick({0, 0, 1, 2, 3, 5});
    std::string data = static_cast<char>(encoding) + text(encoding);
    std::uint16_t flags = 0;
    if (version >= 3 && chance(25)) {
      flags =
          static_cast<std::uint16_t>(version == 3 ? pick({0x0020, 0x0080, 0x0040})
                                                  : pick({0x0040, 0x0002, 0x0001, 0x0043, 0x0008}));
    }
    // The order matters. Version 4 data is unsynchronised first when its frame flag 0x0002 or the
    // tag asks for it. Then one byte goes in front for v3 flag 0x0020 or v4 flag 0x0040. Then, for
    // v4 flag 0x0001, the synchsafe length of all that comes first. The frame size counts the
    // result.
    if (version == 4 && ((flags & 0x0002) != 0 || frames_unsynchronised))
      data = fixtures::unsynchronise(data);
    if ((version == 3 && (flags & 0x0020) != 0) || (version == 4 && (flags & 0x0040) != 0)) {
      data = '\x05' + data;
    }
    if (version == 4 && (flags & 0x0001) != 0) {
      data = fixtures::synchsafe32(static_cast<std::uint32_t>(data.size())) + data;
    }
    const auto size = static_cast<std::uint32_t>(data.size());
    // Version 2 frames have a 3-byte id, a 3-byte big-endian size and no flags.
    if (version == 2) {
      return id +
             std::string{static_cast<char>(size >> 16), static_cast<char>(size >> 8),
                         static_cast<char>(size)} +
             data;
    }
    // Version 2.4 sizes are synchsafe, but some writers store them plain.
    const std::string size_bytes =
        version == 4 && chance(85) ? fixtures::synchsafe32(size) : be32(size);
    return id + size_bytes + static_cast<char>(flags >> 8) + static_cast<char>(flags & 0xFF) + data;
  }

  std::string tag() {
    const int version = pick({2, 3, 3, 4, 4});
    std::uint8_t flags = 0;
    // Flag 0x80 appears in 30% of tags. Versions 2 and 3 then unsynchronise the whole body below,
    // and version 4 does so frame by frame.
    if (chance(30)) flags |= 0x80;
    if (version >= 3 && chance(15)) flags |= 0x40;
    if (version == 4 && chance(15)) flags |= 0x10;
    std::string body;
    if ((flags & 0x40) != 0) {
      const auto content = static_cast<std::uint32_t>(uniform(0, 10));
      // The extended header size is plain and without its 4 bytes for version 3, and synchsafe
      // with them for version 4, as in TagGenerator.
      body += (version == 3 ? be32(content) : fixtures::synchsafe32(content + 4)) +
              std::string(content, '\0');
    }
    const bool frames_unsynchronised = version == 4 && (flags & 0x80) != 0;
    for (int frames = uniform(0, 9); frames > 0; --frames) {
      body += frame(version, frames_unsynchronised);
    }
    // Half the tags end with up to 2000 zero bytes.
    body.append(chance(50) ? static_cast<std::size_t>(uniform(0, 2000)) : 0, '\0');
    if (version < 4 && (flags & 0x80) != 0) body = fixtures::unsynchronise(body);
    // The header size counts the body as stored, after unsynchronisation.
    const std::string size = fixtures::synchsafe32(static_cast<std::uint32_t>(body.size()));
    std::string out =
        "ID3"s + static_cast<char>(version) + '\0' + static_cast<char>(flags) + size + body;
    // With flag 0x10 the header is repeated after the body with "3DI" in place of the marker.
    if ((flags & 0x10) != 0)
      out += "3DI"s + static_cast<char>(version) + '\0' + static_cast<char>(flags) + size;
    return out;
  }
};

TEST(Id3v2WindowedScan, FullReadingGivesTheSameTextsThroughAnyWindow) {
  const std::size_t kSmallWindows[] = {16, 17, 64, 1000};
  const SizeReport kReports[] = {SizeReport::Exact, SizeReport::Exact, SizeReport::Unknown,
                                 SizeReport::Overclaimed};
  std::mt19937 rng(20240612);
  int cases_with_items = 0;
  int texts_longer_than_window = 0;
  int unsynchronised_with_items = 0;
  int failures = 0;
  constexpr int kCases = 4000;
  for (int n = 0; n < kCases && failures < 5; ++n) {
    const std::size_t window =
        kSmallWindows[static_cast<std::size_t>(n) % std::size(kSmallWindows)];
    // The window changes each case and the report every 4 cases, so each 16 cases meet all 16
    // pairs.
    const SizeReport report = kReports[static_cast<std::size_t>(n / 4) % std::size(kReports)];
    // Half the files are the standard reading's damaged tags, half the full reading's own.
    const std::string file =
        n % 2 == 0 ? TagGenerator(rng, window).file() : FullTagGenerator(rng).file();

    // The reference is the same reader through its usual window; the small window must match it
    // exactly.
    const ScanResult expected = full_read(file, kId3v2WindowSize, report);
    const ScanResult actual = full_read(file, window, report);
    if (!same_or_reported(actual, expected, n, window, report, file)) ++failures;
    const TagTexts& texts = expected.info;
    if (texts != TagTexts{}) {
      ++cases_with_items;
      // Byte 5 holds the first header's flags after damage; bit 0x80 is the one that selects
      // unsynchronisation in FullTagGenerator.
      if (file.size() > 5 && (static_cast<unsigned char>(file[5]) & 0x80) != 0) {
        ++unsynchronised_with_items;
      }
    }
    for (const std::string* text :
         {&texts.Title, &texts.Artist, &texts.Album, &texts.Year, &texts.Track, &texts.Genre}) {
      if (text->size() > window) ++texts_longer_than_window;
    }
  }
  // The generators must reach what the comparison is about.
  EXPECT_GT(cases_with_items, kCases / 3);
  EXPECT_GT(texts_longer_than_window, kCases / 20);
  EXPECT_GT(unsynchronised_with_items, kCases / 20);
}

}  // namespace
}  // namespace mp3info
