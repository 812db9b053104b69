#include "host/native_backend_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "fileio/descriptor_limit_posix.h"
#include "fileio/ring_reads_posix.h"
#include "host/full_read_hint.h"
#include "mp3info/evaluate.h"
#include "mp3info/read_ahead_plan.h"
#include "mp3info/read_file.h"
#include "plugin/module_state.h"

namespace host {
namespace {

// Descriptors left free while a ring reads ahead, for what the process opens beside the files
// (a reason asked of the system, the C library's own files).
constexpr std::size_t kSpareDescriptors = 8;

// Why `path` cannot be read, asked of the system after the core's open failed: the core
// reports only that it failed.
std::string why_unreadable(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::strerror(errno);
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular ? "it could not be opened" : "not a regular file";
}

// The numbers behind what a read found: each known where its own field is.
AudioNumbers numbers_of(const std::optional<mp3info::AudioFacts>& audio) {
  AudioNumbers numbers;
  if (!audio) return numbers;
  numbers.found = true;
  numbers.seconds = audio->Seconds;
  numbers.milliseconds = audio->Milliseconds;
  numbers.vbr = audio->Vbr;
  numbers.channels = audio->Channels;
  numbers.format = audio->Format;
  numbers.codec = audio->Codec;
  numbers.kbps = audio->BitrateKbps > 0 ? audio->BitrateKbps : -1;  // free format: none
  numbers.hz = audio->SamplingRateHz > 0 ? audio->SamplingRateHz : -1;
  return numbers;
}

bool read_native(const std::string& path, const settings::TMp3Settings& settings,
                 mp3info::TMp3FileInfo& info, fileio::FileSystem& files, AudioNumbers& numbers,
                 std::string& reason) {
  std::optional<mp3info::AudioFacts> audio;
  if (!mp3info::ReadMp3File(path, settings, info, files, &audio)) {
    reason = why_unreadable(path);
    return false;
  }
  numbers = numbers_of(audio);
  return true;
}

// The plug-in's record for one thread. A read goes to the core directly, so a failed open is
// known without a second open to check.
class NativeReader final : public FileReader {
 public:
  NativeReader(const plugin::ModuleState& state, fileio::FileSystem& files)
      : state_(state), files_(files) {}
  bool read(const std::string& path, std::string& reason) override {
    return read_native(path, state_.Settings, info_, files_, numbers_, reason);
  }
  std::string answer(const std::string& parameter) override {
    return NativeReader::answer_from(state_, info_, text_, files_, parameter);
  }
  std::optional<AudioNumbers> audio() const override { return numbers_; }
  bool full_reading_adds(const std::string& path) override {
    return FullReadingFindsMore(files_, path);
  }

  // What the plug-in's exec answers without reading, up to its first zero byte.
  static std::string answer_from(const plugin::ModuleState& state, mp3info::TMp3FileInfo& info,
                                 std::string& text, fileio::FileSystem& files,
                                 const std::string& parameter) {
    if (!state.DefaultItemsExist) return {};
    mp3info::MacroRequest request;
    request.Parameter = parameter;
    request.ReadFlag = 0;
    return mp3info::EvaluateMacro(request, state.Settings, info, text, files);
  }

 private:
  const plugin::ModuleState& state_;
  fileio::FileSystem& files_;
  mp3info::TMp3FileInfo info_;
  std::string text_;
  AudioNumbers numbers_;
};

// A reader whose files come through the read-ahead it owns.
class RingReader final : public FileReader {
 public:
  RingReader(const plugin::ModuleState& state, std::shared_ptr<fileio::FileSystem> ahead,
             fileio::FileSystem& plain)
      : ahead_(std::move(ahead)), plain_(plain), reader_(state, *ahead_) {}
  bool read(const std::string& path, std::string& reason) override {
    return reader_.read(path, reason);
  }
  std::string answer(const std::string& parameter) override { return reader_.answer(parameter); }
  std::optional<AudioNumbers> audio() const override { return reader_.audio(); }
  // A second open of a file goes around the ring, which hands each file over once.
  bool full_reading_adds(const std::string& path) override {
    return FullReadingFindsMore(plain_, path);
  }

