#include "fileio/descriptor_file_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

#include "fileio/descriptor_limit_posix.h"

namespace fileio {
namespace {

// The readers take a few small pieces of a large file: read-ahead would fetch what is never
// looked at, which a cold cache pays for.
void advise_scattered_reads(int fd) { ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM); }

void close_counted(int fd, OpenDescriptors* counted) {
  ::close(fd);
  if (counted) counted->closed();
}

class PosixFile final : public RandomAccessFile {
 public:
  // `disk_seen`: nullptr once advised.
  PosixFile(int fd, std::uint64_t size, std::atomic<bool>* disk_seen, OpenDescriptors* counted)
      : fd_(fd), size_(size), disk_seen_(disk_seen), counted_(counted) {}
  ~PosixFile() override { close_counted(fd_, counted_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  std::size_t read_at(std::uint64_t offset, void* buffer, std::size_t size) override {
    std::size_t done = 0;
    auto* bytes = static_cast<char*>(buffer);
    if (disk_seen_) {
      // What is in memory comes without waiting; the first read that would wait advises.
      iovec piece{bytes, size};
      const ssize_t n = ::preadv2(fd_, &piece, 1, static_cast<off_t>(offset), RWF_NOWAIT);
      if (n > 0) done = static_cast<std::size_t>(n);
      // Short at the end of the file is no wait.
      if (done == size || (n >= 0 && offset + done >= size_)) return done;
      *disk_seen_ = true;
      disk_seen_ = nullptr;
      advise_scattered_reads(fd_);
    }
    while (done < size) {
      const ssize_t n = ::pread(fd_, bytes + done, size - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

  // Known from the open.
  std::optional<std::uint64_t> size() override { return size_; }

 private:
  int fd_;
  std::uint64_t size_;
  std::atomic<bool>* disk_seen_;
  OpenDescriptors* counted_;
};

}  // namespace

std::unique_ptr<PagedFile> adopt_descriptor(int fd, std::atomic<bool>* disk_seen,
                                            OpenDescriptors* counted) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close_counted(fd, counted);
    return nullptr;
  }
  if (disk_seen && *disk_seen) disk_seen = nullptr;
  if (!disk_seen) advise_scattered_reads(fd);
  return std::make_unique<PagedFile>(
      std::make_unique<PosixFile>(fd, static_cast<std::uint64_t>(st.st_size), disk_seen, counted));
}

}  // namespace fileio
