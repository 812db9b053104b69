#include "mp3info/asf/asf_file.h"

#include <array>
#include <limits>

#include "mp3info/asf/asf_attributes.h"
#include "mp3info/asf/asf_audio.h"
#include "mp3info/asf/asf_guids.h"
#include "mp3info/asf/asf_objects.h"
#include "mp3info/asf/asf_tags.h"
#include "mp3info/asf/header_window.h"

namespace mp3info {
namespace {

constexpr std::size_t kHeaderSizeAt = kGuidSize;

// The objects that hold attributes, in the order their values are looked for, wherever the
// file puts them.
constexpr std::array<const Guid*, 4> kAttributeObjects = {
    &kContentDescriptionObject, &kExtendedContentDescriptionObject, &kMetadataObject,
    &kMetadataLibraryObject};

// What the walk over the header found, each object read as the walk reaches it.
struct HeaderFindings {
  std::array<AsfAttributes, kAttributeObjects.size()> AttributesByObject;
  std::optional<PlayTime> Time;
  std::optional<AudioFacts> Audio;
};

void read_object(HeaderWindow& header, const AsfObject& object, HeaderFindings& found) {
  for (std::size_t i = 0; i < kAttributeObjects.size(); ++i) {
    if (*kAttributeObjects[i] == object.Id) {
      CollectAttributes(header, object, found.AttributesByObject[i]);
    }
  }
  if (kFilePropertiesObject == object.Id && !found.Time) {
    found.Time = ReadPlayTime(header, object);
  }
  if (kStreamPropertiesObject == object.Id && !found.Audio) {
    found.Audio = ReadAudioStream(header, object);
  }
}

AsfAttributes in_lookup_order(const HeaderFindings& found) {
  AsfAttributes attributes;
  for (const AsfAttributes& of_object : found.AttributesByObject) {
    for (std::size_t name = 0; name < kAsfNameCount; ++name) {
      if (!attributes[name]) attributes[name] = of_object[name];
    }
  }
  return attributes;
}

}  // namespace

bool IsAsf(std::string_view head) { return head.starts_with(kHeaderObject.bytes()); }

FileFacts ReadAsfFile(fileio::RandomAccessFile& file) {
  FileFacts facts;
  HeaderWindow header(file, file.size().value_or(std::numeric_limits<std::uint64_t>::max()));
  const std::string_view start = header.bytes(0, kHeaderObjectSize);
  if (start.size() != kHeaderObjectSize || !IsAsf(start)) return facts;
  const std::uint64_t header_size = ReadLe64(start.substr(kHeaderSizeAt));
  header.limit(header_size);

  HeaderFindings found;
  ForEachObject(header, kHeaderObjectSize, header.end(), [&](const AsfObject& object) {
    read_object(header, object, found);
    if (kHeaderExtensionObject == object.Id) {
      ForEachExtensionObject(header, object,
                             [&](const AsfObject& inner) { read_object(header, inner, found); });
    }
  });

  const AsfAttributes attributes = in_lookup_order(found);
  facts.Tags = AsfTagTexts(attributes);
  // A header cut short may lack the object that would change a fact (IsVBR after the stream):
  // only a whole header gives audio facts.
  if (header.end() == header_size) facts.Audio = std::move(found.Audio);
  if (facts.Audio) {
    const PlayTime time = found.Time.value_or(PlayTime{});
    facts.Audio->Seconds = time.Seconds;
    facts.Audio->Milliseconds = time.Milliseconds;
    facts.Audio->Vbr = facts.Audio->Vbr || AsfMarkedVbr(attributes);
  }
  return facts;
}

}  // namespace mp3info
