/*
 * Writes ASF bytes for tests: binary GUIDs from their text form, UTF-16LE strings, and objects
 * made of a GUID, a 64-bit size and a payload. Each AsfBuilder method builds one object's payload,
 * wraps it with asf_object and hands it to raw(), which appends it and counts it. build() puts
 * those objects inside the header object, with the count and its size, and then appends a small
 * data object.
 */
#include "support/asf_builder.h"

#include <array>

namespace fixtures {
namespace {

constexpr std::string_view kContentDescriptionGuid = "75B22633-668E-11CF-A6D9-00AA0062CE6C";
constexpr std::string_view kFilePropertiesGuid = "8CABDCA1-A947-11CF-8EE4-00C00C205365";
constexpr std::string_view kStreamPropertiesGuid = "B7DC0791-A9B7-11CF-8EE6-00C00C205365";
constexpr std::string_view kAudioMediaGuid = "F8699E40-5B4D-11CF-A8FD-00805F5C442B";
constexpr std::string_view kVideoMediaGuid = "BC19EFC0-5B4D-11CF-A8FD-00805F5C442B";
constexpr std::string_view kNoErrorCorrectionGuid = "20FB5700-5B55-11CF-A8FD-00805F5C442B";
constexpr std::string_view kHeaderExtensionGuid = "5FBF03B5-A92E-11CF-8EE3-00C00C205365";
constexpr std::string_view kReserved1Guid = "ABD3D211-A9BA-11CF-8EE6-00C00C205365";
constexpr std::string_view kDataGuid = "75B22636-668E-11CF-A6D9-00AA0062CE6C";

std::string unicode_field(std::u16string_view text) {
  // Empty text is written as no bytes, so its length field becomes 0; other text gets a two-byte
  // zero terminator, e.g. u"Hi" gives 6 bytes.
  return text.empty() ? std::string() : utf16le(text) + std::string(2, '\0');
}

std::string stream_properties(std::string_view type, std::string_view specific) {
  // The type-specific length field is taken from specific, so it always matches the bytes appended
  // at the end.
  return asf_object(kStreamPropertiesGuid, asf_guid(type) + asf_guid(kNoErrorCorrectionGuid) +
                                               le64(0) +
                                               le32(static_cast<std::uint32_t>(specific.size())) +
                                               le32(0) + le16(1) + le32(0) + std::string(specific));
}

}  // namespace

std::string asf_guid(std::string_view text) {
  // Offsets into the 36-character "8-4-4-4-12" text: the first three groups are read back to front
  // and the rest in order, so "75B22630-..." starts with bytes 0x30 0x26 0xB2 0x75.
  constexpr std::array<std::size_t, 16> kByteAt = {6,  4,  2,  0,  11, 9,  16, 14,
                                                   19, 21, 24, 26, 28, 30, 32, 34};
  std::string bytes;
  for (const std::size_t at : kByteAt) {
    bytes += static_cast<char>(std::stoi(std::string(text.substr(at, 2)), nullptr, 16));
  }
  return bytes;
}

std::string utf16le(std::u16string_view text) {
  std::string bytes;
  // Each UTF-16 code unit becomes two bytes, low byte first, with no byte-order mark.
  for (const char16_t unit : text) bytes += le16(unit);
  return bytes;
}

AsfDescriptor AsfText(std::string name, std::u16string_view text) {
  // Type 0, with the terminator inside the value so the value's length counts it.
  return {std::move(name), 0, utf16le(text) + std::string(2, '\0')};
}

AsfDescriptor AsfDword(std::string name, std::uint32_t value) {
  return {std::move(name), 3, le32(value)};
}

std::string asf_object(std::string_view guid, std::string_view payload,
                       std::uint64_t claimed_size) {
  // The true size adds 24 bytes for the GUID and the size field; a claim of 0 means the true size,
  // so 0 itself cannot be claimed.
  return asf_guid(guid) + le64(claimed_size != 0 ? claimed_size : 24 + payload.size()) +
         std::string(payload);
}

std::string asf_metadata_object(std::string_view guid, const std::vector<AsfDescriptor>& items) {
  // Unlike extended content, each record has two zero 16-bit fields, then name length, type and a
  // 32-bit value length, with the name and value after all of them.
  std::string payload = le16(static_cast<std::uint16_t>(items.size()));
  for (const AsfDescriptor& item : items) {
    // Each name char becomes one UTF-16 unit; the name length counts the terminator, e.g. "Year"
    // gives 10 bytes.
    const std::string name =
        utf16le(std::u16string(item.Name.begin(), item.Name.end())) + std::string(2, '\0');
    payload += le16(0) + le16(0) + le16(static_cast<std::uint16_t>(name.size())) + le16(item.Type) +
               le32(static_cast<std::uint32_t>(item.Value.size())) + name + item.Value;
  }
  return asf_object(guid, payload);
}

AsfBuilder& AsfBuilder::content_description(std::u16string_view title, std::u16string_view author,
                                            std::u16string_view copyright) {
  // Description and rating are always empty; all five 16-bit lengths come first, then the texts in
  // the same order.
  const std::string fields[] = {unicode_field(title), unicode_field(author),
                                unicode_field(copyright), "", ""};
  std::string payload;
  for (const std::string& field : fields) payload += le16(static_cast<std::uint16_t>(field.size()));
  for (const std::string& field : fields) payload += field;
  return raw(asf_object(kContentDescriptionGuid, payload));
}

AsfBuilder& AsfBuilder::extended_content(const std::vector<AsfDescriptor>& items) {
  std::string payload = le16(static_cast<std::uint16_t>(items.size()));
  for (const AsfDescriptor& item : items) {
    const std::string name =
        utf16le(std::u16string(item.Name.begin(), item.Name.end())) + std::string(2, '\0');
    // Records here run name length, name, type, then a 16-bit value length and the value.
    payload += le16(static_cast<std::uint16_t>(name.size())) + name + le16(item.Type) +
               le16(static_cast<std::uint16_t>(item.Value.size())) + item.Value;
  }
  return raw(asf_object(kAsfExtendedContentGuid, payload));
}

AsfBuilder& AsfBuilder::file_properties(std::uint64_t play_duration, std::uint64_t preroll_ms,
                                        std::uint32_t flags) {
  // A 16-byte fill where the file id goes, three 64-bit fields, the play duration in two
  // consecutive fields, preroll and flags, then the fixed values 2048, 2048 and 128000.
  const std::string payload = std::string(16, '\x11') + le64(0) + le64(0) + le64(1) +
                              le64(play_duration) + le64(play_duration) + le64(preroll_ms) +
                              le32(flags) + le32(2048) + le32(2048) + le32(128000);
  return raw(asf_object(kFilePropertiesGuid, payload));
}

AsfBuilder& AsfBuilder::audio_stream(std::uint16_t format_tag, std::uint16_t channels,
                                     std::uint32_t sampling_rate, std::uint32_t bytes_per_second) {
  // Laid out as a WAVEFORMATEX: tag, channels, rate, bytes per second, block align 2048, 16 bits
  // per sample and no extra bytes.
  const std::string wave_format = le16(format_tag) + le16(channels) + le32(sampling_rate) +
                                  le32(bytes_per_second) + le16(2048) + le16(16) + le16(0);
  return raw(stream_properties(kAudioMediaGuid, wave_format));
}

AsfBuilder& AsfBuilder::video_stream() {
  return raw(stream_properties(kVideoMediaGuid, std::string(51, '\0')));
}

AsfBuilder& AsfBuilder::header_extension(const std::vector<std::string>& objects) {
  std::string inner;
  for (const std::string& object : objects) inner += object;
  return raw(asf_object(
      kHeaderExtensionGuid,
      asf_guid(kReserved1Guid) + le16(6) + le32(static_cast<std::uint32_t>(inner.size())) + inner));
}

AsfBuilder& AsfBuilder::raw(std::string_view bytes) {
  objects_ += bytes;
  // Every call counts as one object in the header's count, even when the bytes hold several
  // objects or none.
  ++count_;
  return *this;
}

AsfBuilder& AsfBuilder::header_size(std::uint64_t claimed) {
  claimed_header_size_ = claimed;
  return *this;
}

std::string AsfBuilder::build() const {
  // 30 bytes of header fields: GUID 16, size 8, count 4 and the bytes 01 02. The data object
  // appended afterwards lies outside this size.
  const std::uint64_t size = 30 + objects_.size();
  const std::string header = asf_guid(kAsfHeaderGuid) +
                             le64(claimed_header_size_ != 0 ? claimed_header_size_ : size) +
                             le32(count_) + "\x01\x02" + objects_;
  // A data object of one empty packet's worth, as the header's end is followed in a file.
  return header + asf_object(kDataGuid, std::string(16, '\x22') + le64(0) + "\x01\x01" +
                                            std::string(64, '\0'));
}

}  // namespace fixtures
