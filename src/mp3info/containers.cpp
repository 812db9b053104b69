#include "mp3info/containers.h"

#include <array>

namespace mp3info {
namespace {

struct Container {
  bool (*starts)(std::string_view head);
  FileReaderOf read;
};

// One line a container; each test looks at the first bytes only.
constexpr std::array<Container, 0> kContainers = {};

}  // namespace

FileReaderOf ContainerReaderFor(std::string_view head) {
  for (const Container& container : kContainers) {
    if (container.starts(head)) return container.read;
  }
  return nullptr;
}

}  // namespace mp3info
