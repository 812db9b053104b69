#include "mp3info/containers.h"

#include <array>

#include "mp3info/ape/monkeys_audio.h"
#include "mp3info/ape/musepack.h"
#include "mp3info/ape/wavpack.h"

namespace mp3info {
namespace {

struct Container {
  bool (*starts)(std::string_view head);
  FileReaderOf read;
};

// One line a container; each test looks at the first bytes only.
constexpr std::array kContainers = {
    Container{&IsApe, &ReadApeFile},
    Container{&IsWavPack, &ReadWavPackFile},
    Container{&IsMusepack, &ReadMusepackFile},
};

}  // namespace

FileReaderOf ContainerReaderFor(std::string_view head) {
  for (const Container& container : kContainers) {
    if (container.starts(head)) return container.read;
  }
  return nullptr;
}

}  // namespace mp3info
