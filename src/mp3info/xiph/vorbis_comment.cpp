/*
 * Reads a Vorbis comment packet through PacketBytes. It skips the vendor string, then looks at up
 * to kMaxVorbisComments comments, reading only a short head of each to learn its key. A value is
 * fetched only for the first comment of each of the six keys, and everything left of a comment is
 * skipped by its size. Values are cut at the first zero, DATE keeps four characters, and the text
 * is converted from UTF-8 to CP932 into the matching TagTexts member. A short read or a failed
 * skip ends the walk and keeps the items already filled.
 */
#include "mp3info/xiph/vorbis_comment.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "mp3info/common/byte_order.h"
#include "mp3info/common/tag_text.h"
#include "text/cp932.h"

namespace mp3info {
namespace {

struct CommentKey {
  std::string_view Name;
  std::string TagTexts::*Member;
};

constexpr std::array<CommentKey, 6> kKeys = {{
    {"TITLE", &TagTexts::Title},
    {"ARTIST", &TagTexts::Artist},
    {"ALBUM", &TagTexts::Album},
    {"DATE", &TagTexts::Year},
    {"TRACKNUMBER", &TagTexts::Track},
    {"GENRE", &TagTexts::Genre},
}};

// The longest key and its "=": what of a comment is read before its key is known.
constexpr std::size_t kKeyPrefixSize = 12;

bool same_key(std::string_view stored, std::string_view wanted) {
  return stored.size() == wanted.size() &&
         std::equal(stored.begin(), stored.end(), wanted.begin(), [](char a, char b) {
           // Only the stored key is folded to upper case; the names in kKeys are already upper
           // case, so "title" and "Title" both match "TITLE".
           return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
         });
}

std::optional<std::size_t> key_index(std::string_view key) {
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (same_key(key, kKeys[i].Name)) return i;
  }
  return std::nullopt;
}

// Fewer than four bytes left gives nullopt, which the caller takes as the end of the list.
std::optional<std::uint32_t> read_le32(PacketBytes& packet) {
  std::string bytes;
  if (packet.read(4, bytes) != 4) return std::nullopt;
  return ReadLe32(bytes);
}

}  // namespace

TagTexts ReadVorbisComment(PacketBytes& packet) {
  TagTexts texts;
  const auto vendor_size = read_le32(packet);
  if (!vendor_size || !packet.skip(*vendor_size)) return texts;
  const auto count = read_le32(packet);
  if (!count) return texts;
  std::array<bool, kKeys.size()> found{};
  for (std::uint32_t i = 0; i < std::min(*count, kMaxVorbisComments); ++i) {
    const auto size = read_le32(packet);
    if (!size) break;
    std::string comment;
    // A comment shorter than the prefix is read whole: a size of 5 reads all 5 bytes and leaves
    // rest at 0.
    const std::size_t head_size = std::min<std::size_t>(*size, kKeyPrefixSize);
    if (packet.read(head_size, comment) != head_size) break;
    const std::size_t equals = comment.find('=');
    const auto index = equals == std::string::npos
                           ? std::nullopt
                           : key_index(std::string_view(comment).substr(0, equals));
    std::uint64_t rest = *size - head_size;
    if (index && !found[*index]) {
      std::string value = comment.substr(equals + 1);
      // The head may already hold part of the value after "="; only enough is read to bring the
      // value up to kMaxItemTextSize, and the rest is skipped below.
      const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(
          rest, kMaxItemTextSize - std::min(value.size(), kMaxItemTextSize)));
      // A value cut short by the packet's end is not the stored one: the item stays empty.
      if (packet.read(wanted, value) != wanted) break;
      rest -= wanted;
      found[*index] = true;
      std::string_view stored = UntilFirstZero(value);
      if (kKeys[*index].Member == &TagTexts::Year) stored = FirstUtf8Characters(stored, 4);
      texts.*kKeys[*index].Member = text::utf8_to_cp932(stored);
    }
    if (!packet.skip(rest)) break;
  }
  return texts;
}

}  // namespace mp3info
