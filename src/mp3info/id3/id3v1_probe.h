#pragma once

#include <cstdint>
#include <string_view>

#include "fileio/file_system.h"

namespace mp3info {

// An ID3v1 tag is the last 128 bytes of a file, starting with "TAG".
constexpr std::uint64_t kId3v1TagSize = 128;

// Whether `tag_bytes`, the 128 bytes at the end or what was read of them, are an ID3v1 tag.
constexpr bool IsId3v1Tag(std::string_view tag_bytes) { return tag_bytes.starts_with("TAG"); }

// Whether the 128 bytes that end at `end` in `file` are an ID3v1 tag: one read of three bytes.
// `end` is at least kId3v1TagSize.
bool Id3v1TagEndsAt(fileio::RandomAccessFile& file, std::uint64_t end);

}  // namespace mp3info