 private:
  std::shared_ptr<fileio::FileSystem> ahead_;
  fileio::FileSystem& plain_;
  NativeReader reader_;
};

class NativeBackend final : public PluginBackend {
 public:
  NativeBackend(fileio::FileSystem& files, ReadAhead read_ahead)
      : files_(files), read_ahead_(std::move(read_ahead)) {}

  void init(const std::string& ini_path, const std::string& section,
            std::optional<bool> full_read) override {
    plugin::InitPlugin(state_, ini_path, section, files_);
    if (full_read) state_.Settings.FullRead = *full_read;
  }
  void term() override { plugin::TermPlugin(state_); }
  bool gives_audio_numbers() const override { return true; }
  bool full_reading_adds(const std::string& path) override {
    return FullReadingFindsMore(files_, path);
  }
  bool read(const std::string& path, std::string& reason) override {
    return read_native(path, state_.Settings, state_.FileInfo, files_, numbers_, reason);
  }
  std::optional<AudioNumbers> audio() const override { return numbers_; }
  std::string answer(const std::string& parameter) override {
    return NativeReader::answer_from(state_, state_.FileInfo, state_.ExecResultText, files_,
                                     parameter);
  }
  // The settings are only read while files are: readers share them.
  std::unique_ptr<FileReader> new_reader() override {
    return std::make_unique<NativeReader>(state_, files_);
  }
  std::vector<std::unique_ptr<FileReader>> new_ring_readers(const std::vector<std::string>& files,
                                                            unsigned depth, std::size_t count,
                                                            bool decline_when_cached) override {
    std::vector<std::unique_ptr<FileReader>> readers;
    if (!read_ahead_) return readers;
    // Files in flight beyond the descriptors free would be refused; each reader holds one more.
    const std::size_t kept = count + fileio::kRingOwnDescriptors + kSpareDescriptors;
    const std::size_t room = fileio::free_descriptors();
    if (room <= kept) return readers;
    // What the settings' reading will read of each file, beyond its first pages.
    const mp3info::Reading reading = mp3info::ReadingOf(state_.Settings);
    const std::shared_ptr<fileio::FileSystem> ahead = read_ahead_(
        files, static_cast<unsigned>(std::min<std::size_t>(depth, room - kept)),
        decline_when_cached,
        [reading](std::string_view head) { return mp3info::ReadAheadSpans(head, reading); });
    if (!ahead) return readers;
    for (std::size_t i = 0; i < count; ++i) {
      readers.push_back(std::make_unique<RingReader>(state_, ahead, files_));
    }
    return readers;
  }
  std::optional<std::string> param(char, const std::string&, const DialogRect&,
                                   bool& supported) override {
    supported = false;
    return std::nullopt;
  }
  bool setup(const DialogRect&) override { return false; }
  std::string version(std::string& origin) override {
    origin = "the plug-in's core, linked in";
    return TUNLEX_VERSION;
  }

 private:
  fileio::FileSystem& files_;
  ReadAhead read_ahead_;
  plugin::ModuleState state_;
  AudioNumbers numbers_;
};

}  // namespace

std::unique_ptr<PluginBackend> MakeNativeBackend() {
  return MakeNativeBackend(
      fileio::system_file_system(), [](const std::vector<std::string>& paths, unsigned depth,
                                       bool decline_when_cached, fileio::WarmPlan plan) {
        return fileio::read_ahead_through_ring(paths, depth, decline_when_cached, std::move(plan));
      });
}

std::unique_ptr<PluginBackend> MakeNativeBackend(fileio::FileSystem& files, ReadAhead read_ahead) {
  return std::make_unique<NativeBackend>(files, std::move(read_ahead));
}

}  // namespace host
