/*
 * Tests restoring unsynchronised ID3v2 data, where each 0xFF is followed by an inserted zero that
 * must be dropped. RestoreUnsynchronised works on a whole buffer. UnsyncDecoder works piece by
 * piece: it stops once it has restored the bytes wanted, reports the stored and restored counts it
 * used, and carries an owed zero into its next call.
 */
#include "mp3info/id3/id3v2_unsync.h"

#include <gtest/gtest.h>

#include <string>

namespace mp3info {
namespace {

using namespace std::string_literals;

TEST(Id3v2Unsync, DropsTheZeroAfterEach0xFF) {
  struct Case {
    std::string stored;
    std::string restored;
  } const cases[] = {
      {"", ""},
      {"abc", "abc"},
      {"\xFF\x00"s, "\xFF"s},
      {"\xFF\x00\xE0"s, "\xFF\xE0"s},
      {"\xFF\x00\x00"s, "\xFF\x00"s},          // only the first zero was put there
      {"\xFF\xFF\x00\x00"s, "\xFF\xFF\x00"s},  // the zero follows the second 0xFF
      {"\xFF\x00\xFF\x00"s, "\xFF\xFF"s},
      {"\x00\xFF"s, "\x00\xFF"s},
      {"a\xFF"
       "b\x00"s,
       "a\xFF"
       "b\x00"s},
  };
  for (const Case& c : cases) EXPECT_EQ(RestoreUnsynchronised(c.stored), c.restored);
}

TEST(Id3v2Unsync, PiecesGiveWhatTheWholeGivesWhereverTheyAreCut) {
  const std::string stored = "a\xFF\x00\xFF\x00\x00\xFF\xFF\x00z\xFF\x00"s;
  const std::string whole = RestoreUnsynchronised(stored);
  for (std::size_t cut = 0; cut <= stored.size(); ++cut) {
    UnsyncDecoder decoder;
    std::string out;
    // 1000 exceeds what any piece restores, so only the piece length bounds each call. Cuts
    // between a 0xFF and its zero test the carried state.
    const auto first = decoder.take(std::string_view(stored).substr(0, cut), 1000, &out);
    const auto second = decoder.take(std::string_view(stored).substr(cut), 1000, &out);
    EXPECT_EQ(out, whole) << "cut at " << cut;
    EXPECT_EQ(first.Stored + second.Stored, stored.size()) << "cut at " << cut;
    EXPECT_EQ(first.Restored + second.Restored, whole.size()) << "cut at " << cut;
  }
}

TEST(Id3v2Unsync, TakesNoMoreThanWantedAndLeavesTheOwedZeroForTheNextCall) {
  UnsyncDecoder decoder;
  std::string out;
  const std::string stored =
      "ab\xFF\x00"
      "cd"s;
  const auto step = decoder.take(stored, 3, &out);
  EXPECT_EQ(out, "ab\xFF"s);
  EXPECT_EQ(step.Stored, 3u);
  EXPECT_EQ(step.Restored, 3u);
  // With no output the call still consumes input: the owed zero uses a stored byte without
  // counting as restored, then "c" fills the one byte wanted.
  const auto rest = decoder.take(std::string_view(stored).substr(step.Stored), 1, nullptr);
  EXPECT_EQ(rest.Stored, 2u);  // the zero, then "c"
  EXPECT_EQ(rest.Restored, 1u);
  EXPECT_EQ(out, "ab\xFF"s);  // nothing appended without a place to put it
}

}  // namespace
}  // namespace mp3info
