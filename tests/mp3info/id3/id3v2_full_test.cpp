/*
 * Exercises ReadTagsFull, which reads a file's leading ID3v2 tag through windows of a chosen size.
 * It returns the six text items converted to code page 932, plus AudioOffset, the byte where audio
 * starts after any tags. Items the ID3v2 tag leaves empty are filled from an ID3v1 tag. read_full
 * wraps bytes in a BytesFile, tag_of hand-writes a tag header, and Id3v2Builder and id3v1_tag
 * assemble whole tags. Several tests compare small-window reads with a whole-file read, or count
 * the bytes the file hands out, to bound the work on cut, damaged or oversized input.
 */
#include "mp3info/id3/id3v2_full.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "mp3info/common/tag_text.h"
#include "support/bytes_file.h"
#include "support/mp3_builder.h"

namespace mp3info {
namespace {

using fixtures::be32;
using fixtures::id3v1_tag;
using fixtures::Id3v2Builder;
using fixtures::synchsafe32;
using fixtures::unsynchronise;
using namespace std::string_literals;

// The window defaults to kId3v2WindowSize; tests pass small windows so that frames and
// unsynchronised byte pairs straddle window edges.
FullTags read_full(const std::string& bytes, std::size_t window_size = kId3v2WindowSize) {
  fixtures::BytesFile file(bytes);
  return ReadTagsFull(file, window_size);
}

// A tag header with a synchsafe size, then `body` as it is.
std::string tag_of(std::uint8_t version, std::uint8_t flags, std::string_view body) {
  // Layout is "ID3", major version, revision 0, flags, then the body length as a synchsafe size.
  // The body is not unsynchronised here, so a caller setting flag 0x80 must pass bytes that are
  // already unsynchronised.
  return "ID3"s + static_cast<char>(version) + '\0' + static_cast<char>(flags) +
         synchsafe32(static_cast<std::uint32_t>(body.size())) + std::string(body);
}

TagTexts texts(std::string title, std::string artist, std::string album, std::string year,
               std::string track, std::string genre) {
  // Braces fill TagTexts in member order, so the arguments run title, artist, album, year, track,
  // genre, as every expectation below relies on.
  return {std::move(title), std::move(artist), std::move(album),
          std::move(year),  std::move(track),  std::move(genre)};
}

TEST(ReadTagsFull, ReadsTheTextFramesOfEachVersion) {
  struct Case {
    std::uint8_t version;
    const char* ids[6];
    std::string year_text;
  } const cases[] = {
      {2, {"TT2", "TP1", "TAL", "TYE", "TRK", "TCO"}, "2003"},
      {3, {"TIT2", "TPE1", "TALB", "TYER", "TRCK", "TCON"}, "2003"},
      {4, {"TIT2", "TPE1", "TALB", "TDRC", "TRCK", "TCON"}, "2003-04-05T06:07"},
      {3, {"TIT2", "TPE1", "TALB", "TDRC", "TRCK", "TCON"}, "2003-04"},  // writers mix them
      {4, {"TIT2", "TPE1", "TALB", "TYER", "TRCK", "TCON"}, "2003"},
  };
  for (const Case& c : cases) {
    // The encoding-0 title bytes must pass through unchanged, and the genre "(17)" must come back
    // as "Rock".
    const std::string tag = Id3v2Builder(c.version)
                                .text_frame(c.ids[0], "\x8a\x43\x82\xcc\x95\x5c")
                                .text_frame(c.ids[1], "Artist")
                                .text_frame(c.ids[2], "Album")
                                .text_frame(c.ids[3], c.year_text)
                                .text_frame(c.ids[4], "5/12")
                                .text_frame(c.ids[5], "(17)")
                                .padding(32)
                                .build();
    const FullTags read = read_full(tag + "\xFF\xFB\x90\x64");
    EXPECT_EQ(read.Texts,
              texts("\x8a\x43\x82\xcc\x95\x5c", "Artist", "Album", "2003", "5/12", "Rock"))
        << c.ids[0] << int{c.version};
    // AudioOffset includes the 32 padding bytes, so it lands on the first byte after the tag.
    EXPECT_EQ(read.AudioOffset, tag.size()) << int{c.version};
  }
}

// Each body starts with an encoding byte. 0 keeps the bytes as they are, 1 is UTF-16
// (little-endian when there is no byte-order mark), 2 is UTF-16BE and 3 is UTF-8. A character with
// no code page 932 form becomes '?', and only the first of several zero-separated values is kept.
TEST(ReadTagsFull, ConvertsEachEncodingToCodePage932) {
  struct Case {
    std::string body;  // encoding byte and text
    std::string title;
    const char* shows;
  } const cases[] = {
      {"\0\x8a\x43\x82\xcc"s, "\x8a\x43\x82\xcc", "encoding 0 keeps its bytes"},
      {"\0\xFF\xFE\x81"s, "\xFF\xFE\x81", "even bytes that are no Shift-JIS"},
      {"\x01\xFF\xFE\x42\x30\x52\x22\0\0"s, "\x82\xA0\x81\xE0", "UTF-16 with FF FE"},
      {"\x01\xFE\xFF\x30\x42\x22\x52\0\0"s, "\x82\xA0\x81\xE0", "UTF-16 with FE FF"},
      {"\x01\x42\x30\0\0"s, "\x82\xA0", "UTF-16 without a mark: little-endian"},
      {"\x02\x30\x42\x00\xA5\0\0"s, "\x82\xA0?", "UTF-16BE; the yen sign has no form"},
      {"\x03\xE3\x81\x82\xE2\x85\xB0"s, "\x82\xA0\xFA\x40", "UTF-8"},
      {"\x03\xEF\xBB\xBF\xE3\x81\x82\0"s, "\x82\xA0", "UTF-8 with a byte-order mark"},
      {"\x03One\0Two"s, "One", "several values: the first"},
      {"\x01\xFF\xFEO\0\0\0\xFF\xFET\0\0\0"s, "O", "several UTF-16 values: the first"},
      {"\x01\xFF\xFE"s
       "A\0\x00\x4E\0\0"s,
       "A\x88\xEA", "a zero byte inside a code unit"},
      {"\x01\xFF\xFEL\0e\0m\0\0"s, "Lem", "UTF-16, a one-byte terminator"},
      {"\x02\0L\0e\0m\0"s, "Lem", "UTF-16BE, an odd frame size"},
      {"\x04Four"s, "v1", "an unknown encoding: the frame is not used"},
  };
  for (const Case& c : cases) {
    // An ID3v1 tag titled "v1" follows, so a rejected frame, such as one with encoding 4, shows up
    // as the title "v1".
    const std::string file =
        Id3v2Builder(4).frame("TIT2", c.body).build() + id3v1_tag({.title = "v1", .artist = "a"});
    EXPECT_EQ(read_full(file).Texts.Title, c.title) << c.shows;
  }
}

TEST(ReadTagsFull, V24FrameSizeIsPlainWhereOnlyThePlainSizeEndsOnAFrame) {
  // The size field of a title frame of `length` bytes: synchsafe, as the format says; plain,
  // where synchsafe 72 would end inside the text; synchsafe 128, ending on a frame where plain
  // 256 would not.
  const std::pair<std::string, std::size_t> cases[] = {
      {synchsafe32(200), 200}, {be32(200), 200}, {synchsafe32(128), 128}};
  // Worked: be32(200) ends in 0xC8, and keeping seven bits gives 0x48 = 72, which ends inside the
  // title. synchsafe32(128) is 00 00 01 00, which read plain is 256.
  for (const auto& [size_field, length] : cases) {
    // length - 1 because the frame's data is one encoding byte plus the title.
    const std::string title(length - 1, 'x');
    // The three zero bytes are two flag bytes and encoding 0. TPE1's size 7 reads the same plain
    // or synchsafe, and 300 zero bytes of padding follow.
    const std::string body = "TIT2"s + size_field + "\0\0\0"s + title +
                             "TPE1\0\0\0\x07\0\0\0Artist"s + std::string(300, '\0');
    const FullTags read = read_full(tag_of(4, 0, body));
    EXPECT_EQ(read.Texts.Title, title) << length;
    EXPECT_EQ(read.Texts.Artist, "Artist") << length;
  }
}

TEST(ReadTagsFull, UndoesUnsynchronisation) {
  const std::string utf16_title = "\x01\xFF\xFE\x42\x30\x21\xFF\0\0"s;  // あ and Ａ: 0xFF twice
  const std::string artist = "\0Artist"s;
  // The size field counts the body as passed: synchsafe for 2.4, plain for 2.3. The flag word
  // follows, high byte first.
  const auto frame = [](std::string_view id, std::string_view body, std::uint16_t flags,
                        std::uint8_t version) {
    return std::string(id) +
           (version == 4 ? synchsafe32(static_cast<std::uint32_t>(body.size()))
                         : be32(static_cast<std::uint32_t>(body.size()))) +
           static_cast<char>(flags >> 8) + static_cast<char>(flags & 0xFF) + std::string(body);
  };
  // This body is unsynchronised as a whole below, so these frame sizes count restored bytes.
  const std::string v23 = frame("TIT2", utf16_title, 0, 3) + frame("TPE1", artist, 0, 3);
  // Version 2.4: each frame on its own, its data-length indicator giving the restored size.
  const std::string v24_title = frame(
      "TIT2",
      synchsafe32(static_cast<std::uint32_t>(utf16_title.size())) + unsynchronise(utf16_title),
      0x0003, 4);
  // The 2.4 title frame sets flags 0x0003 (unsynchronised plus data length). Its size counts the
  // four length bytes and the stored text, while the length field holds the restored 9.
  struct Case {
    std::string file;
    const char* shows;
  } const cases[] = {
      {tag_of(3, 0x80, unsynchronise(v23)), "2.3: the whole tag"},
      {tag_of(2, 0x80, unsynchronise("TT2\0\0\x09"s + utf16_title + "TP1\0\0\x07"s + artist)),
       "2.2: the whole tag"},
      {tag_of(4, 0, v24_title + frame("TPE1", artist, 0, 4)), "2.4: one frame"},
      {tag_of(4, 0x80,
              frame("TIT2", unsynchronise(utf16_title), 0, 4) + frame("TPE1", artist, 0, 4)),
       "2.4: the tag flag for every frame"},
  };
  // In the 2.2 row, sizes 9 and 7 are the restored lengths of the title and artist bodies. The
  // last row sets only the tag flag, and each frame body is unsynchronised on its own, with its
  // size counting the stored bytes.
  for (const Case& c : cases) {
    const FullTags read = read_full(c.file);
    EXPECT_EQ(read.Texts.Title, "\x82\xA0\x82\x60") << c.shows;
    EXPECT_EQ(read.Texts.Artist, "Artist") << c.shows;
    // AudioOffset equals the file size because it counts stored bytes, not restored ones.
    EXPECT_EQ(read.AudioOffset, c.file.size()) << c.shows;
  }
}

// Restoring a window's bytes must not depend on where the windows fall: a 0xFF at a window's
// end, its inserted zero at the next one's start, runs of 0xFF, misspelt frames skipped.
TEST(ReadTagsFull, UnsynchronisedTagGivesTheSameTextsThroughAnyWindow) {
  // Runs of 0xFF and an 0xFF before 0xFE, placed in the title, a private frame, a misspelt Date
  // frame claiming 7 bytes, and the artist.
  const std::string ffs = "\xFF\xFF\xFFx\xFF\xFE\xFF"s;
  const std::string v23 = Id3v2Builder(3)
                              .text_frame("TIT2", "T" + ffs)
                              .frame("PRIV", ffs + ffs + ffs)
                              .frame_claiming_size("Date", 7, ffs)
                              .text_frame("TPE1", ffs + "A")
                              .frame("TALB", "\x01\xFF\xFE\x42\x30\x21\xFF\0\0"s)
                              .text_frame("TCON", "(17)")
                              .build();
  // substr(10) drops the builder's header. The frames are unsynchronised and rewrapped with flag
  // 0x80, and four bytes after the tag begin the audio.
  const std::string good = tag_of(3, 0x80, unsynchronise(v23.substr(10))) + "\xFF\xFB\x90\x64"s;
  // A fixed seed makes every failing round repeat.
  std::mt19937 random(19);
  for (int round = 0; round < 200; ++round) {
    std::string file = good;
    // Rounds whose round % 4 is 1 to 3 overwrite that many random bytes past the header with 0xFF,
    // creating new pairs that every window must restore alike. Every fourth round leaves the file
    // intact.
    for (int i = 0; i < round % 4; ++i) file[10 + random() % (file.size() - 10)] = '\xFF';
    // A window as large as the file reads everything in one piece and serves as the reference.
    const TagTexts whole = read_full(file, file.size()).Texts;
    if (round == 0) {
      // Only the intact file has known texts: the misspelt frame is skipped, year and track are
      // empty, and (17) gives Rock.
      EXPECT_EQ(whole, texts("T" + ffs, ffs + "A", "\x82\xA0\x82\x60", "", "", "Rock"));
    }
    // Every window from 16 to 80 bytes must give exactly the reference texts.
    for (std::size_t window = 16; window <= 80; ++window) {
      EXPECT_EQ(read_full(file, window).Texts, whole) << "round " << round << ", window " << window;
    }
  }
}

// A tag may claim 256 MiB and a frame in it 2 GiB: a claim beyond the bytes that remain leads
// past the tag, so nothing after it is read.
TEST(ReadTagsFull, UnsynchronisedFrameClaimingMoreThanTheTagHoldsIsNotWalkedThrough) {
  // APIC claims 0x7FFFFFFF bytes but holds none, and substr(10) keeps only the frames.
  const std::string frames = Id3v2Builder(3)
                                 .text_frame("TIT2", "Title")
                                 .frame_claiming_size("APIC", 0x7FFFFFFF, "")
                                 .build()
                                 .substr(10);
  // The header claims 7F 7F 7F 7F, the largest synchsafe size, and sets flag 0x80.
  std::string file = "ID3\x03\0\x80\x7F\x7F\x7F\x7F"s + unsynchronise(frames);
  // resize pads with zeros to 1 MiB, still far short of the claim, and the ID3v1 tag sits at the
  // new end.
  file.resize(1024 * 1024);
  file += id3v1_tag({.artist = "v1"});
  fixtures::BytesFile bytes(file);
  const FullTags read = ReadTagsFull(bytes);
  EXPECT_EQ(read.Texts.Title, "Title");
  EXPECT_EQ(read.Texts.Artist, "v1");
  // The title comes from before the oversized frame and the artist from ID3v1. Fewer than two
  // windows of bytes are read, so the megabyte of zeros is never walked.
  EXPECT_LT(bytes.bytes_read, 2 * kId3v2WindowSize);
}

// Each unreadable first TIT2 must be passed over so that the later readable TIT2 "T" fills the
// title, and AudioOffset must still land at the tag's end.
TEST(ReadTagsFull, PassesOverExtendedHeaderAndUnreadableFrames) {
  struct Case {
    std::string file;
    const char* shows;
  } const cases[] = {
      {Id3v2Builder(3).extended_header("\0\0\0\x06\0\0\0\0\0\0"s).text_frame("TIT2", "T").build(),
       "2.3 extended header: its size counts what follows it"},
      {Id3v2Builder(4).extended_header("\0\0\0\x06\x01\0"s).text_frame("TIT2", "T").build(),
       "2.4 extended header: a synchsafe size that counts itself"},
      {Id3v2Builder(3).frame("TIT2", "\0\0\0\x10x\x9c"s, 0x0080).text_frame("TIT2", "T").build(),
       "2.3 compressed"},
      {Id3v2Builder(3).frame("TIT2", "\x01\0Secret"s, 0x0040).text_frame("TIT2", "T").build(),
       "2.3 encrypted"},
      {Id3v2Builder(4).frame("TIT2", "\0\0\0\x10x\x9c"s, 0x0009).text_frame("TIT2", "T").build(),
       "2.4 compressed"},
      {Id3v2Builder(4).frame("TIT2", "\x01\0Secret"s, 0x0004).text_frame("TIT2", "T").build(),
       "2.4 encrypted"},
      {Id3v2Builder(3).frame("TIT2", "\x05\0T"s, 0x0020).build(), "2.3 group byte"},
      {Id3v2Builder(4).frame("TIT2", "\x05\0\0\0\x02\0T"s, 0x0041).build(),
       "2.4 group byte and data length"},
  };
  // The 2.3 extended header has size 6 plus its four size bytes, ten bytes in all; the 2.4 one is
  // six bytes counting itself. In the grouped rows the group byte 0x05 comes first, and in 2.4 the
  // data length 00 00 00 02 follows it, covering the encoding byte and "T".
  for (const Case& c : cases) {
    // The ID3v1 tag carries no title, so the title can come only from the ID3v2 frames.
    const FullTags read = read_full(c.file + id3v1_tag({.artist = "v1"}));
    EXPECT_EQ(read.Texts.Title, "T") << c.shows;
    EXPECT_EQ(read.AudioOffset, c.file.size()) << c.shows;
  }
}

TEST(ReadTagsFull, AudioOffsetAllowsForFooterAndStackedTags) {
  const std::string first = Id3v2Builder(3).text_frame("TIT2", "First").padding(16).build();
  const std::string second = Id3v2Builder(4).text_frame("TPE1", "Second").build();
  // Flag 0x10 marks a 2.4 footer; the footer bytes themselves are written on the next line.
  const std::string with_footer = Id3v2Builder(4).flags(0x10).text_frame("TIT2", "F").build();
  // The footer repeats the header with "3DI" in place of "ID3" and copies its four size bytes, so
  // AudioOffset is the tag size plus 10.
  const std::string footer = "3DI\x04\0\x10"s + with_footer.substr(6, 4);
  const std::string audio = "\xFF\xFB\x90\x64"s;
  // Whatever follows the first tag, its texts are the only ones read.
  const std::tuple<std::string, std::uint64_t, const char*> cases[] = {
      {first + audio, first.size(), "one tag"},
      {first + second + audio, first.size() + second.size(), "a second tag is not read"},
      {first + second + second + audio, first.size() + 2 * second.size(), "nor a third"},
      {with_footer + footer + audio, with_footer.size() + 10, "a 2.4 footer"},
      {first + audio + second, first.size(), "a tag after the audio is not looked at"},
  };
  // Artist stays empty in every row: the second tag's TPE1 is never read, and there is no ID3v1
  // tag.
  for (const auto& [file, offset, shows] : cases) {
    const FullTags read = read_full(file);
    EXPECT_EQ(read.AudioOffset, offset) << shows;
    EXPECT_EQ(read.Texts.Artist, "") << shows;
  }
}

// A reference in parentheses gives its name, and text after it is dropped. "((" stands for a
// literal parenthesis, and an unknown reference such as (999) yields the text after it. Trailing
// spaces are trimmed, and a bare number gives a name only where it names one, so "200" stays as
// text.
TEST(ReadTagsFull, GenreTakesTheFirstValueOfEveryForm) {
  // The genre texts of every version, read from every version's frame; "|" stands for the
  // zero byte between version 2.4's values.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"(17)", "Rock"},
      {"(17)Rock & Roll", "Rock"},
      {"(17)(24)", "Rock"},
      {"((17) x", "(17) x"},
      {"(RX)", "Remix"},
      {"(CR)", "Cover"},
      {"(999)Own", "Own"},
      {"(Own", "(Own"},
      {"Own genre  ", "Own genre"},
      {"17", "Rock"},
      {"RX", "Remix"},
      {"CR", "Cover"},
      {"200", "200"},
      {"17|24", "Rock"},
      {"Jazz|(17)", "Jazz"},
      {"(148)", "Abstract"},
      {"191", "Psybient"},
      {"(99)", "Acoustic"},
      {"(40)", "Alt. Rock"},
      {"(133)", "Afro-Punk"},
      // No reference: the text as the peers keep it, parentheses and all.
      {"(Rap & Hip-Hop)", "(Rap & Hip-Hop)"},
      {"(999)(Rap & Hip-Hop)", "(Rap & Hip-Hop)"},
      {"(17)(Rap & Hip-Hop)", "Rock"},
      {"()", "()"},
  };
  for (const auto& [text, genre] : cases) {
    // Encoding byte 0 comes first, and each "|" becomes a zero byte.
    std::string body = "\0"s + std::string(text);
    std::replace(body.begin(), body.end(), '|', '\0');
    // Versions 2, 3 and 4 must agree, with TCO taking TCON's place in 2.2.
    for (const int version : {2, 3, 4}) {
      const std::string id = version == 2 ? "TCO" : "TCON";
      EXPECT_EQ(read_full(Id3v2Builder(static_cast<std::uint8_t>(version)).frame(id, body).build())
                    .Texts.Genre,
                genre)
          << text << " in version " << version;
    }
  }
  // A UTF-16 value with a byte-order mark is converted before its reference is read.
  const std::string utf16 = "\x01\xFF\xFE(\0001\0003\0)\0\0\0"s;
  EXPECT_EQ(read_full(Id3v2Builder(4).frame("TCON", utf16).build()).Texts.Genre, "Pop");
}

TEST(ReadTagsFull, ItemsTheId3v2TagLeavesEmptyComeFromId3v1) {
  // Track 7 and genre byte 150 must come back as "7" and "Baroque".
  const std::string v1 = id3v1_tag({"T1", "A1", "L1", "1999", "c", 7, 150});
  struct Case {
    std::string id3v2;
    TagTexts expected;
    const char* shows;
  } const cases[] = {
      {"", texts("T1", "A1", "L1", "1999", "7", "Baroque"), "no ID3v2 tag"},
      {Id3v2Builder(3).text_frame("TIT2", "T2").text_frame("TCON", "(200)").build(),
       texts("T2", "A1", "L1", "1999", "7", "Baroque"), "a genre naming nothing"},
      {Id3v2Builder(3).text_frame("TIT2", "").text_frame("TIT2", "T2").build(),
       texts("T2", "A1", "L1", "1999", "7", "Baroque"), "an empty frame leaves room"},
      {Id3v2Builder(4)
           .text_frame("TIT2", "T2")
           .text_frame("TPE1", "A2")
           .text_frame("TALB", "L2")
           .text_frame("TDRC", "2004")
           .text_frame("TRCK", "3")
           .text_frame("TCON", "Pop")
           .build(),
       texts("T2", "A2", "L2", "2004", "3", "Pop"), "a full ID3v2 tag"},
  };
  // "(200)" names nothing and leaves Genre empty for ID3v1 to fill, whereas the bare text "200" is
  // kept. An empty TIT2 does not count as the first title frame.
  for (const Case& c : cases) {
    // The ID3v1 tag sits after the audio at the file's end. AudioOffset is the ID3v2 tag's size,
    // which is zero when there is no ID3v2 tag.
    const FullTags read = read_full(c.id3v2 + "\xFF\xFB\x90\x64"s + v1);
    EXPECT_EQ(read.Texts, c.expected) << c.shows;
    EXPECT_EQ(read.AudioOffset, c.id3v2.size()) << c.shows;
  }
}

TEST(ReadTagsFull, Id3v1GenreByteIsNamedAsThePlayersNameIt) {
  for (const auto& [genre, name] : {std::pair<std::uint8_t, std::string_view>{40, "Alt. Rock"},
                                    {67, "Psychedelic"},
                                    {191, "Psybient"},
                                    {192, ""}}) {
    // Bytes 40 and 191 name their genres; 192 names none and gives an empty Genre.
    EXPECT_EQ(read_full(id3v1_tag({.title = "T", .genre = genre})).Texts.Genre, name) << int{genre};
  }
}

// Real files hold frames under identifiers no reader knows ("Date", "T+LB", "TP1\0").
TEST(ReadTagsFull, MisspeltFrameIsPassedOverWhereItsSizeLeadsToAFrameOrPadding) {
  // Builds a title, then a misspelt frame that claims `size` but holds 12 bytes of 0xFF, then the
  // artist, then 16 padding bytes.
  const auto tag_with = [](std::uint8_t version, std::string_view misspelt, std::uint32_t size,
                           std::uint8_t flags = 0) {
    const std::string_view title = version == 2 ? "TT2" : "TIT2";
    const std::string_view artist = version == 2 ? "TP1" : "TPE1";
    return Id3v2Builder(version)
        .flags(flags)
        .text_frame(title, "Title")
        .frame_claiming_size(misspelt, size, std::string(12, '\xFF'))
        .text_frame(artist, "Artist")
        .padding(16)
        .build();
  };
  struct Case {
    std::string file;
    const char* artist;
    const char* shows;
  } const cases[] = {
      {tag_with(3, "Date", 12), "Artist", "2.3, a frame follows"},
      {tag_with(3, "TP1\0"s, 12), "Artist", "2.3, a zero in the identifier"},
      {tag_with(4, "T+LB", 12), "Artist", "2.4"},
      {tag_with(2, "T+L", 12), "Artist", "2.2"},
      {tag_with(3, "Date", 11), "", "the size leads into a frame"},
      {tag_with(3, "Date", 13), "", "the size leads past a frame's start"},
      {tag_with(3, "Date", 4096), "", "the size leads past the tag"},
  };
  // Only a claim of exactly 12 reaches the artist frame. Claims of 11, 13 and 4096 stop the scan,
  // so Artist is empty, while Album still comes from ID3v1.
  for (const Case& c : cases) {
    const FullTags read = read_full(c.file + id3v1_tag({.album = "v1"}));
    EXPECT_EQ(read.Texts.Title, "Title") << c.shows;
    EXPECT_EQ(read.Texts.Artist, c.artist) << c.shows;
    EXPECT_EQ(read.Texts.Album, "v1") << c.shows;
  }
  // In an unsynchronised tag the size counts the restored bytes: 12 0xFF, stored as 24 bytes.
  const std::string v23 = tag_with(3, "Date", 12);
  const std::string unsynchronised = tag_of(3, 0x80, unsynchronise(v23.substr(10)));
  EXPECT_EQ(read_full(unsynchronised).Texts.Artist, "Artist");
}

// TYER comes first, so Year is 2001 and TDRC's 2002 is ignored, as is the second TIT2. The 20 zero
// bytes end the scan, so the TPE1 after them is never seen.
TEST(ReadTagsFull, FirstFrameOfAnItemCountsAndTheScanStopsAtPadding) {
  const std::string tag = Id3v2Builder(3)
                              .text_frame("TYER", "2001")
                              .text_frame("TDRC", "2002")
                              .text_frame("TIT2", "First")
                              .text_frame("TIT2", "Second")
                              .padding(20)
                              .text_frame("TPE1", "After padding")
                              .build();
  const FullTags read = read_full(tag);
  EXPECT_EQ(read.Texts.Year, "2001");
  EXPECT_EQ(read.Texts.Title, "First");
  EXPECT_EQ(read.Texts.Artist, "");
}

TEST(ReadTagsFull, ReadsAtMostOneItemsTextAndNoPicture) {
  // Picture header bytes followed by 0xFF up to 4 MiB, none of which may be read.
  std::string picture = "\0image/jpeg\0\x03\0"s;
  picture.resize(4 * 1024 * 1024, '\xFF');
  for (const std::uint8_t version : {std::uint8_t{3}, std::uint8_t{4}}) {
    const std::string tag = Id3v2Builder(version)
                                .text_frame("TIT2", std::string(1024 * 1024, 'x'))
                                .frame("APIC", picture)
                                .text_frame("TPE1", "After")
                                .build();
    fixtures::BytesFile file(tag);
    const FullTags read = ReadTagsFull(file);
    // A 1 MiB title is cut to kMaxItemTextSize.
    EXPECT_EQ(read.Texts.Title, std::string(kMaxItemTextSize, 'x')) << int{version};
    EXPECT_EQ(read.Texts.Artist, "After") << int{version};
    // No single request exceeds a window. The total stays under one item's cap plus eight windows,
    // so neither the rest of the title nor the picture is read.
    EXPECT_LE(file.largest_request, kId3v2WindowSize) << int{version};
    EXPECT_LT(file.bytes_read, kMaxItemTextSize + 8 * kId3v2WindowSize) << int{version};
  }
}

// Cut a good file at every length, then damage it byte by byte: every read ends with some
// texts, none longer than the bound, and costs no more than a few passes over the file.
TEST(ReadTagsFull, AnyCutOrDamagedFileIsReadWithinBounds) {
  // Combines a 2.4 extended header, a UTF-16 title, and an artist frame with flags 0x0003 whose
  // data length 3 covers the restored bytes. A genre, padding, a stacked 2.2 tag, audio and an
  // ID3v1 tag follow.
  const std::string good = Id3v2Builder(4)
                               .extended_header("\0\0\0\x06\x01\0"s)
                               .frame("TIT2", "\x01\xFF\xFE\x42\x30\0\0"s)
                               .frame("TPE1", "\0\0\0\x03" + unsynchronise("\0\xFF\xE0"), 0x0003)
                               .text_frame("TCON", "(17)")
                               .padding(8)
                               .build() +
                           Id3v2Builder(2).text_frame("TT2", "Two").build() + "\xFF\xFB\x90\x64"s +
                           id3v1_tag({.title = "v1", .genre = 180});
  const auto check = [](const std::string& bytes, std::size_t window) {
    fixtures::BytesFile file(bytes);
    const FullTags read = ReadTagsFull(file, window);
    for (const std::string* text : {&read.Texts.Title, &read.Texts.Artist, &read.Texts.Album,
                                    &read.Texts.Year, &read.Texts.Track, &read.Texts.Genre}) {
      // Every item must stay within the cap, whatever the input.
      EXPECT_LE(text->size(), kMaxItemTextSize);
    }
    // Total bytes read must stay under four times the file size plus 1024.
    EXPECT_LE(file.bytes_read, 4 * bytes.size() + 1024) << bytes.size();
  };
  // Tries every prefix, from empty to whole, with both the default window and a 16-byte one.
  for (std::size_t length = 0; length <= good.size(); ++length) {
    check(good.substr(0, length), kId3v2WindowSize);
    check(good.substr(0, length), 16);
  }
  std::mt19937 random(932);
  for (int round = 0; round < 2000; ++round) {
    std::string damaged = good;
    for (int i = 0; i < 4; ++i) {
      // Four random positions each get a random value, and the window then varies from 16 to 79
      // bytes.
      damaged[random() % damaged.size()] = static_cast<char>(random() & 0xFF);
    }
    check(damaged, 16 + random() % 64);
  }
}

}  // namespace
}  // namespace mp3info

