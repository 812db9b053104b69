// Peer: TagLib reading the fields our tool answers, one line per file, for every file named on
// the command line, with the fast audio properties: the cheapest way TagLib offers to read
// these. MPEG::File directly (no type resolution) for the MP3 corpus; with --any first,
// FileRef, which picks the format by the name's extension, for a corpus of every format.
//   taglib_read [--any] FILE...
#include <taglib/fileref.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>

#include <cstdio>
#include <cstring>

namespace {

// Prints one file's line; false when TagLib read no tag or no audio properties.
bool Print(const char* path, const TagLib::Tag* tag, const TagLib::AudioProperties* audio) {
  if (!tag || !audio) {
    std::fprintf(stderr, "taglib_read: cannot read '%s'\n", path);
    return false;
  }
  std::printf("%s\t%s\t%s\t%s\t%u\t%u\t%s\t%d\t%d\t%d\t%d\n", path, tag->artist().toCString(true),
              tag->title().toCString(true), tag->album().toCString(true), tag->track(), tag->year(),
              tag->genre().toCString(true), audio->lengthInSeconds(), audio->bitrate(),
              audio->sampleRate(), audio->channels());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  const bool any = argc > 1 && std::strcmp(argv[1], "--any") == 0;
  int failures = 0;
  for (int i = any ? 2 : 1; i < argc; ++i) {
    bool printed = false;
    if (any) {
      const TagLib::FileRef file(argv[i], true, TagLib::AudioProperties::Fast);
      const bool valid = !file.isNull();
      printed =
          Print(argv[i], valid ? file.tag() : nullptr, valid ? file.audioProperties() : nullptr);
    } else {
      TagLib::MPEG::File file(argv[i], true, TagLib::AudioProperties::Fast);
      const bool valid = file.isValid();
      printed =
          Print(argv[i], valid ? file.tag() : nullptr, valid ? file.audioProperties() : nullptr);
    }
    if (!printed) ++failures;
  }
  return failures == 0 ? 0 : 1;
}
