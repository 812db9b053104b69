/*
 * Decodes one frame header; id width, size rule and flag bits follow the major version, and Id and
 * SizeBytes view the caller's bytes.
 */
#include "mp3info/id3/id3v2_frame.h"

#include "mp3info/common/byte_order.h"

namespace mp3info {

Id3v2FrameHeader ParseFrameHeader(int major_version, std::string_view bytes) {
  Id3v2FrameHeader header;
  // The 4-byte layout of 2.3 and 2.4; case 2 narrows both views.
  header.Id = bytes.substr(0, 4);
  header.SizeBytes = bytes.substr(4, 4);
  // The two flag bytes as one big-endian number.
  const std::uint16_t flags = bytes.size() >= 10 ? ReadBe16(bytes.substr(8)) : 0;
  switch (major_version) {
    // Version 2.2 has no flags; any bytes 8 and 9 are frame data and stay unused.
    case 2:
      header.Id = bytes.substr(0, 3);
      header.SizeBytes = bytes.substr(3, 3);
      header.Size = ReadBe24(header.SizeBytes);
      break;
    case 3:
      header.Size = ReadBe32(header.SizeBytes);
      header.Unreadable = (flags & 0x00C0) != 0;
      header.Grouped = (flags & 0x0020) != 0;
      break;
    default:
      header.Size = ReadSynchsafe32(header.SizeBytes);
      header.Unreadable = (flags & 0x000C) != 0;
      header.Grouped = (flags & 0x0040) != 0;
      header.Unsynchronised = (flags & 0x0002) != 0;
      header.HasDataLength = (flags & 0x0001) != 0;
      break;
  }
  return header;
}

}  // namespace mp3info
