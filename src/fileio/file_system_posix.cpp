#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "fileio/descriptor_file_posix.h"
#include "fileio/descriptor_limit_posix.h"
#include "fileio/file_system.h"

namespace fileio {
namespace {

bool write_all(int fd, std::string_view contents) {
  std::size_t done = 0;
  while (done < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The file that `path` names after symbolic links, so a save replaces the target and keeps
// the link. A dangling link leads to where its target would be.
std::string follow_links(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096), '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n <= 0) return path;
    target.resize(static_cast<std::size_t>(n));
    if (target.front() != '/') {
      const auto slash = path.rfind('/');
      if (slash != std::string::npos) target.insert(0, path, 0, slash + 1);
    }
    path = std::move(target);
  }
  return path;
}

// Reads an open descriptor to its end, refusing more than `max_size` bytes. Only regular files.
WholeFile read_open_file(int fd, std::uint64_t max_size) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return {ReadStatus::Unreadable, {}};
  if (static_cast<std::uint64_t>(st.st_size) > max_size) return {ReadStatus::TooLarge, {}};
  WholeFile file{ReadStatus::Read, {}};
  file.contents.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  for (;;) {
    // One byte of room past the size seen: a file that grew shows it and is read on.
    if (done == file.contents.size()) {
      if (done >= max_size + 1) return {ReadStatus::TooLarge, {}};
      file.contents.resize(std::min<std::uint64_t>(max_size + 1, done + 4096 + done / 2));
    }
    const ssize_t n = ::read(fd, file.contents.data() + done, file.contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {ReadStatus::Unreadable, {}};
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done > max_size) return {ReadStatus::TooLarge, {}};
  file.contents.resize(done);
  return file;
}

// The path as the system calls take it, ended by a zero. Its bytes are kept as they are: a "\"
// is part of a name ("..\x.mp3" in a folder, or 表, 0x95 0x5C), never a separator.
std::string posix_path(std::string_view path) { return std::string(path); }

class PosixFileSystem final : public FileSystem {
 public:
  // POSIX has no share modes: the native tool opens read-only and relies on no one else.
  // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer. Only regular files are
  // read after it, whose reads the flag does not change.
  std::unique_ptr<RandomAccessFile> open_exclusive_read(std::string_view path) override {
    const int fd =
        open_descriptors_.open(posix_path(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    return adopt_descriptor(fd, &disk_seen_, &open_descriptors_);
  }

  char separator() const override { return '/'; }

  WholeFile read_whole_file(std::string_view path, std::uint64_t max_size) override {
    // Without blocking: a FIFO or a device must not hold the caller in open.
    const int fd = ::open(posix_path(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
      return {errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable,
              {}};
    }
    const WholeFile file = read_open_file(fd, max_size);
    ::close(fd);
    return file;
  }

  bool replace_file(std::string_view path, std::string_view contents) override {
    const std::string target = follow_links(posix_path(path));
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    // A file no one may write is the user's protection, even for a user who could override it.
    if (existed && (!S_ISREG(old.st_mode) || (old.st_mode & 0222) == 0)) return false;

    std::string temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());  // a new file of its own: never a user's file
    if (fd < 0) return false;
    if (existed) {
      ::fchmod(fd, old.st_mode & 07777);
      // Keeps the owner where we may (a save by root of a user's file); else the file is ours.
      const bool owner_kept = ::fchown(fd, old.st_uid, old.st_gid) == 0;
      static_cast<void>(owner_kept);
    }
    const bool written = write_all(fd, contents) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.c_str(), target.c_str()) != 0) {
      ::unlink(temp.c_str());
      return false;
    }
    return true;
  }

 private:
  // Set by the first read that would have waited for the disk.
  std::atomic<bool> disk_seen_ = false;
  // Readers on threads wait here for each other's files to close when out of descriptors.
  OpenDescriptors open_descriptors_;
};

}  // namespace

FileSystem& system_file_system() {
  static PosixFileSystem instance;
  return instance;
}

}  // namespace fileio
