#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "mp3info/xiph/file_window.h"

namespace mp3info {

// The checksum an Ogg page carries, over `page` with its checksum field read as zeros.
std::uint32_t OggPageChecksum(std::string_view page);

// The granule position of the last page of stream `serial` that ends a packet: searched for
// backwards from the file's end, first in a short tail, then in one as long as the largest page
// can be; a page counts only whole, within the file and with its checksum right. nullopt when
// none does, or the search would reach before `not_before`.
std::optional<std::uint64_t> LastGranule(FileWindow& file, std::uint32_t serial,
                                         std::uint64_t not_before);

}  // namespace mp3info
