#include "mp3info/riff/wav.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "mp3info/common/byte_order.h"
#include "mp3info/common/tag_text.h"
#include "mp3info/id3/id3v2_full.h"
#include "mp3info/riff/chunk_file.h"
#include "mp3info/riff/chunk_text.h"
#include "mp3info/riff/wav_format.h"

namespace mp3info {
namespace {

// "RIFF" or "RF64", the size, "WAVE".
constexpr std::uint64_t kRiffHeaderSize = 12;
// RF64 states its sizes in the `ds64` chunk and 0xFFFFFFFF where a 32-bit one would be.
constexpr std::uint32_t kSizeInDs64 = 0xFFFFFFFF;

std::uint64_t read_le64(std::string_view bytes) {
  return std::uint64_t{ReadLe32(bytes.substr(4))} << 32 | ReadLe32(bytes);
}

struct InfoIds {
  std::string_view Id;
  std::string TagTexts::*Item;
};

// ITRK before IPRT: both hold the track, and where a file has both, the first is the newer form.
constexpr InfoIds kInfoIds[] = {
    {"INAM", &TagTexts::Title}, {"IART", &TagTexts::Artist}, {"IPRD", &TagTexts::Album},
    {"ICRD", &TagTexts::Year},  {"IGNR", &TagTexts::Genre},  {"ITRK", &TagTexts::Track},
    {"IPRT", &TagTexts::Track},
};

std::string TagTexts::*item_of_info_id(std::string_view id) {
  for (const InfoIds& info : kInfoIds) {
    if (info.Id == id) return info.Item;
  }
  return nullptr;
}

// The texts of a LIST chunk of type INFO, whose sub-chunks start at `begin` and end at `end`.
TagTexts read_info(ChunkFile& file, std::uint64_t begin, std::uint64_t end) {
  TagTexts texts;
  std::string track_of_iprt;
  std::uint64_t offset = begin;
  for (int i = 0; i < kMaxChunks; ++i) {
    const auto chunk = ReadChunkHeader(file, offset, end, Endian::Little);
    if (!chunk) break;
    offset = chunk->next_offset();
    const auto item = item_of_info_id(chunk->Id);
    if (item == nullptr) continue;
    std::string& target = chunk->Id == "IPRT" ? track_of_iprt : texts.*item;
    if (!target.empty()) continue;
    const auto size = static_cast<std::size_t>(
        std::min<std::uint64_t>(chunk->stored_size(end), kMaxItemTextSize));
    // A read that comes short gives no text rather than a cut one.
    const std::string_view stored = file.bytes(chunk->DataOffset, size);
    if (stored.size() == size) target = ChunkText(stored);
  }
  if (texts.Track.empty()) texts.Track = std::move(track_of_iprt);
  texts.Year = YearOfDate(texts.Year);
  return texts;
}

struct Ds64 {
  std::uint64_t DataSize = 0;
  std::uint64_t SampleCount = 0;
};

}  // namespace

bool IsWav(std::string_view head) {
  return head.size() >= kRiffHeaderSize && (head.starts_with("RIFF") || head.starts_with("RF64")) &&
         head.substr(8, 4) == "WAVE";
}

FileFacts ReadWavFile(fileio::RandomAccessFile& file) {
  FileFacts facts;
  ChunkFile chunks(file);
  if (!IsWav(chunks.bytes(0, kRiffHeaderSize))) return facts;
  // The walk goes to the end of the file, not of the RIFF size: writers that stream leave that
  // size at 0 or 0xFFFFFFFF, and some taggers append chunks without raising it.
  const std::uint64_t end = chunks.end();

  std::optional<WavFormat> format;
  WavAudioSizes sizes;
  std::optional<Ds64> ds64;
  TagTexts info;
  std::optional<Chunk> id3;
  std::uint64_t offset = kRiffHeaderSize;
  for (int i = 0; i < kMaxChunks; ++i) {
    auto chunk = ReadChunkHeader(chunks, offset, end, Endian::Little);
    if (!chunk) break;
    if (ds64 && chunk->Size == kSizeInDs64 && chunk->Id == "data") chunk->Size = ds64->DataSize;
    offset = chunk->next_offset();
    if (chunk->Id == "ds64") {
      const std::string_view data = chunks.bytes(chunk->DataOffset, 24);
      if (chunk->Size >= 24 && data.size() == 24) {
        ds64 =
            Ds64{.DataSize = read_le64(data.substr(8)), .SampleCount = read_le64(data.substr(16))};
      }
    } else if (chunk->Id == "fmt " && !format) {
      const auto wanted =
          static_cast<std::size_t>(std::min<std::uint64_t>(chunk->Size, kWavFormatReadSize));
      const std::string_view data = chunks.bytes(chunk->DataOffset, wanted);
      if (data.size() == wanted) format = ParseWavFormat(data);
    } else if (chunk->Id == "fact" && !sizes.FactSamples) {
      const std::string_view data = chunks.bytes(chunk->DataOffset, 4);
      if (data.size() == 4 && chunk->Size >= 4) {
        const std::uint32_t samples = ReadLe32(data);
        if (ds64 && samples == kSizeInDs64) {
          sizes.FactSamples = ds64->SampleCount;
        } else {
          sizes.FactSamples = samples;
        }
      }
    } else if (chunk->Id == "data" && !sizes.HasData) {
      sizes.HasData = true;
      sizes.DataBytes = chunk->stored_size(end);
    } else if (chunk->Id == "LIST" && chunks.bytes(chunk->DataOffset, 4) == "INFO") {
      const std::uint64_t list_end = chunk->DataOffset + chunk->stored_size(end);
      FillEmptyItems(info, read_info(chunks, chunk->DataOffset + 4, list_end));
    } else if ((chunk->Id == "id3 " || chunk->Id == "ID3 ") && !id3) {
      id3 = chunk;
    }
  }
  if (id3) facts.Tags = ReadId3v2TagFullAt(file, id3->DataOffset, id3->stored_size(end));
  FillEmptyItems(facts.Tags, info);
  if (format) facts.Audio = WavAudioFacts(*format, sizes);
  return facts;
}

}  // namespace mp3info
