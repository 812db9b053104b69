/*
 * Keeps files as map entries keyed by path and serves them through the FileSystem interface,
 * counting opens, open files, whole-file reads and bytes read. An open File points into its entry
 * and marks it held until destroyed. While an entry is held, a second exclusive open, a whole-file
 * read and a replace all fail, as if another process held the file. set_held and set_read_only
 * produce the same refusals without an open file.
 */
#include "fileio/memory_file_system.h"

#include <algorithm>
#include <cstring>

namespace fileio {

class MemoryFileSystem::File final : public RandomAccessFile {
 public:
  // Marking the entry held makes later opens, reads and replaces of this path fail until this File
  // is destroyed.
  File(MemoryFileSystem& owner, Entry& entry) : owner_(owner), entry_(entry) {
    entry_.held = true;
    ++owner_.open_files_;
  }
  ~File() override {
    // Clears the hold even if set_held set it while this file was open.
    entry_.held = false;
    --owner_.open_files_;
  }

  std::size_t read_at(std::uint64_t offset, void* buffer, std::size_t size) override {
    const std::string& data = entry_.contents;
    if (offset >= data.size()) return 0;
    // A 10-byte file read at offset 8 for 5 bytes copies 10 - 8 = 2 bytes.
    const auto count = std::min(size, data.size() - static_cast<std::size_t>(offset));
    std::memcpy(buffer, data.data() + offset, count);
    owner_.bytes_read_ += count;
    return count;
  }
  std::optional<std::uint64_t> size() override { return entry_.contents.size(); }

 private:
  MemoryFileSystem& owner_;
  Entry& entry_;
};

void MemoryFileSystem::add(std::string path, std::string contents) {
  // Replacing an existing path keeps its held and read_only flags.
  files_[std::move(path)].contents = std::move(contents);
}

void MemoryFileSystem::remove(std::string_view path) {
  const auto it = files_.find(path);
  if (it != files_.end()) files_.erase(it);
}

void MemoryFileSystem::set_held(std::string_view path, bool held) {
  const auto it = files_.find(path);
  if (it != files_.end()) it->second.held = held;
}

void MemoryFileSystem::set_read_only(std::string_view path, bool read_only) {
  const auto it = files_.find(path);
  if (it != files_.end()) it->second.read_only = read_only;
}

const std::string* MemoryFileSystem::contents(std::string_view path) const {
  const auto it = files_.find(path);
  return it == files_.end() ? nullptr : &it->second.contents;
}

std::unique_ptr<RandomAccessFile> MemoryFileSystem::open_exclusive_read(std::string_view path) {
  ++opens_;
  const auto it = files_.find(path);
  // opens_ counts refused opens too.
  if (it == files_.end() || it->second.held) return nullptr;
  return std::make_unique<File>(*this, it->second);
}

WholeFile MemoryFileSystem::read_whole_file(std::string_view path, std::uint64_t max_size) {
  ++whole_file_reads_;
  const auto it = files_.find(path);
  if (it == files_.end()) return {ReadStatus::Missing, {}};
  // A held file exists, so it reads as Unreadable, not Missing.
  if (it->second.held) return {ReadStatus::Unreadable, {}};
  if (it->second.contents.size() > max_size) return {ReadStatus::TooLarge, {}};
  return {ReadStatus::Read, it->second.contents};
}

bool MemoryFileSystem::replace_file(std::string_view path, std::string_view contents) {
  if (fail_writes_) return false;
  const auto it = files_.find(path);
  if (it != files_.end() && (it->second.held || it->second.read_only)) return false;
  // A path not yet present is created, as a new file would be.
  files_[std::string(path)].contents = std::string(contents);
  return true;
}

}  // namespace fileio
