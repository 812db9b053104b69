#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "mp3info/common/facts.h"

namespace mp3info {

// The bytes of one packet or block, whatever holds them (a FLAC block, Ogg pages), read front
// to back.
class PacketBytes {
 public:
  virtual ~PacketBytes() = default;
  // Appends up to `count` bytes to `out`; how many, fewer where the packet ends.
  virtual std::size_t read(std::size_t count, std::string& out) = 0;
  // Passes over `count` bytes without reading them; false when the packet ends first.
  virtual bool skip(std::uint64_t count) = 0;
};

// The most comments a read looks at; each costs at least its length field, so a packet of
// millions of empty comments ends early.
constexpr std::uint32_t kMaxVorbisComments = 1024;

// The six texts of a Vorbis comment (the vendor string, then "KEY=value" comments in UTF-8,
// keys in any case) as FLAC, Ogg Vorbis, Opus and Ogg FLAC all store it. The first comment of
// a key gives its item; a value's bytes beyond kMaxItemTextSize, and comments of other keys
// (pictures among them), are passed over unread. The walk goes on by the comments' sizes to the
// end of the list even when all six are found: Ogg pages can then pass a picture after them in
// one step, where finishing the packet without its size would walk every page.
TagTexts ReadVorbisComment(PacketBytes& packet);

}  // namespace mp3info
