#include "mp3info/ape/apev2_tag.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "mp3info/common/byte_order.h"
#include "mp3info/common/tag_text.h"
#include "mp3info/id3/id3v1_probe.h"
#include "mp3info/mpeg/audio_end.h"
#include "text/cp932.h"

namespace mp3info {
namespace {

// An item: value size and flags (32-bit little-endian), the key (ASCII, 2 to 255 bytes) ending
// in a zero byte, then the value.
constexpr std::size_t kItemHeaderSize = 8, kMostKeySize = 255;
// Flags bits 1-2: 0 UTF-8 text, 1 binary, 2 external locator.
constexpr std::uint32_t kItemKindMask = 0x6;
// What one read takes of the items when no wanted text needs more, and how many reads a tag
// gets: a tag of thousands of small items is not read whole.
constexpr std::size_t kItemsWindow = 8 * 1024;
constexpr int kMostWindowReads = 8;

struct ItemKey {
  std::string_view Key;
  std::string TagTexts::*Member;
};
constexpr std::array kItemKeys = {
    ItemKey{"title", &TagTexts::Title}, ItemKey{"artist", &TagTexts::Artist},
    ItemKey{"album", &TagTexts::Album}, ItemKey{"year", &TagTexts::Year},
    ItemKey{"track", &TagTexts::Track}, ItemKey{"genre", &TagTexts::Genre},
};

bool same_key(std::string_view stored, std::string_view wanted) {
  return stored.size() == wanted.size() &&
         std::equal(stored.begin(), stored.end(), wanted.begin(), [](char a, char b) {
           return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
         });
}

std::string TagTexts::*member_of(std::string_view key) {
  for (const ItemKey& item : kItemKeys) {
    if (same_key(key, item.Key)) return item.Member;
  }
  return nullptr;
}

// The first `count` characters of UTF-8 `text` (continuation bytes 10xxxxxx belong to the one
// before).
std::string_view first_utf8_characters(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (count == 0) break;
    --count;
  }
  return text.substr(0, i);
}

// A span of the items read at once; refilled where the walk leaves it.
class ItemsWindow {
 public:
  ItemsWindow(fileio::RandomAccessFile& file, std::uint64_t end) : file_(file), end_(end) {}

  // The bytes from `offset` on: at least `wanted` of them, or all the items hold from there.
  std::string_view at(std::uint64_t offset, std::size_t wanted) {
    const bool held = offset >= base_ && offset - base_ <= bytes_.size() &&
                      (offset - base_ + wanted <= bytes_.size() || base_ + bytes_.size() == end_);
    if (!held) {
      if (reads_left_ == 0) return {};
      --reads_left_;
      const auto count = static_cast<std::size_t>(
          std::min<std::uint64_t>(std::max(wanted, kItemsWindow), end_ - offset));
      bytes_.resize(count);
      bytes_.resize(file_.read_at(offset, bytes_.data(), count));
      base_ = offset;
    }
    return std::string_view(bytes_).substr(static_cast<std::size_t>(offset - base_));
  }

 private:
  fileio::RandomAccessFile& file_;
  std::uint64_t end_;
  std::uint64_t base_ = 0;
  std::string bytes_;
  int reads_left_ = kMostWindowReads;
};

TagTexts read_items(fileio::RandomAccessFile& file, const ApeTagPlace& tag) {
  TagTexts texts;
  const std::uint64_t end = tag.ItemsOffset + tag.ItemsSize;
  ItemsWindow window(file, end);
  std::uint64_t offset = tag.ItemsOffset;
  // Every item takes at least its header and a key's zero byte, so the walk ends.
  for (std::uint32_t i = 0; i < tag.ItemCount && end - offset > kItemHeaderSize; ++i) {
    const std::string_view head = window.at(offset, kItemHeaderSize + kMostKeySize + 1);
    if (head.size() <= kItemHeaderSize) break;
    const std::uint64_t value_size = ReadLe32(head);
    const std::uint32_t flags = ReadLe32(head.substr(4));
    const std::size_t key_end = head.find('\0', kItemHeaderSize);
    if (key_end == std::string_view::npos) break;
    const std::string_view key = head.substr(kItemHeaderSize, key_end - kItemHeaderSize);
    const std::uint64_t value_at = offset + key_end + 1;
    if (value_size > end - value_at) break;
    offset = value_at + value_size;

    std::string TagTexts::*member = member_of(key);
    // A key is unique in a tag; where a writer repeats one, the first counts.
    if (member == nullptr || (flags & kItemKindMask) != 0 || !(texts.*member).empty()) continue;
    const auto wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(value_size, kMaxItemTextSize));
    std::string_view value = window.at(value_at, wanted).substr(0, wanted);
    value = UntilFirstZero(value);
    if (member == &TagTexts::Year) value = first_utf8_characters(value, 4);
    texts.*member = text::utf8_to_cp932(value);
  }
  return texts;
}

}  // namespace

TagTexts ReadApev2Tag(fileio::RandomAccessFile& file) {
  const auto length = file.size();
  if (!length) return {};
  auto tag = FindApeTagEndingAt(file, *length, 0);
  if (!tag && *length >= kId3v1TagSize && Id3v1TagEndsAt(file, *length)) {
    tag = FindApeTagEndingAt(file, *length - kId3v1TagSize, 0);
  }
  return tag ? read_items(file, *tag) : TagTexts{};
}

}  // namespace mp3info
