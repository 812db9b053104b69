#include "mp3info/xiph/ogg_packets.h"

#include <algorithm>
#include <string_view>

#include "mp3info/common/byte_order.h"

namespace mp3info {
namespace {

constexpr std::uint8_t kContinuedPacket = 0x01;
constexpr std::size_t kSerialAt = 14;
constexpr std::size_t kSequenceAt = 18;
constexpr std::uint64_t kFullSegment = 255;

// A page header of version 0 of stream `serial`, numbered `sequence`, going on with a packet
// begun before it.
bool continues_packet(std::string_view header, std::uint32_t serial, std::uint32_t sequence) {
  return header.size() >= kOggHeaderSize && header.starts_with("OggS") && header[4] == 0 &&
         ReadLe32(header.substr(kSerialAt)) == serial &&
         ReadLe32(header.substr(kSequenceAt)) == sequence && (header[5] & kContinuedPacket) != 0;
}

}  // namespace

bool OggPacketStream::load_page(std::uint64_t offset) {
  while (pages_ < kMaxOggPages) {
    ++pages_;
    // As many segments as the last page had: the pages of a long packet are alike, so walking
    // them reads little more than their headers.
    std::string_view header =
        window_.bytes(offset, kOggHeaderSize, kOggHeaderSize + last_segments_);
    if (header.size() < kOggHeaderSize || !header.starts_with("OggS") || header[4] != 0) {
      return false;
    }
    const std::size_t segments = static_cast<unsigned char>(header[26]);
    header = window_.bytes(offset, kOggHeaderSize + segments, kOggHeaderSize + segments);
    if (header.size() < kOggHeaderSize + segments) return false;
    last_segments_ = std::max<std::size_t>(segments, 1);
    std::uint64_t body_size = 0;
    for (std::size_t i = 0; i < segments; ++i) {
      body_size += static_cast<unsigned char>(header[kOggHeaderSize + i]);
    }
    const std::uint32_t serial = ReadLe32(header.substr(kSerialAt));
    const std::uint64_t body = offset + kOggHeaderSize + segments;
    if (!has_serial_) {
      has_serial_ = true;
      serial_ = serial;
    }
    if (serial != serial_) {
      other_streams_ = true;
      offset = body + body_size;
      continue;
    }
    for (std::size_t i = 0; i < segments; ++i) {
      lacing_[i] = static_cast<unsigned char>(header[kOggHeaderSize + i]);
    }
    continued_ = (header[5] & kContinuedPacket) != 0;
    sequence_ = ReadLe32(header.substr(kSequenceAt));
    inside_packet_ = false;
    segments_ = segments;
    next_segment_ = 0;
    position_ = body;
    page_end_ = body + body_size;
    return true;
  }
  return false;
}

void OggPacketStream::measure_packet() {
  left_on_page_ = 0;
  ends_on_page_ = false;
  while (next_segment_ < segments_) {
    const std::uint8_t size = lacing_[next_segment_++];
    left_on_page_ += size;
    // A segment shorter than 255 bytes ends its packet.
    if (size < 255) {
      ends_on_page_ = true;
      return;
    }
  }
}

bool OggPacketStream::continue_packet() {
  // Only a page flagged as continuing carries on the packet; any other starts a new one, which
  // the next packet takes from its first segment.
  if (!load_page(page_end_) || !continued_) {
    ends_on_page_ = true;
    return false;
  }
  measure_packet();
  inside_packet_ = !ends_on_page_;
  return true;
}

std::uint64_t OggPacketStream::jump_whole_pages(std::uint64_t count) {
  // The pages a long packet spans are cut alike. Where the current page holds nothing but the
  // packet and the page `pages` on, if they were alike, is there with that number and goes on
  // with a packet, the pages between were alike: each holds only the packet's bytes (255 a
  // segment), so their sizes add up to the guess only if their segments add up to the current
  // page's times their number. A file of more than one stream may put other pages between; a
  // skip that claims more than its packet holds is the one fault the guess does not see.
  if (!inside_packet_ || other_streams_ || left_on_page_ != 0) return 0;
  const std::uint64_t body = kFullSegment * segments_;
  if (body == 0) return 0;
  // The page landed on is one before the page the count would end in if all were alike: the
  // packet's last page may hold more than the others (the next packet's start as well).
  const std::uint64_t pages = (count - 1) / body - std::min<std::uint64_t>(1, (count - 1) / body);
  const std::uint64_t page_size = kOggHeaderSize + segments_ + body;
  if (pages == 0 || page_end_ >= window_.file_size() ||
      pages > (window_.file_size() - page_end_) / page_size) {
    return 0;
  }
  const std::uint64_t target = page_end_ + pages * page_size;
  const auto sequence = static_cast<std::uint32_t>(sequence_ + pages + 1);
  if (!continues_packet(window_.bytes(target, kOggHeaderSize, kOggHeaderSize + segments_), serial_,
                        sequence) ||
      !load_page(target)) {
    return 0;
  }
  measure_packet();
  inside_packet_ = !ends_on_page_;
  return pages * body;
}

bool OggPacketStream::next_packet() {
  if (!started_) {
    started_ = true;
    if (!load_page(0)) return false;
  } else {
    if (!finish_packet()) return false;
    if (next_segment_ >= segments_ && !load_page(page_end_)) return false;
  }
  measure_packet();
  return true;
}

std::size_t OggPacketStream::read(std::size_t count, std::string& out) {
  std::size_t total = 0;
  while (total < count) {
    if (left_on_page_ == 0 && (ends_on_page_ || !continue_packet())) break;
    const auto wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(count - total, left_on_page_));
    const std::size_t got = window_.append(position_, wanted, out);
    position_ += got;
    left_on_page_ -= got;
    total += got;
    if (got < wanted) {
      // The file ends inside the page.
      left_on_page_ = 0;
      ends_on_page_ = true;
      next_segment_ = segments_;
      break;
    }
  }
  return total;
}

bool OggPacketStream::skip(std::uint64_t count) {
  while (count > 0) {
    if (left_on_page_ == 0) {
      if (ends_on_page_) return false;
      const std::uint64_t jumped = jump_whole_pages(count);
      count -= jumped;
      if (jumped == 0 && !continue_packet()) return false;
    }
    const std::uint64_t step = std::min(count, left_on_page_);
    position_ += step;
    left_on_page_ -= step;
    count -= step;
  }
  return true;
}

bool OggPacketStream::finish_packet() {
  while (true) {
    position_ += left_on_page_;
    left_on_page_ = 0;
    if (ends_on_page_) return position_ <= window_.file_size();
    if (!continue_packet()) return false;
  }
}

}  // namespace mp3info
