// The native backend reads real folders, links and FIFOs; the Windows build has none of it.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>

#include "fileio/memory_file_system.h"
#include "fileio/paged_file.h"
#include "host/cli.h"
#include "host/host_system_posix.h"
#include "host/native_backend_posix.h"
#include "mp3info/read_ahead_plan.h"
#include "run_harness.h"
#include "support/few_descriptors.h"
#include "support/mp3_builder.h"

namespace host {
namespace {

using namespace std::string_literals;

using fixtures::id3v1_tag;
using fixtures::Mp3FileBuilder;
using fixtures::MpegFrameBuilder;
namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder for one test, removed with all it holds when
// the object goes; copying is deleted so that one folder is removed only once.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tunlex-cli-XXXXXX").string();
    // mkdtemp replaces the X's in place, hence pattern.data(); a failure throws before any test
    // writes elsewhere.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code error;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, error);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }
  // root / "name" gives a string, ready to be a command-line argument.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// Three MPEG frames and an ID3v1 tag with the given title; the bitrate index sets the frames'
// size, and the default 9 shows as 128 kbps in the JSON tests below.
std::string mp3_titled(const std::string& title, std::uint8_t track = 1,
                       std::uint8_t bitrate_index = 9) {
  return Mp3FileBuilder()
      .frame(MpegFrameBuilder().bitrate_index(bitrate_index), 3)
      .id3v1(id3v1_tag({.title = title, .artist = "Artist", .year = "1999", .track = track}))
      .build();
}

// Parses args as the command line would, then runs them on the native backend against the real
// file system.
RunResult run_native(const std::vector<std::string>& args) {
  const auto parsed = ParseOptions(args);
  EXPECT_TRUE(parsed.options) << parsed.error;
  const auto backend = MakeNativeBackend();
  PosixSystem system;
  return run(*backend, system, *parsed.options);
}

// The paths of a TSV listing.
std::vector<std::string> first_fields(const std::string& tsv) {
  // Takes each line's text up to its first tab, or the whole line when it has none.
  std::vector<std::string> paths;
  std::istringstream lines(tsv);
  for (std::string line; std::getline(lines, line);)
    paths.push_back(line.substr(0, line.find('\t')));
  return paths;
}

// Names sort by byte, so "Z.mp3" comes before "a.MP3"; the extension matches in any case, a link
// to a file is read under its own name, and a folder named m.mp3 is no file.
TEST(NativeTunlex, ListsAFoldersMp3FilesByNameAndItsSubfoldersWithR) {
  TempFolder root;
  for (const char* name :
       {"b.mp3", "a.MP3", "Z.mp3", "c.txt", "sub/x.mp3", "sub/deeper/y.mp3", "m.mp3/inner.mp3"}) {
    fs::create_directories(fs::path(root / name).parent_path());
    fixtures::write_file(root / name, mp3_titled(name));
  }
  // A link back up the tree from sub: with -r nothing under sub/loop is listed, so the walk ends.
  fs::create_directory_symlink("..", root / "sub/loop");
  fs::create_symlink("b.mp3", root / "link.mp3");
  const std::string r = root.path().string() + "/";

  // Without -r no subfolder is entered, m.mp3 among them, and c.txt is left out for its name.
  EXPECT_EQ(first_fields(run_native({"--format", "tsv", "-p", "T", root.path().string()}).out),
            (std::vector<std::string>{r + "Z.mp3", r + "a.MP3", r + "b.mp3", r + "link.mp3"}));
  // A file named on the command line is read whatever its name.
  const RunResult result = run_native({"--format", "tsv", "-p", "T", "-r", r, root / "c.txt"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(first_fields(result.out),
            (std::vector<std::string>{r + "Z.mp3", r + "a.MP3", r + "b.mp3", r + "link.mp3",
                                      r + "m.mp3/inner.mp3", r + "sub/deeper/y.mp3",
                                      r + "sub/x.mp3", r + "c.txt"}));
  // The field after the path is the title the file was written with, so each line is matched to
  // its own file.
  EXPECT_NE(result.out.find(r + "sub/x.mp3\tsub/x.mp3\t"), std::string::npos) << result.out;
}

// Every file holds the same MP3 bytes; only its name decides whether a listing picks it. f.txt and
// g.flac.bak are never listed.
TEST(NativeTunlex, FullReadingListsEveryFormatItReadsByItsUsualName) {
  TempFolder root;
  for (const char* name : {"a.mp3", "b.FLAC", "c.m4a", "d.Opus", "e.wv", "f.txt", "g.flac.bak"}) {
    fixtures::write_file(root / name, mp3_titled(name));
  }
  // The section the tool reads, with full reading switched on.
  fixtures::write_file(root / "on.ini", "[mac_Tunlex]\r\nFullRead=1\r\n");
  const std::string r = root.path().string() + "/";
  const std::vector<std::string> every_format = {r + "a.mp3", r + "b.FLAC", r + "c.m4a",
                                                 r + "d.Opus", r + "e.wv"};
  const auto listed = [&](std::vector<std::string> options) {
    for (const std::string& tail : {"--format"s, "tsv"s, "-p"s, "T"s, root.path().string()}) {
      options.push_back(tail);
    }
    return first_fields(run_native(options).out);
  };
  // Without a settings file full reading is on.
  EXPECT_EQ(listed({}), every_format);
  // The standard reading lists only the .mp3 name.
  EXPECT_EQ(listed({"--standard-read"}), std::vector<std::string>{r + "a.mp3"});
  EXPECT_EQ(listed({"--full-read"}), every_format);
  // The settings file turns it on as the plug-in reads it, and an option overrides it.
  EXPECT_EQ(listed({"--ini", root / "on.ini"}), every_format);
  // The option wins over the file's FullRead=1.
  EXPECT_EQ(listed({"--ini", root / "on.ini", "--standard-read"}),
            std::vector<std::string>{r + "a.mp3"});
}

TEST(NativeTunlex, TsvHoldsWhatTheListingShows) {
  TempFolder root;
  // Title "Title", track 7, bitrate index 5, which the TSV's numbers give as 64 kbps.
  fixtures::write_file(root / "a.mp3", mp3_titled("Title", 7, 5));
  const RunResult text = run_native({root / "a.mp3"});
  const RunResult tsv = run_native({"--format", "tsv", root / "a.mp3"});
  ASSERT_EQ(text.code, 0);
  ASSERT_EQ(tsv.code, 0);
  // "  P  artist    Artist" -> "Artist"; the path line stays whole.
  std::string expected;
  std::istringstream lines(text.out);
  for (std::string line; std::getline(lines, line);) {
    // The text listing puts a label of fixed width before each value; dropping that width from
    // each line after the first and joining by tabs gives the TSV's fields in order.
    expected +=
        expected.empty() ? line : "\t" + line.substr(std::string_view("  P  artist    ").size());
  }
  // Then the audio's numbers: three frames of 208 bytes (0.078 s), 64 kbps, 44.1 kHz, CBR, two
  // channels.
  EXPECT_EQ(tsv.out, expected + "\t0.078\t64\t44100\t0\t2\n");
  // The title is a field of its own, with a tab on each side.
  EXPECT_NE(tsv.out.find("\tTitle\t"), std::string::npos);
}

TEST(NativeTunlex, JsonConvertsShiftJisTitlesAndKeepsStrayBytes) {
  TempFolder root;
  // テスト and a byte that is no Shift-JIS.
  fixtures::write_file(root / "a.mp3", mp3_titled("\x83\x65\x83\x58\x83\x67\x80"));
  const RunResult result = run_native({"--format", "json", "-p", "T", root / "a.mp3"});
  EXPECT_EQ(result.out, "{\"path\":\"" + (root / "a.mp3") +
                            "\",\"answer\":\"\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\\udc80\","
                            "\"audio\":{\"seconds\":0.078,\"kbps\":128,\"hz\":44100,\"vbr\":false,"
                            "\"channels\":2,\"format\":\"mpeg\",\"codec\":\"mp3\"}}\n");
}

// Full reading is on without a settings file; the file decides where there is one; the options
// override either.
TEST(NativeTunlex, FullReadOptionReadsAUtf8Title) {
  // An ID3v2.4 tag whose TIT2 uses text encoding 3, UTF-8 in that version; only full reading shows
  // the title, the standard reading gives an empty line.
  TempFolder root;
  fixtures::write_file(root / "a.mp3",
                       fixtures::Mp3FileBuilder()
                           .id3v2(fixtures::Id3v2Builder(4).text_frame("TIT2", "Title", 3).build())
                           .frame(fixtures::MpegFrameBuilder(), 4)
                           .build());
  fixtures::write_file(root / "off.ini", "[mac_Tunlex]\r\nFullRead=0\r\n");
  fixtures::write_file(root / "on.ini", "[mac_Tunlex]\r\nFullRead=1\r\n");
  // With both options given as here the standard reading is used; --full-read beats a file with
  // FullRead=0, and --standard-read beats one with FullRead=1.
  struct Case {
    std::vector<std::string> options;
    const char* title;
  } const cases[] = {
      {{}, "Title"},
      {{"--standard-read"}, ""},
      {{"--full-read", "--standard-read"}, ""},
      {{"--ini", root / "off.ini"}, ""},
      {{"--full-read", "--ini", root / "off.ini"}, "Title"},
      {{"--ini", root / "on.ini"}, "Title"},
      {{"--ini", root / "on.ini", "--standard-read"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    // With -p and the default format, each file's answer is the whole output line.
    args.insert(args.end(), {"-p", "T", root / "a.mp3"});
    const RunResult result = run_native(args);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, std::string(c.title) + "\n") << ::testing::PrintToString(c.options);
  }
}

// The numbers come from the reader's facts, not from the labels the settings choose.
TEST(NativeTunlex, JsonGivesTheAudioAsNumbers) {
  using fixtures::ChannelMode;
  // labels.ini gives a label for C, so -p C prints "c" while the audio object still holds the
  // numbers.
  TempFolder root;
  fixtures::write_file(root / "labels.ini",
                       "[mac_Tunlex]\r\nDataF=/h/h/h/h/\r\nDataC=/c/c/c/c/\r\n");
  const struct {
    const char* what;
    std::string file;
    bool full_read;
    std::string audio;
  } cases[] = {
      {"CBR, 40 frames of 417 bytes at 128 kbps: 1.0425 s",
       Mp3FileBuilder().frame(MpegFrameBuilder(), 40).build(), false,
       "{\"seconds\":1.042,\"kbps\":128,\"hz\":44100,\"vbr\":false,\"channels\":2,\"format\":"
       "\"mpeg\","
       "\"codec\":\"mp3\"}"},
      {"mono, 64 kbps at 48 kHz",
       Mp3FileBuilder()
           .frame(MpegFrameBuilder().bitrate_index(5).sampling_index(1).channel_mode(
               ChannelMode::Mono))
           .build(),
       false,
       "{\"seconds\":0.024,\"kbps\":64,\"hz\":48000,\"vbr\":false,\"channels\":1,\"format\":"
       "\"mpeg\","
       "\"codec\":\"mp3\"}"},
      {"a Xing header of 1000 frames",
       Mp3FileBuilder().frame(MpegFrameBuilder().xing({.frames = 1000})).build(), false,
       "{\"seconds\":26.122,\"kbps\":128,\"hz\":44100,\"vbr\":true,\"channels\":2,\"format\":"
       "\"mpeg\","
       "\"codec\":\"mp3\"}"},
      {"full reading: MPEG-2 at 22.05 kHz, 80 kbps",
       Mp3FileBuilder().frame(MpegFrameBuilder().version(fixtures::MpegVersion::Mpeg2), 40).build(),
       true,
       "{\"seconds\":1.044,\"kbps\":80,\"hz\":22050,\"vbr\":false,\"channels\":2,\"format\":"
       "\"mpeg\","
       "\"codec\":\"mp3\"}"},
      // Each number is known where its own field holds one.
      {"the forbidden bitrate index",
       Mp3FileBuilder().frame(MpegFrameBuilder().bitrate_index(15)).build(), false,
       "{\"seconds\":null,\"kbps\":null,\"hz\":44100,\"vbr\":false,\"channels\":2,\"format\":"
       "\"mpeg\",\"codec\":\"mp3\"}"},
      {"the reserved sampling index",
       Mp3FileBuilder().frame(MpegFrameBuilder().sampling_index(3)).build(), false,
       "{\"seconds\":0.002,\"kbps\":128,\"hz\":null,\"vbr\":false,\"channels\":2,\"format\":"
       "\"mpeg\","
       "\"codec\":\"mp3\"}"},
      {"free format", Mp3FileBuilder().frame(MpegFrameBuilder().bitrate_index(0)).build(), false,
       "{\"seconds\":null,\"kbps\":null,\"hz\":44100,\"vbr\":false,\"channels\":2,\"format\":"
       "\"mpeg\",\"codec\":\"mp3\"}"},
      {"no frame header", Mp3FileBuilder().audio(std::string(600, 'x')).build(), false, "null"},
  };
  // Each case overwrites the same a.mp3, so the settings file and arguments stay the same.
  for (const auto& c : cases) {
    fixtures::write_file(root / "a.mp3", c.file);
    std::vector<std::string> args = {"--ini", root / "labels.ini", "--format", "json", "-p",
                                     "C",     root / "a.mp3"};
    // --full-read goes before the rest, and only for the MPEG-2 case, which the standard reading
    // does not take.
    if (c.full_read) args.insert(args.begin(), "--full-read");
    const RunResult result = run_native(args);
    EXPECT_EQ(result.code, 0) << c.what;
    // Where there is no frame header the answer is empty and audio is null; the 1000-frame Xing
    // case shows the other path to seconds: 1000 × 1152 samples / 44100 Hz = 26.122 s.
    const std::string answer = c.audio == "null" ? "" : "c";
    EXPECT_EQ(result.out, "{\"path\":\"" + (root / "a.mp3") + "\",\"answer\":\"" + answer +
                              "\",\"audio\":" + c.audio + "}\n")
        << c.what;
    // Only the case without a frame says why on err, and even then the code stays 0; the mono case
    // gives 0.024 s from one 192-byte frame at 64 kbps: 192 × 8 / 64000.
    EXPECT_EQ(result.err, c.audio == "null"
                              ? "tunlex: '" + (root / "a.mp3") +
                                    "': no MPEG-1 Layer III frame right after the tag\n"
                              : "")
        << c.what;
  }
}

// Each of the three settings files makes the defaults apply or the plug-in misread; the answer is
// printed either way, the warning goes to err, and -q silences it.
TEST(NativeTunlex, WarnsOfSettingsThePluginCannotUseUnlessQuiet) {
  TempFolder root;
  fixtures::write_file(root / "a.mp3", mp3_titled("A"));
  fixtures::write_file(root / "other.ini", "[other]\r\nTrackOption=1\r\n");
  fixtures::write_file(root / "bom.ini", "\xEF\xBB\xBF[mac_Tunlex]\r\nTrackOption=1\r\n");
  const struct {
    std::string ini;
    std::string warning;
  } cases[] = {
      {root / "none.ini", "no such settings file; the stored defaults apply"},
      {root / "other.ini", "no section [mac_Tunlex]; the stored defaults apply"},
      {root / "bom.ini", "starts with a UTF-8 byte-order mark; the plug-in reads Shift-JIS"},
  };
  for (const auto& c : cases) {
    RunResult result = run_native({"--ini", c.ini, "-p", "T", root / "a.mp3"});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, "A\n");
    EXPECT_EQ(result.err, "tunlex: '" + c.ini + "': " + c.warning + "\n");
    result = run_native({"-q", "--ini", c.ini, "-p", "T", root / "a.mp3"});
    EXPECT_EQ(result.err, "") << c.ini;
  }
}

// A missing file between two good ones is reported and skipped; the others are still printed in
// order, and the code becomes 1.
TEST(NativeTunlex, ReportsAFileThatCannotBeReadAndGoesOn) {
  TempFolder root;
  fixtures::write_file(root / "a.mp3", mp3_titled("A"));
  fixtures::write_file(root / "b.mp3", mp3_titled("B"));
  const RunResult result =
      run_native({"-p", "T", root / "a.mp3", root / "none.mp3", root / "b.mp3"});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.out, "A\nB\n");
  EXPECT_EQ(result.err,
            "tunlex: cannot read '" + (root / "none.mp3") + "': No such file or directory\n");
}

// Fifty files whose names sort as their numbers, each with its own title, track and bitrate index
// (1 to 14 in turn), so a mix-up between files would show.
TEST(NativeTunlex, ReadsOnFourThreadsWhatOneThreadReadsInTheSameOrder) {
  TempFolder root;
  for (int i = 0; i < 50; ++i) {
    // Numbers below 10 get a 0, so song07 sorts before song10.
    const std::string name = (i < 10 ? "song0" : "song") + std::to_string(i) + ".mp3";
    fixtures::write_file(root / name,
                         mp3_titled("Song " + std::to_string(i), static_cast<std::uint8_t>(i + 1),
                                    static_cast<std::uint8_t>(1 + i % 14)));
  }
  // Operands: the folder, a missing file and song07 a second time, so one file is read twice and
  // one fails; four threads must print the same bytes to out and err as one.
  for (const char* format : {"text", "json"}) {
    const std::vector<std::string> args = {"--format", format, root.path().string(),
                                           root / "none.mp3", root / "song07.mp3"};
    auto parallel_args = args;
    parallel_args.insert(parallel_args.begin(), {"-j", "4"});
    const RunResult one = run_native(args);
    const RunResult four = run_native(parallel_args);
    EXPECT_EQ(one.code, 1);
    EXPECT_EQ(four.code, 1);
    EXPECT_EQ(four.out, one.out) << format;
    EXPECT_EQ(four.err, one.err) << format;
    EXPECT_NE(one.out.find("Song 49"), std::string::npos);
    EXPECT_LT(one.out.find("Song 48"), one.out.find("Song 49"));
  }
  // One JSON record a line, one line for each of the 50 files.
  const RunResult json = run_native({"--format", "json", "-j", "4", root.path().string()});
  EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 50);
}

// Settings whose composition is the one literal `text`.
std::string settings_with_literal(const std::string& text) {
  // A settings file in the tool's section whose composition prints just `text`, so the printed
  // line tells which file was read.
  return "[mac_Tunlex]\nDefault=1\nDefault0=0" + text + "/\n";
}

// If the name's second byte were taken as a separator, the decoy file "\x95/.ini" would be read
// and "other" printed.
TEST(NativeTunlex, ReadsASettingsFileWhoseNameHoldsByte5C) {
  TempFolder root;
  fixtures::write_file(root / "a.mp3", mp3_titled("A"));
  // 表 (0x95 0x5C): with "\" as a separator the name would be ".ini" in the folder "\x95".
  fixtures::write_file(root / "\x95\x5C.ini", settings_with_literal("own"));
  fs::create_directory(root / "\x95");
  fixtures::write_file(root / "\x95/.ini", settings_with_literal("other"));
  // With an empty -p the printed answer comes from the settings' composition.
  const RunResult result = run_native({"--ini", root / "\x95\x5C.ini", "-p", "", root / "a.mp3"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.out, "own\n");
}

// Runs the tool and fails when it has not finished in time; the open that blocks is then let go
// by opening the FIFO's other end, so the test ends either way.
RunResult run_native_unblocked(const std::vector<std::string>& args, const std::string& fifo) {
  // The run gets a thread of its own so that this thread can release it; the future's destructor
  // would wait for it.
  auto running = std::async(std::launch::async, [&] { return run_native(args); });
  if (running.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "blocked on the FIFO";
    // Opening the writing end with O_NONBLOCK does not wait itself; it succeeds only while a
    // reader waits, which releases the blocked open.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
  }
  // get() waits for the run; it can end now, whether or not the open was released.
  return running.get();
}

// A FIFO with no writer, so an open for reading that waits for one never returns by itself.
TEST(NativeTunlex, AFifoIsNeverWaitedFor) {
  TempFolder root;
  fixtures::write_file(root / "a.mp3", mp3_titled("A"));
  const std::string fifo = root / "fifo.mp3";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    const char* what;
    std::vector<std::string> args;
    int code;
    std::string err;
  } cases[] = {
      {"named on the command line",
       {"-p", "T", fifo, root / "a.mp3"},
       1,
       "tunlex: cannot read '" + fifo + "': not a regular file\n"},
      // Unreadable settings are no settings: the stored defaults apply.
      {"as the settings file",
       {"--ini", fifo, "-p", "T", root / "a.mp3"},
       0,
       "tunlex: '" + fifo + "': the settings cannot be read; the stored defaults apply\n"},
  };
  // Either way a.mp3 is still read and printed; only the code and the message differ.
  for (const auto& c : cases) {
    const RunResult result = run_native_unblocked(c.args, fifo);
    EXPECT_EQ(result.code, c.code) << c.what;
    EXPECT_EQ(result.out, "A\n") << c.what;
    EXPECT_EQ(result.err, c.err) << c.what;
  }
}

// Every way of reading several files at a time prints what reading one after another prints,
// in the same order, among files that cannot be read and files larger than what is read ahead.
TEST(NativeTunlex, EveryWayOfReadingPrintsWhatOneAtATimePrints) {
  // Fifteen plain songs; the names below each cover a case for readers that work ahead of the
  // printing.
  TempFolder root;
  for (int i = 0; i < 15; ++i) {
    const std::string name = (i < 10 ? "song0" : "song") + std::to_string(i) + ".mp3";
    fixtures::write_file(root / name,
                         mp3_titled("Song " + std::to_string(i), static_cast<std::uint8_t>(i + 1),
                                    static_cast<std::uint8_t>(1 + i % 14)));
  }
  // A tag larger than the first pages, as a picture makes it; audio far from either end.
  fixtures::write_file(root / "song15.mp3", Mp3FileBuilder()
                                                .id3v2(fixtures::Id3v2Builder(3)
                                                           .frame("TIT2", std::string("\0Big", 4))
                                                           .frame("APIC", std::string(100000, 'p'))
                                                           .build())
                                                .frame(MpegFrameBuilder().bitrate_index(9), 200)
                                                .build());
  // An empty file, reported as having no audio.
  fixtures::write_file(root / "song16.mp3", "");
  // A listing passes over a FIFO: it is named on the command line below.
  ASSERT_EQ(::mkfifo((root / "song18.mp3").c_str(), 0600), 0);
  // Listed, then gone by the time it is opened.
  fs::create_symlink("vanished.mp3", root / "song19.mp3");
  // The folder, then a missing file, the FIFO and song07 again, so errors fall among answers and
  // one file is read twice.
  const std::vector<std::string> files = {root.path().string(), root / "none.mp3",
                                          root / "song18.mp3", root / "song07.mp3"};

  // Counts calls to the ring's factory; returning null says the ring could not be set up, so the
  // backend has to read another way.
  int asked = 0;
  const auto no_ring = [&](const std::vector<std::string>&, unsigned, bool, fileio::WarmPlan) {
    ++asked;
    return std::unique_ptr<fileio::FileSystem>();
  };
  // ring_asked is the number of calls the factory must see: the default asks once and falls back
  // to threads, while -j 4 alone never asks.
  const struct {
    const char* what;
    std::vector<std::string> args;
    bool ring_fails;
    int ring_asked;
  } ways[] = {
      {"the default", {}, false, 0},
      {"a ring deeper than the files", {"--reads", "ring", "-j", "100"}, false, 0},
      {"a ring of 3", {"--reads=ring", "-j3"}, false, 0},
      {"a ring of 1", {"--reads", "ring", "-j", "1"}, false, 0},
      {"4 threads", {"--reads", "threads", "-j", "4"}, false, 0},
      {"threads where the ring cannot be set up", {}, true, 1},
      {"-j 4 alone: 4 threads, no ring asked for", {"-j", "4"}, true, 0},
  };
  for (const char* format : {"text", "json"}) {
    std::vector<std::string> one_args = {"-j", "1", "--format", format};
    one_args.insert(one_args.end(), files.begin(), files.end());
    // The FIFO is named here, so the run is guarded against waiting on it.
    const RunResult one = run_native_unblocked(one_args, root / "song18.mp3");
    EXPECT_EQ(one.code, 1);
    // Song 13 is printed before "Big", from song15, so the large file keeps its place by name.
    EXPECT_LT(one.out.find("Song 13"), one.out.find("Big")) << one.out;
    EXPECT_NE(one.err.find("song16.mp3': no audio found"), std::string::npos) << one.err;
    EXPECT_NE(one.err.find("song18.mp3': not a regular file"), std::string::npos) << one.err;
    EXPECT_NE(one.err.find("song19.mp3': No such file or directory"), std::string::npos);
    // Each way must give the one-at-a-time run's code, out and err byte for byte, in both formats.
    for (const auto& way : ways) {
      std::vector<std::string> args = way.args;
      args.insert(args.end(), {"--format", format});
      args.insert(args.end(), files.begin(), files.end());
      const auto parsed = ParseOptions(args);
      ASSERT_TRUE(parsed.options) << parsed.error;
      asked = 0;
      // The real file system with the failing factory, or the backend's own defaults.
      const auto backend = way.ring_fails ? MakeNativeBackend(fileio::system_file_system(), no_ring)
                                          : MakeNativeBackend();
      PosixSystem system;
      const RunResult result = run(*backend, system, *parsed.options);
      EXPECT_EQ(result.code, one.code) << way.what;
      EXPECT_EQ(result.out, one.out) << way.what << ", " << format;
      EXPECT_EQ(result.err, one.err) << way.what << ", " << format;
      EXPECT_EQ(asked, way.ring_asked) << way.what;
    }
  }
}

// Under a low limit of open files every way of reading still prints what reading one after
// another prints: a file refused for want of a descriptor is opened once another is closed.
TEST(NativeTunlex, EveryWayOfReadingPrintsWhatOneAtATimePrintsUnderALowLimitOfOpenFiles) {
  TempFolder root;
  std::vector<std::string> files;
  // 120 files, many more than the room the tighter ways leave.
  for (int i = 0; i < 120; ++i) {
    files.push_back(root / (std::to_string(i) + ".mp3"));
    fixtures::write_file(files.back(), mp3_titled("Song " + std::to_string(i)));
  }
  const struct {
    const char* what;
    std::vector<std::string> args;
    // free counts descriptors left for the run; with 1 only one file can be open at a time.
    int free;  // descriptors left to open
  } ways[] = {
      {"a ring deeper than the room", {"--reads", "ring", "-j", "256"}, 60},
      {"a ring with room for one file", {"--reads", "ring"}, 1},
      {"64 threads with room for one file", {"--reads", "threads", "-j", "64"}, 1},
      {"the default with room for one file", {}, 1},
  };
  std::vector<std::string> one_args = {"-j", "1", "--format", "tsv"};
  one_args.insert(one_args.end(), files.begin(), files.end());
  // The one-at-a-time run happens before any limit, as the reference.
  const RunResult one = run_native(one_args);
  ASSERT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 120);
  for (const auto& way : ways) {
    std::vector<std::string> args = way.args;
    args.insert(args.end(), {"--format", "tsv"});
    args.insert(args.end(), files.begin(), files.end());
    RunResult result;
    {
      // The limit holds only inside this scope, so the checks below run without it.
      const fixtures::FewDescriptors few(way.free);
      result = run_native(args);
    }
    // No file may be lost or reported: a refused open has to wait for a closed one and then
    // succeed.
    EXPECT_EQ(result.code, 0) << way.what;
    EXPECT_EQ(result.err, "") << way.what;
    EXPECT_EQ(result.out, one.out) << way.what;
  }
}

// Dangling links with MP3 names are reported, one found through -r; a link to a folder is neither
// entered nor read, but counted among what was passed over.
TEST(NativeTunlex, ReportsALinkThatLeadsNowhereAndSkipsLinksToFolders) {
  TempFolder root;
  fs::create_directory(root / "sub");
  fixtures::write_file(root / "a.mp3", mp3_titled("A"));
  fs::create_symlink("missing.mp3", root / "gone.mp3");
  fs::create_symlink("missing.mp3", root / "gone.txt");  // not an MP3 name: passed over
  fs::create_symlink("missing.mp3", root / "sub/gone-too.mp3");
  fs::create_directory_symlink("sub", root / "folder.mp3");
  const RunResult result = run_native({"-r", "-p", "T", root.path().string()});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.out, "A\n");
  EXPECT_EQ(result.err, "tunlex: cannot read '" + (root / "gone.mp3") +
                            "': No such file or directory\ntunlex: cannot read '" +
                            (root / "sub/gone-too.mp3") +
                            "': No such file or directory\ntunlex: 1 other file passed over\n");
}

