#include "mp3info/asf/asf_attributes.h"

#include <algorithm>
#include <string_view>

#include "mp3info/asf/asf_guids.h"
#include "mp3info/common/byte_order.h"
#include "mp3info/common/tag_text.h"

namespace mp3info {
namespace {

// The names as the descriptors spell them, in AsfName's order.
constexpr std::array<std::string_view, kAsfNameCount> kNames = {
    "Title",          "Author",   "WM/AlbumTitle", "WM/Year",
    "WM/TrackNumber", "WM/Track", "WM/Genre",      "IsVBR"};
// No longer name is one of ours, so a longer one is passed over unread.
constexpr std::size_t kMaxNameSize = 64;
constexpr std::size_t kContentDescriptionFields =
    5;  // title, author, copyright, description, rating

// The name a descriptor's UTF-16LE bytes spell, of those above; trailing zero units ignored.
std::optional<AsfName> name_of(std::string_view utf16) {
  while (utf16.size() >= 2 && utf16.substr(utf16.size() - 2) == std::string_view("\0\0", 2)) {
    utf16.remove_suffix(2);
  }
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    const std::string_view name = kNames[i];
    if (utf16.size() != 2 * name.size()) continue;
    bool same = true;
    for (std::size_t c = 0; c < name.size() && same; ++c) {
      same = utf16[2 * c] == name[c] && utf16[2 * c + 1] == '\0';
    }
    if (same) return static_cast<AsfName>(i);
  }
  return std::nullopt;
}

void keep_first(HeaderWindow& header, AsfAttributes& attributes, AsfName name, std::uint16_t type,
                std::uint64_t position, std::uint64_t length) {
  auto& slot = attributes[static_cast<std::size_t>(name)];
  if (slot) return;
  slot = AsfValue{static_cast<AsfValueType>(type),
                  header.text_bytes(position, static_cast<std::size_t>(std::min<std::uint64_t>(
                                                  length, kMaxItemTextSize)))};
}

// Five lengths, then the five UTF-16LE texts; only the first two are items.
void collect_content_description(HeaderWindow& header, const AsfObject& object,
                                 AsfAttributes& attributes) {
  const std::string_view lengths = header.bytes(object.PayloadBegin, 2 * kContentDescriptionFields);
  if (lengths.size() != 2 * kContentDescriptionFields) return;
  const std::uint16_t title = ReadLe16(lengths);
  const std::uint16_t author = ReadLe16(lengths.substr(2));
  const std::uint64_t title_at = object.PayloadBegin + lengths.size();
  // A field of length 0 is absent; a text cut by the object's end is not taken.
  if (title > 0 && title <= object.PayloadEnd - std::min(title_at, object.PayloadEnd)) {
    keep_first(header, attributes, AsfName::Title, 0, title_at, title);
  }
  const std::uint64_t author_at = title_at + title;
  if (author > 0 && author_at <= object.PayloadEnd && author <= object.PayloadEnd - author_at) {
    keep_first(header, attributes, AsfName::Author, 0, author_at, author);
  }
}

// The layout of one descriptor: where its name and value lie, as each object spells it.
struct Descriptor {
  std::uint64_t NameAt = 0;
  std::uint64_t NameLength = 0;
  std::uint16_t Type = 0;
  std::uint64_t ValueAt = 0;
  std::uint64_t ValueLength = 0;
};

// Extended Content Description: name length, name, value type, value length (16 bits), value.
std::optional<Descriptor> extended_descriptor(HeaderWindow& header, std::uint64_t position) {
  const std::string_view length = header.bytes(position, 2);
  if (length.size() != 2) return std::nullopt;
  Descriptor descriptor;
  descriptor.NameAt = position + 2;
  descriptor.NameLength = ReadLe16(length);
  const std::string_view value = header.bytes(descriptor.NameAt + descriptor.NameLength, 4);
  if (value.size() != 4) return std::nullopt;
  descriptor.Type = ReadLe16(value);
  descriptor.ValueAt = descriptor.NameAt + descriptor.NameLength + 4;
  descriptor.ValueLength = ReadLe16(value.substr(2));
  return descriptor;
}

// Metadata and Metadata Library: reserved or language, stream number, name length, value type,
// value length (32 bits), name, value.
std::optional<Descriptor> metadata_record(HeaderWindow& header, std::uint64_t position) {
  const std::string_view fields = header.bytes(position, 12);
  if (fields.size() != 12) return std::nullopt;
  Descriptor descriptor;
  descriptor.NameAt = position + 12;
  descriptor.NameLength = ReadLe16(fields.substr(4));
  descriptor.Type = ReadLe16(fields.substr(6));
  descriptor.ValueAt = descriptor.NameAt + descriptor.NameLength;
  descriptor.ValueLength = ReadLe32(fields.substr(8));
  return descriptor;
}

template <typename ReadDescriptor>
void collect_descriptors(HeaderWindow& header, const AsfObject& object, AsfAttributes& attributes,
                         ReadDescriptor read_descriptor) {
  const std::string_view count = header.bytes(object.PayloadBegin, 2);
  if (count.size() != 2) return;
  std::uint64_t position = object.PayloadBegin + 2;
  for (std::uint16_t i = ReadLe16(count); i > 0; --i) {
    const std::optional<Descriptor> descriptor = read_descriptor(header, position);
    if (!descriptor || descriptor->ValueAt > object.PayloadEnd ||
        descriptor->ValueLength > object.PayloadEnd - descriptor->ValueAt) {
      return;
    }
    if (descriptor->NameLength <= kMaxNameSize) {
      const auto name = name_of(
          header.bytes(descriptor->NameAt, static_cast<std::size_t>(descriptor->NameLength)));
      if (name) {
        keep_first(header, attributes, *name, descriptor->Type, descriptor->ValueAt,
                   descriptor->ValueLength);
      }
    }
    position = descriptor->ValueAt + descriptor->ValueLength;
  }
}

}  // namespace

void CollectAttributes(HeaderWindow& header, const AsfObject& object, AsfAttributes& attributes) {
  if (kContentDescriptionObject == object.Id) {
    collect_content_description(header, object, attributes);
  } else if (kExtendedContentDescriptionObject == object.Id) {
    collect_descriptors(header, object, attributes, extended_descriptor);
  } else if (kMetadataObject == object.Id || kMetadataLibraryObject == object.Id) {
    collect_descriptors(header, object, attributes, metadata_record);
  }
}

}  // namespace mp3info