namespace mp3info {
namespace {

// ReadId3v2TagFullAt reads only the tag at the offset, within size bytes, so the head tag's album
// and the ID3v1 year never appear.
TEST(Id3v2TagAt, ReadsTheTagInItsSpanAloneWithoutId3v1OrTheFileStart) {
  const std::string head = fixtures::Id3v2Builder(3).text_frame("TALB", "At Start").build();
  const std::string tag =
      fixtures::Id3v2Builder(4).text_frame("TIT2", "Inside").text_frame("TPE1", "Beyond").build();
  const std::string file_bytes = head + "chunk" + tag + fixtures::id3v1_tag({.year = "1990"});
  const std::uint64_t offset = head.size() + 5;
  struct Case {
    const char* what;
    std::uint64_t offset, size;
    TagTexts expected;
  };
  // 10 + 10 + 1 + 6 is the tag header, TIT2's frame header, its encoding byte and "Inside", so
  // that span ends right before TPE1.
  const Case cases[] = {
      {"the whole tag", offset, tag.size(), {"Inside", "Beyond", "", "", "", ""}},
      {"a span that ends after the first frame",
       offset,
       10 + 10 + 1 + 6,
       {"Inside", "", "", "", "", ""}},
      {"a span too short for the header", offset, 9, {}},
      {"no tag starts there", offset + 1, tag.size(), {}},
      {"a span past the end", file_bytes.size() + 10, 100, {}},
  };
  // A span too short for a header, an offset without "ID3", or an offset past the file all give
  // empty texts.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixtures::BytesFile file(file_bytes);
    EXPECT_EQ(ReadId3v2TagFullAt(file, c.offset, c.size), c.expected);
  }
}

}  // namespace
}  // namespace mp3info