// The ring is told to warm what the settings' reading reads, not only the standard reading.
TEST(NativeTunlex, PlansTheReadAheadForTheReadingInUse) {
  // Files live in memory; the factory records the plan it is given and returns null, so the run
  // falls back to another way and still reads the file.
  fileio::MemoryFileSystem files;
  files.add("m/a.mp3", mp3_titled("A"));
  // A version 2.4 tag of 64 KiB with a footer, where the two readings take the audio to start
  // 10 bytes apart.
  std::string head = std::string("ID3\x04\0\x10\0\x04\0\0", 10);
  // Padded with zeros to one run, the size of what the plan is asked about.
  head.resize(fileio::PagedFile::kRunSize, '\0');
  for (const bool full_read : {false, true}) {
    fileio::WarmPlan planned;
    const auto remember_plan = [&](const std::vector<std::string>&, unsigned, bool,
                                   fileio::WarmPlan plan) {
      planned = std::move(plan);
      return std::unique_ptr<fileio::FileSystem>();
    };
    const auto backend = MakeNativeBackend(files, remember_plan);
    PosixSystem system;
    Options options;
    options.reads = Reads::Ring;
    options.full_read = full_read;
    options.files = {"m/a.mp3"};
    EXPECT_EQ(run(*backend, system, options).code, 0);
    // An empty plan means the factory was never called.
    ASSERT_TRUE(planned) << full_read;
    // The plan must give, for this head, exactly the spans the reader computes for the reading the
    // options choose.
    EXPECT_EQ(planned(head), mp3info::ReadAheadSpans(head, full_read ? mp3info::Reading::Full
                                                                     : mp3info::Reading::Standard))
        << full_read;
  }
  // The two readings plan apart on this head, so the check above tells them apart.
  EXPECT_NE(mp3info::ReadAheadSpans(head, mp3info::Reading::Standard),
            mp3info::ReadAheadSpans(head, mp3info::Reading::Full));
}

