/*
 * Picks the reader for a file from its first bytes. A fixed table pairs each container's start
 * test with its reader, and ContainerReaderFor walks that table in order.
 */
#include "mp3info/containers.h"

#include <array>

#include "mp3info/ape/monkeys_audio.h"
#include "mp3info/ape/musepack.h"
#include "mp3info/ape/wavpack.h"
#include "mp3info/asf/asf_file.h"
#include "mp3info/mp4/mp4_file.h"
#include "mp3info/riff/aiff.h"
#include "mp3info/riff/dsf.h"
#include "mp3info/riff/wav.h"
#include "mp3info/xiph/flac_file.h"
#include "mp3info/xiph/ogg_file.h"

namespace mp3info {
namespace {

// One table line: the test that claims a file's head, and the reader that then reads the whole
// file.
struct Container {
  bool (*Starts)(std::string_view head);
  FileReaderOf Read;
};

// One line a container; each test looks at the first bytes only.
constexpr auto kContainers = std::to_array<Container>({
    {IsMp4, ReadMp4File},
    {IsAsf, ReadAsfFile},
    {IsApe, ReadApeFile},
    {IsWavPack, ReadWavPackFile},
    {IsMusepack, ReadMusepackFile},
    {IsFlac, ReadFlacFile},
    {IsOgg, ReadOggFile},
    {IsWav, ReadWavFile},
    {IsAiff, ReadAiffFile},
    {IsDsf, ReadDsfFile},
});

}  // namespace

FileReaderOf ContainerReaderFor(std::string_view head) {
  // The tests run in table order and the first one that accepts the head wins, so the order of the
  // lines decides any head that two tests would both accept.
  for (const Container& container : kContainers) {
    if (container.Starts(head)) return container.Read;
  }
  // No listed container claims the head.
  return nullptr;
}

}  // namespace mp3info
