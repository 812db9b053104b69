/*
 * Collects the audio files under a folder. list_folder gives the entries, which are sorted,
 * filtered by extension, and then either appended or walked into, so a subfolder's files appear
 * where that subfolder sorts. Problems go to the caller's report and make the result false without
 * stopping the walk.
 */
#include "host/folder_walk.h"

#include <algorithm>
#include <string_view>

#include "text/shift_jis.h"

namespace host {
namespace {

// Names end in "." and ASCII letters and digits; "." (0x2E) is never the second byte of a
// Shift-JIS character, so the end of a name compares as ASCII.
bool has_extension(std::string_view path, std::string_view extension) {
  // The path must be longer than the extension, so a name that is only ".mp3" is not listed.
  return path.size() > extension.size() &&
         text::fold_ascii_case(path.substr(path.size() - extension.size())) == extension;
}

// The usual names of the formats full reading reads besides MP3.
constexpr std::string_view kOtherAudioExtensions[] = {
    ".m4a", ".m4b", ".mp4",  ".flac", ".ogg", ".oga", ".opus", ".wma",
    ".wav", ".aif", ".aiff", ".aifc", ".ape", ".wv",  ".mpc",  ".dsf"};

bool is_listed(std::string_view path, bool all_formats) {
  // MP3 files are listed whatever all_formats says.
  if (has_extension(path, ".mp3")) return true;
  if (!all_formats) return false;
  return std::any_of(std::begin(kOtherAudioExtensions), std::end(kOtherAudioExtensions),
                     [&](std::string_view extension) { return has_extension(path, extension); });
}

}  // namespace

bool AddFolder(const std::string& folder, bool recursive, bool all_formats, HostSystem& system,
               const ReportUnreadable& report, std::vector<std::string>& files,
               std::size_t& passed_over) {
  std::string reason;
  auto entries = system.list_folder(folder, reason);
  if (!entries) {
    report(folder, reason);
    return false;
  }
  // Sorts by the plain byte order of the whole path, so the result does not depend on the order
  // the system lists entries in.
  std::sort(entries->begin(), entries->end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.path < b.path; });
  bool all = true;
  for (const FolderEntry& entry : *entries) {
    // Entries of any other kind are never wanted and never counted, and folders skipped when not
    // recursive are not counted either.
    const bool wanted = entry.kind == FolderEntry::Kind::File
                            ? is_listed(entry.path, all_formats)
                            : entry.kind == FolderEntry::Kind::Folder && recursive;
    if (!wanted) {
      if (entry.kind == FolderEntry::Kind::File) ++passed_over;
      continue;
    }
    if (!entry.usable) {
      // Only a wanted entry is checked for usability.
      report(entry.path, "the name cannot be written in Shift-JIS");
      all = false;
    } else if (entry.kind == FolderEntry::Kind::File) {
      files.push_back(entry.path);
    } else {
      all =
          AddFolder(entry.path, recursive, all_formats, system, report, files, passed_over) && all;
    }
  }
  return all;
}

}  // namespace host