// Three names give three opens, two files and one failed attempt, so no file is opened a second
// time between listing and reading.
TEST(NativeTunlex, OpensEachFileOnce) {
  fileio::MemoryFileSystem files;
  files.add("m/a.mp3", mp3_titled("A"));
  files.add("m/b.mp3", mp3_titled("B"));
  const auto backend = MakeNativeBackend(files);
  PosixSystem system;
  Options options;
  options.files = {"m/a.mp3", "m/none.mp3", "m/b.mp3"};
  const RunResult result = run(*backend, system, options);
  EXPECT_EQ(result.code, 1);
  // The text format shows the title with its label; B is printed although the name before it
  // failed.
  EXPECT_NE(result.out.find("  T  title     B\n"), std::string::npos) << result.out;
  EXPECT_EQ(files.opens(), 3);
}

TEST(NativeTunlex, StopsOnLostOutputWhileReadingOnThreads) {
  fileio::MemoryFileSystem files;
  std::vector<std::string> args = {"-j", "4", "--format", "tsv"};
  for (int i = 0; i < 40; ++i) {
    const std::string name = "m/" + std::to_string(i) + ".mp3";
    files.add(name, mp3_titled("T" + std::to_string(i)));
    args.push_back(name);
  }
  // Forty files read on four threads, written to a device that runs out of space.
  FullDevice device(200, false);
  PosixSystem system;
  const MainResult result =
      run_main_into(device, args, system, [&](std::string&) { return MakeNativeBackend(files); });
  // A lost write ends the run with code 4 and one message, not one for each file.
  EXPECT_EQ(result.code, 4);
  EXPECT_EQ(result.err, "tunlex: cannot write output: No space left on device\n");
}

}  // namespace
}  // namespace host

#endif  // _WIN32
