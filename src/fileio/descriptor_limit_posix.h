#pragma once

// Reading many files at a time within the process's limit of open descriptors: a file that
// cannot be opened for want of a descriptor now can be once another file is closed.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace fileio {

// Whether an open refused with `error` (an errno) may succeed once other files are closed.
bool open_failed_for_now(int error);

// How many more descriptors the process may open under its limit.
std::size_t free_descriptors();

// The descriptors that one file system's opens hold, shared by its readers' threads. An open
// refused for want of a descriptor waits for one of them to be closed and tries again, instead
// of failing a file that can be read a moment later.
class OpenDescriptors {
 public:
  // ::open(path, flags), tried again after each close of another of these while the refusal is
  // for now. With none of them open, what holds the descriptors is not ours: a few more tries
  // after growing pauses (31 ms in all), then no more. -1 with errno as the last try left it.
  int open(const char* path, int flags);
  // One of the descriptors `open` gave has been closed.
  void closed();

 private:
  // Counted without the lock on the way that succeeds; a refused open waits under it.
  std::atomic<std::size_t> held_ = 0;
  std::atomic<std::size_t> opening_ = 0;
  std::atomic<std::uint64_t> closes_ = 0;
  std::atomic<std::size_t> waiting_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;  // a descriptor closed, or none held or being opened
};

}  // namespace fileio
