// The strict floor: for each file named, only the calls that the standard reading's answer needs
// at the least, worked out from the MP3 and ID3 formats, not from any reader's trace. It reads
// what decides the next read and decodes nothing else; it prints one summary line.
//
//   strict_floor FILE...
//
// Per file: open; one pread of the first page (the ID3v2 header, and the frames, the first audio
// frame's header and its Xing header when they lie in it); more preads only where the tag goes
// on past what was read (a frame header, a wanted text body); the audio frame's header and the
// bytes up to its Xing frame count in one pread when not already read; without an ID3v2 tag,
// fstat and the last 128 bytes (ID3v1); with one but no Xing frame count (a CBR file's playing
// time), fstat and the 3 bytes where an ID3v1 tag would start; close.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr std::int64_t kPage = 4096;
// Frame header, CRC, the largest side information (MPEG-1 stereo), "Xing", flags, frame count.
constexpr std::int64_t kAudioBytes = 4 + 2 + 32 + 4 + 4 + 4;
// An answer's field is short: a text body is read no further than this.
constexpr std::int64_t kLongestText = kPage;

struct Totals {
  long files = 0;
  long calls = 0;
  long long bytes = 0;
  long unopened = 0;
  long no_audio = 0;  // no frame header where the tag ends: a scan would follow, not counted
};

// The bytes read of one file: one window, replaced by each pread.
class Window {
 public:
  Window(int fd, Totals& totals) : fd_(fd), totals_(totals) {}

  // Whether [offset, offset + need) is at hand, reading `want` bytes from offset (at least
  // `need`) when it is not.
  bool Ensure(std::int64_t offset, std::int64_t need, std::int64_t want) {
    if (offset >= base_ && offset + need <= base_ + length_) return true;
    want = std::max(want, need);
    if (static_cast<std::int64_t>(bytes_.size()) < want) bytes_.resize(want);
    ++totals_.calls;
    const ssize_t n = ::pread(fd_, bytes_.data(), want, offset);
    base_ = offset;
    length_ = n > 0 ? n : 0;
    totals_.bytes += length_;
    return need <= length_;
  }
  const unsigned char* At(std::int64_t offset) const { return bytes_.data() + (offset - base_); }

 private:
  int fd_;
  Totals& totals_;
  std::vector<unsigned char> bytes_ = std::vector<unsigned char>(kPage);
  std::int64_t base_ = 0;
  std::int64_t length_ = 0;
};

std::int64_t Synchsafe(const unsigned char* p) {
  return (std::int64_t{p[0] & 0x7f} << 21) | ((p[1] & 0x7f) << 14) | ((p[2] & 0x7f) << 7) |
         (p[3] & 0x7f);
}

