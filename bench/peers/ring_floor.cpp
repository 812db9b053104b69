// The ring floor: what a deep queue through io_uring gives the strict floor's first calls. For
// each file named: open and statx (for the size), then the first and the last 4 KiB, then
// close; DEPTH files in flight, one thread, nothing parsed. It prints one summary line.
//
//   ring_floor DEPTH FILE...
#include <fcntl.h>
#include <liburing.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kRead = 4096;
// A completion's user data: the slot's index times kSteps plus the step.
constexpr std::uint64_t kOpen = 0, kStat = 1, kHead = 2, kTail = 3, kSteps = 4;

struct Slot {
  int fd = -1;
  int pending = 0;
  bool reading = false;
  struct statx stat {};
  char head[kRead];
  char tail[kRead];
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::atoi(argv[1]) < 1) {
    std::fprintf(stderr, "usage: ring_floor DEPTH FILE...\n");
    return 2;
  }
  const auto depth = static_cast<unsigned>(std::atoi(argv[1]));
  const std::vector<std::string> files(argv + 2, argv + argc);
  io_uring ring{};
  if (io_uring_queue_init(4 * depth, &ring, 0) != 0) {
    std::fprintf(stderr, "ring_floor: no io_uring here\n");
    return 1;
  }
  // Cold opens wait for the disk in the kernel's workers: as many as files in flight.
  unsigned workers[2] = {depth, 0};
  io_uring_register_iowq_max_workers(&ring, workers);

  std::vector<Slot> slots(depth);
  std::size_t next = 0, done = 0, unopened = 0;
  long waits = 0;
  const auto submit = [&](std::size_t slot, std::uint64_t step) {
    io_uring_sqe* sqe = io_uring_get_sqe(&ring);
    io_uring_sqe_set_data64(sqe, slot * kSteps + step);
    ++slots[slot].pending;
    return sqe;
  };
  const auto start = [&](std::size_t slot) {
    if (next >= files.size()) return;
    Slot& s = slots[slot];
    s.fd = -1;
    s.reading = false;
    const char* path = files[next++].c_str();
    io_uring_prep_openat(submit(slot, kOpen), AT_FDCWD, path, O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
    io_uring_prep_statx(submit(slot, kStat), AT_FDCWD, path, 0, STATX_SIZE, &s.stat);
  };
  for (std::size_t i = 0; i < slots.size(); ++i) start(i);
  while (done < files.size()) {
    io_uring_submit_and_wait(&ring, 1);
    ++waits;
    io_uring_cqe* cqe = nullptr;
    unsigned head = 0, seen = 0;
    std::vector<std::size_t> finished;
    io_uring_for_each_cqe(&ring, head, cqe) {
      const std::uint64_t data = io_uring_cqe_get_data64(cqe);
      Slot& s = slots[data / kSteps];
      if (data % kSteps == kOpen && cqe->res >= 0) s.fd = cqe->res;
      if (--s.pending == 0) finished.push_back(data / kSteps);
      ++seen;
    }
    io_uring_cq_advance(&ring, seen);
    for (const std::size_t slot : finished) {
      Slot& s = slots[slot];
      if (s.fd >= 0 && !s.reading) {
        s.reading = true;
        const std::uint64_t size = s.stat.stx_size;
        io_uring_prep_read(submit(slot, kHead), s.fd, s.head, kRead, 0);
        io_uring_prep_read(submit(slot, kTail), s.fd, s.tail, kRead,
                           size > kRead ? size - kRead : 0);
        continue;
      }
      if (s.fd >= 0) {
        ::close(s.fd);
      } else {
        ++unopened;
      }
      ++done;
      start(slot);
    }
  }
  io_uring_queue_exit(&ring);
  std::printf("ring floor: %zu files, depth %u, %ld waits, %zu not opened\n", done, depth, waits,
              unopened);
  return 0;
}
