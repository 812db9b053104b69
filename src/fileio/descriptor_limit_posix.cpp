#include "fileio/descriptor_limit_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <thread>

namespace fileio {
namespace {

// The pauses, each twice the one before, of an open refused while none of ours is open.
constexpr int kPauses = 5;
constexpr std::chrono::milliseconds kFirstPause{1};

}  // namespace

bool open_failed_for_now(int error) {
  // Out of descriptors in the process or the system, or of the kernel's memory for the open.
  return error == EMFILE || error == ENFILE || error == ENOMEM;
}

std::size_t free_descriptors() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return std::numeric_limits<std::size_t>::max();
  }
  const auto most = static_cast<std::size_t>(limit.rlim_cur);
  DIR* listing = ::opendir("/proc/self/fd");
  if (!listing) {
    if (open_failed_for_now(errno)) return 0;
    // Without /proc: the standard streams, as a process usually starts.
    constexpr std::size_t kStandardStreams = 3;
    return most > kStandardStreams ? most - kStandardStreams : 0;
  }
  const int own = ::dirfd(listing);
  std::size_t open = 0;
  while (const dirent* entry = ::readdir(listing)) {
    char* end = nullptr;
    const unsigned long fd = std::strtoul(entry->d_name, &end, 10);
    // Only a number below the limit takes a place under it ("." and ".." are no numbers).
    if (end == entry->d_name || *end != '\0' || fd == static_cast<unsigned long>(own)) continue;
    if (fd < most) ++open;
  }
  ::closedir(listing);
  return most > open ? most - open : 0;
}

int OpenDescriptors::open(const char* path, int flags) {
  int pauses = 0;
  for (;;) {
    const std::uint64_t closes_before = closes_;
    ++opening_;
    const int fd = ::open(path, flags);
    if (fd >= 0) {
      // Held before no longer being opened: "none of ours" is never seen in between.
      ++held_;
      --opening_;
      return fd;
    }
    const int error = errno;
    std::unique_lock lock(mutex_);
    --opening_;
    const auto none_of_ours = [&] { return held_ == 0 && opening_ == 0; };
    if (none_of_ours() && waiting_ > 0) changed_.notify_all();
    if (!open_failed_for_now(error)) {
      errno = error;
      return -1;
    }
    if (!none_of_ours()) {
      ++waiting_;
      changed_.wait(lock, [&] { return closes_ != closes_before || none_of_ours(); });
      --waiting_;
    }
    if (closes_ != closes_before) continue;
    // None of ours is open: what holds the descriptors is not ours, and may let one go in a
    // moment (the C library loading a converter, a reader asking why its file failed).
    if (pauses == kPauses) {
      errno = error;
      return -1;
    }
    lock.unlock();
    std::this_thread::sleep_for(kFirstPause * (1 << pauses++));
  }
}

void OpenDescriptors::closed() {
  --held_;
  ++closes_;
  // A waiter counted after this sees the close in its condition (every access is seq_cst);
  // one counted before is woken under the lock, which it holds until it waits.
  if (waiting_ == 0) return;
  const std::lock_guard lock(mutex_);
  // One descriptor came free: one waiter takes it, unless every waiter is owed its last try.
  if (held_ == 0 && opening_ == 0) {
    changed_.notify_all();
  } else {
    changed_.notify_one();
  }
}

}  // namespace fileio