std::int64_t Plain(const unsigned char* p, int bytes) {
  std::int64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

bool Wanted(const unsigned char* id, int version) {
  static constexpr std::array<const char*, 7> kFour = {"TIT2", "TPE1", "TALB", "TYER",
                                                       "TDRC", "TRCK", "TCON"};
  static constexpr std::array<const char*, 6> kThree = {"TT2", "TP1", "TAL", "TYE", "TRK", "TCO"};
  if (version == 2) {
    return std::any_of(kThree.begin(), kThree.end(),
                       [&](const char* w) { return std::memcmp(id, w, 3) == 0; });
  }
  return std::any_of(kFour.begin(), kFour.end(),
                     [&](const char* w) { return std::memcmp(id, w, 4) == 0; });
}

bool ValidId(const unsigned char* id, int length) {
  return std::all_of(id, id + length, [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

// Walks the frames of the tag that ends at tag_end, reading the wanted text bodies. Stops when
// every field the answer takes has been read: the walk has nothing more to give.
void WalkFrames(Window& w, std::int64_t p, std::int64_t tag_end, int version) {
  const int header = version == 2 ? 6 : 10;
  const int id_length = version == 2 ? 3 : 4;
  const std::int64_t span_end = tag_end + kAudioBytes;
  int found = 0;
  while (p + header <= tag_end && found < 6) {
    if (!w.Ensure(p, header, std::min(span_end - p, kPage))) return;
    const unsigned char* h = w.At(p);
    if (!ValidId(h, id_length)) return;  // padding
    const std::int64_t size = version == 2   ? Plain(h + 3, 3)
                              : version == 4 ? Synchsafe(h + 4)
                                             : Plain(h + 4, 4);
    const std::int64_t body = p + header;
    if (size > tag_end - body) return;
    if (Wanted(h, version)) {
      ++found;
      const std::int64_t text = std::min(size, kLongestText);
      if (!w.Ensure(body, text, std::min(span_end - body, std::max(text, kPage)))) return;
    }
    p = body + size;
  }
}

// The side information's size, after the frame header (and its CRC), for a valid MPEG audio
// frame header; 0 for anything else.
int XingOffset(const unsigned char* h) {
  if (h[0] != 0xff || (h[1] & 0xe0) != 0xe0) return 0;
  const int version = (h[1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
  const int layer = (h[1] >> 1) & 3;
  if (version == 1 || layer == 0 || (h[2] >> 4) == 15 || ((h[2] >> 2) & 3) == 3) return 0;
  const bool mono = (h[3] >> 6) == 3;
  const int side = version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
  const bool crc = (h[1] & 1) == 0;
  return 4 + (crc ? 2 : 0) + side;
}

void ReadOne(const char* path, Totals& t) {
  ++t.calls;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    ++t.unopened;
    return;
  }
  ++t.files;
  Window w(fd, t);
  std::int64_t audio = 0;
  bool id3v2 = false;
  if (w.Ensure(0, 10, kPage) && std::memcmp(w.At(0), "ID3", 3) == 0) {
    const unsigned char* h = w.At(0);
    const int version = h[3];
    const int flags = h[5];
    const std::int64_t tag_end = 10 + Synchsafe(h + 6);
    id3v2 = true;
    audio = tag_end + (version == 4 && (flags & 0x10) ? 10 : 0);
    std::int64_t first = 10;
    if (version >= 3 && (flags & 0x40) && w.Ensure(10, 4, kPage)) {
      const std::int64_t size = version == 4 ? Synchsafe(w.At(10)) : 4 + Plain(w.At(10), 4);
      first += size;
    }
    if (version >= 2 && version <= 4) WalkFrames(w, first, tag_end, version);
  }

  bool frame_count = false;
  if (w.Ensure(audio, 4, kAudioBytes)) {
    const int xing = XingOffset(w.At(audio));
    if (xing == 0) {
      ++t.no_audio;
    } else if (w.Ensure(audio, xing + 8, kAudioBytes)) {
      const unsigned char* x = w.At(audio + xing);
      if (std::memcmp(x, "Xing", 4) == 0 && (x[7] & 1) != 0) {
        frame_count = w.Ensure(audio + xing + 8, 4, 4);
      }
    }
  } else {
    ++t.no_audio;
  }

  // ID3v1 for the fields without ID3v2; otherwise only a CBR playing time needs the audio's end.
  if (!id3v2 || !frame_count) {
    struct stat st {};
    ++t.calls;
    if (::fstat(fd, &st) == 0 && st.st_size >= 128) {
      const std::int64_t tail = id3v2 ? 3 : 128;
      w.Ensure(st.st_size - 128, tail, tail);
    }
  }
  ++t.calls;
  ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  Totals t;
  for (int i = 1; i < argc; ++i) ReadOne(argv[i], t);
  std::printf(
      "strict_floor: %ld files, %ld calls (%.2f a file), %lld bytes read (%.0f a file), %ld "
      "without an audio frame header where expected, %ld not opened\n",
      t.files, t.calls, t.files ? static_cast<double>(t.calls) / t.files : 0.0, t.bytes,
      t.files ? static_cast<double>(t.bytes) / t.files : 0.0, t.no_audio, t.unopened);
  return t.unopened == 0 ? 0 : 1;
}
