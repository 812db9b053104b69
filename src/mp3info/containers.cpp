#include "mp3info/containers.h"

#include <array>

#include "mp3info/riff/aiff.h"
#include "mp3info/riff/dsf.h"
#include "mp3info/riff/wav.h"

namespace mp3info {
namespace {

struct Container {
  bool (*starts)(std::string_view head);
  FileReaderOf read;
};

// One line a container; each test looks at the first bytes only.
constexpr std::array<Container, 3> kContainers = {{
    {IsWav, ReadWavFile},
    {IsAiff, ReadAiffFile},
    {IsDsf, ReadDsfFile},
}};

}  // namespace

FileReaderOf ContainerReaderFor(std::string_view head) {
  for (const Container& container : kContainers) {
    if (container.starts(head)) return container.read;
  }
  return nullptr;
}

}  // namespace mp3info
