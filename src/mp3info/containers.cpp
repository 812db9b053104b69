#include "mp3info/containers.h"

#include <array>

#include "mp3info/xiph/flac_file.h"
#include "mp3info/xiph/ogg_file.h"

namespace mp3info {
namespace {

struct Container {
  bool (*starts)(std::string_view head);
  FileReaderOf read;
};

// One line a container; each test looks at the first bytes only.
constexpr std::array<Container, 2> kContainers = {{
    {&IsFlac, &ReadFlacFile},
    {&IsOgg, &ReadOggFile},
}};

}  // namespace

FileReaderOf ContainerReaderFor(std::string_view head) {
  for (const Container& container : kContainers) {
    if (container.starts(head)) return container.read;
  }
  return nullptr;
}

}  // namespace mp3info
