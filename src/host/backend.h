#pragma once

// What the host asks of a plug-in: the Windows build loads the real DLL, the native build links
// the core directly.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/options.h"

namespace host {

// The audio facts of a read, as numbers rather than the user's labels.
struct AudioNumbers {
  bool found = false;         // audio the reading accepts; the rest holds only when it is
  std::int32_t seconds = -1;  // -1: not known
  // The same time to the millisecond; -1 where only whole seconds (or nothing) are known.
  std::int64_t milliseconds = -1;
  std::int32_t kbps = -1;
  std::int32_t hz = -1;
  bool vbr = false;
  std::int32_t channels = -1;
  std::string format;  // the container and the codec read, by short names ("mpeg", "mp3")
  std::string codec;
};

// Reads files and answers from the record the last read left. One reader serves one thread.
class FileReader {
 public:
  virtual ~FileReader() = default;
  // Fills the record from the file; false when the file cannot be opened, with the system's
  // reason (UTF-8) in `reason`.
  virtual bool read(const std::string& path, std::string& reason) = 0;
  // The answer as the host sees it: the text up to its first zero byte.
  virtual std::string answer(const std::string& parameter) = 0;
  // What the last read found of the audio; nullopt where only the plug-in's texts are seen.
  virtual std::optional<AudioNumbers> audio() const { return std::nullopt; }
  // Whether full reading finds in the file a text or audio that the standard reading does not
  // read; it reads the file again.
  virtual bool full_reading_adds(const std::string& path) {
    static_cast<void>(path);
    return false;
  }
};

// What the host asks of the plug-in: initialise, read and answer, terminate, its dialogs and
// its version. The system's part (paths, folders) is a HostSystem.
class PluginBackend : public FileReader {
 public:
  // `full_read`: full reading on (or off) whatever the settings file says; nullopt: as it says.
  virtual void init(const std::string& ini_path, const std::string& section,
                    std::optional<bool> full_read) = 0;
  virtual void term() = 0;
  // Whether every read gives its audio as numbers (audio() is never nullopt).
  virtual bool gives_audio_numbers() const { return false; }
  // A reader for another thread, sharing the settings `init` loaded; nullptr when the plug-in
  // takes one call at a time. Used between init and term only.
  virtual std::unique_ptr<FileReader> new_reader() = 0;
  // `count` readers, one a thread, that read `files` between them, each file once and in
  // about their order, with up to `depth` of them fetched ahead through the system's io_uring
  // (fewer where the limit of open files leaves less room); none where there is no ring, or
  // too little room, or, with `decline_when_cached`, where the first files were in memory
  // already. Used between init and term only.
  virtual std::vector<std::unique_ptr<FileReader>> new_ring_readers(
      const std::vector<std::string>& files, unsigned depth, std::size_t count,
      bool decline_when_cached) {
    static_cast<void>(files);
    static_cast<void>(depth);
    static_cast<void>(count);
    static_cast<void>(decline_when_cached);
    return {};
  }
  // Shows the parameter dialog; the text it returned, or nullopt for none. False in
  // `supported` where there are no dialogs.
  virtual std::optional<std::string> param(char macro_char, const std::string& caption,
                                           const DialogRect& rect, bool& supported) = 0;
  // Shows the setup dialog; false where there are no dialogs.
  virtual bool setup(const DialogRect& rect) = 0;
  // The plug-in's version ("5.0.0.1"), and a line on where it comes from; empty when it
  // cannot be had.
  virtual std::string version(std::string& origin) = 0;
};

// A plug-in reached through its exec entry alone, which cannot tell a failed open from a file
// without tags: `can_read` checks the file first, and the first answer after a read asks the
// plug-in to read (ReadFlag 1).
class ExecBackend : public PluginBackend {
 public:
  bool read(const std::string& path, std::string& reason) final;
  std::string answer(const std::string& parameter) final;
  std::unique_ptr<FileReader> new_reader() override { return nullptr; }

  virtual std::string exec(const std::string& parameter, const std::string& folder,
                           const std::string& file_name, std::int32_t read_flag) = 0;
  // False, with the system's reason (UTF-8), when the file cannot be opened.
  virtual bool can_read(const std::string& path, std::string& reason) = 0;

 private:
  std::string folder_;
  std::string file_name_;
  bool read_pending_ = false;
};

struct SplitPath {
  std::string folder;
  std::string file_name;
};
// Splits at the last "/" or "\"; a bare name lies in ".".
SplitPath SplitFilePath(const std::string& path);

}  // namespace host
