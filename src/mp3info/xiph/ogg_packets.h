#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "mp3info/xiph/file_window.h"
#include "mp3info/xiph/vorbis_comment.h"

namespace mp3info {

// An Ogg page's fixed header: "OggS", version, flags, granule position, serial number, page
// number, checksum, segment count; the segment table follows.
constexpr std::size_t kOggHeaderSize = 27;
constexpr std::size_t kOggMaxSegments = 255;

// The most pages a reading walks from the start, whatever the packets claim: a comment packet
// with a large picture spans a few hundred at most.
constexpr int kMaxOggPages = 1024;

// The packets of the file's first logical stream (the serial number of its first page) from the
// file's start, read front to back across pages; pages of other streams are passed over. A
// packet's bytes are read only where asked for: the rest is passed over by the segment sizes.
class OggPacketStream final : public PacketBytes {
 public:
  explicit OggPacketStream(FileWindow& window) : window_(window) {}

  // Moves to the next packet (the first one on the first call); false when no page holds one.
  bool next_packet();

  std::size_t read(std::size_t count, std::string& out) override;
  bool skip(std::uint64_t count) override;

  // Passes over the rest of the packet; false when the file ends before it.
  bool finish_packet();

  // Where the page that holds the packet's last byte read or passed over ends.
  std::uint64_t page_end() const { return page_end_; }
  std::uint32_t serial() const { return serial_; }

 private:
  // Reads the page at `offset` (or the first page of the stream after it); false when none.
  bool load_page(std::uint64_t offset);
  // Takes the next page for a packet that goes on there; false when it does not.
  bool continue_packet();
  // How much of the packet the current page holds from the current segment on.
  void measure_packet();
  // Passes over whole pages of a long packet at once, landing on the page where `count` more
  // bytes of it end or go on; how many bytes of the packet it passed over (0: none).
  std::uint64_t jump_whole_pages(std::uint64_t count);

  FileWindow& window_;
  bool started_ = false;
  bool has_serial_ = false;
  bool other_streams_ = false;  // a page of another stream was passed over
  std::uint32_t serial_ = 0;
  std::uint32_t sequence_ = 0;  // the current page's number
  int pages_ = 0;
  std::uint64_t page_end_ = 0;
  std::uint64_t position_ = 0;  // the next body byte in the file
  std::array<std::uint8_t, kOggMaxSegments> lacing_{};
  bool continued_ = false;  // the page goes on with a packet begun before it
  std::size_t segments_ = 0;
  std::size_t last_segments_ = kOggMaxSegments;
  std::size_t next_segment_ = 0;
  std::uint64_t left_on_page_ = 0;
  bool ends_on_page_ = true;
  bool inside_packet_ = false;  // the current page holds nothing but the packet's bytes
};

}  // namespace mp3info
