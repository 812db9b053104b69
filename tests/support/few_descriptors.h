#pragma once

// A process limit of open descriptors that leaves only a few more to open (POSIX only).

#include <fcntl.h>
#include <sys/resource.h>

#include <cerrno>
#include <stdexcept>

namespace fixtures {

// Lowers the soft limit of open descriptors so that exactly `free` more can be opened, and
// puts it back when it goes. The limit counts descriptor numbers, so it is set just below the
// first unused number past `free` unused ones.
class FewDescriptors {
 public:
  explicit FewDescriptors(int free) {
    if (::getrlimit(RLIMIT_NOFILE, &saved_) != 0) throw std::runtime_error("getrlimit failed");
    rlim_t limit = 0;
    for (int left = free;; ++limit) {
      const bool unused = ::fcntl(static_cast<int>(limit), F_GETFD) == -1 && errno == EBADF;
      if (!unused) continue;
      if (left == 0) break;
      --left;
    }
    rlimit lowered = saved_;
    lowered.rlim_cur = limit;
    if (::setrlimit(RLIMIT_NOFILE, &lowered) != 0) throw std::runtime_error("setrlimit failed");
  }
  ~FewDescriptors() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
  FewDescriptors(const FewDescriptors&) = delete;
  FewDescriptors& operator=(const FewDescriptors&) = delete;

 private:
  rlimit saved_{};
};

}  // namespace fixtures
