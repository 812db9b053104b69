// The conductor: one read a file, then its answers; a lost output stops the run.

#include <gtest/gtest.h>

#include "host/cli.h"
#include "run_harness.h"

namespace host {
namespace {

TEST(RunTunlex, ReadsEachFileOnceThenAnswersFromTheRecord) {
  FakeBackend backend;
  FakeSystem system;
  Options options;
  options.files = {"d/a.mp3"};
  std::ostringstream out, err;
  EXPECT_EQ(RunTunlex(options, backend, system, out, err, false), 0);
  // With no settings file, init gets an empty path and full reading. P is the one request that
  // reads the file (flag 1), the default item '' comes last, and term ends the run after every
  // file.
  EXPECT_EQ(backend.log,
            "init  mac_Tunlex full-read\n"
            "exec 'P' d a.mp3 1\nexec 'T' d a.mp3 0\nexec 'A' d a.mp3 0\nexec 'N' d a.mp3 0\n"
            "exec 'Y' d a.mp3 0\nexec 'G' d a.mp3 0\nexec 'S' d a.mp3 0\nexec 'B' d a.mp3 0\n"
            "exec 'F' d a.mp3 0\nexec 'V' d a.mp3 0\nexec 'C' d a.mp3 0\nexec '' d a.mp3 0\n"
            "term\n");
  // The listing gives each item its letter, its name padded to a column, and then the answer.
  EXPECT_NE(out.str().find("  P  artist    <P>\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("  default      \xE3\x83\x86\n"), std::string::npos);  // UTF-8
}

TEST(RunTunlex, ReportsAnUnreadableFileAndGoesOn) {
  FakeBackend backend;
  FakeSystem system;
  Options options;
  options.parameter = "T";
  options.files = {"missing.mp3", "b.mp3"};
  std::ostringstream out, err;
  // Exit code 1 records the unreadable file, yet the run goes on: b.mp3 is still read and its
  // answer printed.
  EXPECT_EQ(RunTunlex(options, backend, system, out, err, true), 1);
  EXPECT_EQ(err.str(), "tunlex: cannot read 'missing.mp3': No such file or directory\n");
  EXPECT_EQ(out.str(), "<T>\n");
}

// Through the plug-in's texts: no playing time, bitrate, sampling rate, mode or channels.
TEST(RunTunlex, WarnsOfAFileWithNoAudioUnlessQuiet) {
  struct Case {
    const char* what;
    const char* parameter;
    bool channels_known;
    bool quiet;
    std::string err;
  } const cases[] = {
      {"the listing", nullptr, false, false, "tunlex: 'a.mp3': no audio found\n"},
      {"one answer", "T", false, false, "tunlex: 'a.mp3': no audio found\n"},
      {"one audio item answered", "T", true, false, ""},
      {"quiet", nullptr, false, true, ""},
  };
  for (const Case& c : cases) {
    FakeBackend backend;
    FakeSystem system;
    // Playing time, bitrate, sampling rate, mode and channels all come back empty, which is taken
    // to mean the file has no audio.
    for (const char* letter : {"S", "B", "F", "V", "C"}) backend.answers[letter] = "";
    // One answered audio item is enough to prevent the warning, even though only T was asked for.
    if (c.channels_known) backend.answers["C"] = "Mono";
    Options options = tsv_options({"a.mp3"}, c.parameter);
    options.quiet = c.quiet;
    const RunResult result = run(backend, system, options);
    // The warning leaves the exit code at 0 and still writes the file's row.
    EXPECT_EQ(result.code, 0) << c.what;
    EXPECT_EQ(result.err, c.err) << c.what;
    EXPECT_TRUE(result.out.starts_with("a.mp3\t")) << c.what;
  }
}

TEST(RunTunlex, WarnsOfAParameterWithoutAMacroLetterUnlessQuiet) {
  struct Case {
    std::string parameter;
    bool warned;
  } const cases[] = {
      {"T", false}, {"", false}, {"C", false}, {"t", true}, {"TT", true}, {"x", true}, {"%T", true},
  };
  for (const Case& c : cases) {
    for (const bool quiet : {false, true}) {
      FakeBackend backend;
      FakeSystem system;
      Options options = tsv_options({"a.mp3"});
      options.parameter = c.parameter;
      options.quiet = quiet;
      const RunResult result = run(backend, system, options);
      EXPECT_EQ(result.err, c.warned && !quiet
                                ? "tunlex: -p '" + c.parameter +
                                      "': no macro letter (P T A N Y G S B F V C); every answer "
                                      "is empty\n"
                                : "")
          << c.parameter;
      EXPECT_EQ(result.code, 0);
    }
  }
}

// Without a settings file full reading is on; with one the file decides, unless an option chose.
TEST(RunTunlex, ChoosesTheReadingFromTheOptionsThenTheSettingsFile) {
  struct Case {
    const char* what;
    std::optional<std::string> ini;
    std::optional<bool> full_read;
    const char* init;
  } const cases[] = {
      {"no settings file", std::nullopt, std::nullopt, "init  mac_Tunlex full-read\n"},
      {"a settings file", "s.ini", std::nullopt, "init s.ini mac_Tunlex\n"},
      {"--standard-read", std::nullopt, false, "init  mac_Tunlex standard-read\n"},
      {"--standard-read over a file", "s.ini", false, "init s.ini mac_Tunlex standard-read\n"},
      {"--full-read over a file", "s.ini", true, "init s.ini mac_Tunlex full-read\n"},
  };
  for (const Case& c : cases) {
    FakeBackend backend;
    FakeSystem system;
    Options options = tsv_options({"a.mp3"}, "T");
    options.ini_path = c.ini;
    options.full_read = c.full_read;
    options.quiet = true;  // the settings file is not there
    run(backend, system, options);
    EXPECT_TRUE(backend.log.starts_with(c.init)) << c.what << "\n" << backend.log;
  }
}

// Once a run, at its end: a file that held what the standard reading leaves. Only files where
// something came out empty are asked, and none after the first that holds more.
TEST(RunTunlex, HintsAtFullReadingOnceWhereTheStandardReadingLeftSomething) {
  const std::string hint =
      "tunlex: the standard reading left tag texts or audio it does not read; --full-read reads "
      "them\n";
  struct Case {
    const char* what;
    std::optional<bool> full_read;
    bool quiet;
    bool title_empty;
    std::string err;
    std::string probes;
  } const cases[] = {
      {"standard reading, titles empty", false, false, true, hint, "probe a.mp3\nprobe b.mp3\n"},
      {"nothing empty: nothing asked", false, false, false, "", ""},
      {"full reading", std::nullopt, false, true, "", ""},
      {"quiet", false, true, true, "", ""},
  };
  for (const Case& c : cases) {
    FakeBackend backend;
    FakeSystem system;
    if (c.title_empty) backend.answers["T"] = "";
    backend.fuller = {"b.mp3", "c.mp3"};
    Options options = tsv_options({"a.mp3", "b.mp3", "c.mp3"}, "T");
    options.full_read = c.full_read;
    options.quiet = c.quiet;
    const RunResult result = run(backend, system, options);
    EXPECT_EQ(result.code, 0) << c.what;
    EXPECT_EQ(result.err, c.err) << c.what;
    std::string probes;
    std::istringstream lines(backend.log);
    // Only the "probe" lines of the backend's log are kept, so the check ignores the init, exec
    // and term lines.
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("probe ")) probes += line + "\n";
    }
    EXPECT_EQ(probes, c.probes) << c.what;
  }
}

// The warning for a file without audio says what the reading in effect looked for.
TEST(RunTunlex, SaysWhatAudioTheReadingFoundNot) {
  struct Case {
    std::optional<bool> full_read;
    const char* err;
  } const cases[] = {
      {false, "tunlex: 'a.mp3': no MPEG-1 Layer III frame right after the tag\n"},
      {true, "tunlex: 'a.mp3': no audio found\n"},
  };
  for (const Case& c : cases) {
    FakeBackend backend;
    FakeSystem system;
    for (const char* letter : {"S", "B", "F", "V", "C"}) backend.answers[letter] = "";
    Options options = tsv_options({"a.mp3"}, "T");
    options.full_read = c.full_read;
    EXPECT_EQ(run(backend, system, options).err, c.err);
  }
}

// What a folder held that no reading reads by its name is counted once, at the end.
TEST(RunTunlex, CountsTheFilesOfFoldersPassedOver) {
  using Kind = FolderEntry::Kind;
  struct Case {
    const char* what;
    std::vector<FolderEntry> entries;
    bool quiet;
    const char* err;
  } const cases[] = {
      {"six",
       {{"f/a.mp3", Kind::File},
        {"f/a.txt", Kind::File},
        {"f/b.jpg", Kind::File},
        {"f/c.cue", Kind::File},
        {"f/d.log", Kind::File},
        {"f/e.m3u", Kind::File},
        {"f/f.nfo", Kind::File},
        {"f/sub", Kind::Folder},
        {"f/link", Kind::Skipped}},
       false,
       "tunlex: 6 other files passed over\n"},
      {"one",
       {{"f/a.mp3", Kind::File}, {"f/a.txt", Kind::File}},
       false,
       "tunlex: 1 other file passed over\n"},
      {"none", {{"f/a.mp3", Kind::File}, {"f/sub", Kind::Folder}}, false, ""},
      {"quiet", {{"f/a.txt", Kind::File}}, true, ""},
  };
  for (const Case& c : cases) {
    FakeBackend backend;
    FakeSystem system;
    system.folders["f"] = c.entries;
    Options options = tsv_options({"f"}, "T");
    options.quiet = c.quiet;
    const RunResult result = run(backend, system, options);
    EXPECT_EQ(result.code, 0) << c.what;
    EXPECT_EQ(result.err, c.err) << c.what;
  }
}

// The list's paths come after the command line's, folders among them walked as given.
TEST(RunTunlex, ReadsThePathsOfAListAfterTheGivenOnes) {
  FakeBackend backend;
  FakeSystem system;
  system.folders["f"] = std::vector<FolderEntry>{{"f/c.mp3", FolderEntry::Kind::File}};
  // The list has CRLF and LF line ends and a blank line. It yields b.mp3 and then the folder f,
  // which is walked to reach f/c.mp3.
  system.lists["-"] = "b.mp3\r\n\r\nf\n";
  Options options = tsv_options({"a.mp3"}, "T");
  options.files_from = "-";
  RunResult result = run(backend, system, options);
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.out, "a.mp3\t<T>\nb.mp3\t<T>\nf/c.mp3\t<T>\n");

  options.files_from = "none.txt";
  result = run(backend, system, options);
  // A list that cannot be read makes the exit code 1, but the files named on the command line are
  // still answered.
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.out, "a.mp3\t<T>\n");
  EXPECT_EQ(result.err, "tunlex: cannot read 'none.txt': No such file or directory\n");
}

// --template: the composition in place of -p's answer, in every format.
TEST(RunTunlex, ComposesTheTemplateFromTheAnswers) {
  struct Case {
    Format format;
    std::string out;
  } const cases[] = {
      {Format::Text, "<P> - {<T>}\n"},
      {Format::Tsv, "path\tanswer\na.mp3\t<P> - {<T>}\n"},
      {Format::Json, "{\"path\":\"a.mp3\",\"answer\":\"<P> - {<T>}\"}\n"},
  };
  for (const Case& c : cases) {
    FakeBackend backend;
    FakeSystem system;
    // Doubled braces stand for literal braces, so "{{{title}}}" becomes "{" plus T's answer plus
    // "}", and {artist} takes P's answer.
    const auto parsed = ParseOptions({"--template", "{artist} - {{{title}}}", "a.mp3"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    Options options = *parsed.options;
    options.format = c.format;
    options.header = c.format == Format::Tsv;
    EXPECT_EQ(run(backend, system, options).out, c.out);
  }
}

TEST(TunlexMain, SaysOnceThatOutputIsLostAndStops) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::size_t room;
    bool fail_flush;
  } const cases[] = {
      {"the listing", {"a.mp3"}, 0, false},
      {"the second of three answers", {"-p", "T", "a.mp3", "b.mp3", "c.mp3"}, 5, false},
      {"TSV", {"--format", "tsv", "a.mp3"}, 3, false},
      {"only the last flush", {"--format", "json", "a.mp3"}, 100000, true},
      {"the usage", {"--help"}, 10, false},
      {"the parameter dialog's text", {"param"}, 0, false},
  };
  for (const Case& c : cases) {
    FullDevice device(c.room, c.fail_flush);
    std::string log;
    FakeSystem system;
    // Each run opens a new FakeBackend. log_after copies its log into the local string when the
    // run destroys it, so the log can still be checked afterwards.
    const auto open = [&](std::string&) -> std::unique_ptr<PluginBackend> {
      auto backend = std::make_unique<FakeBackend>();
      backend->param_answer = "/m<T>";
      backend->log_after = &log;
      return backend;
    };
    const MainResult result = run_main_into(device, c.args, system, open);
    // Every way of losing output ends with exit code 4 and one message built from ENOSPC.
    EXPECT_EQ(result.code, 4) << c.what;
    EXPECT_EQ(result.err, "tunlex: cannot write output: No space left on device\n") << c.what;
    // The run ends as it would have: nothing more is read, the plug-in is told.
    EXPECT_EQ(log.find("c.mp3"), std::string::npos) << c.what;
    // The usage case is not checked for term.
    if (c.args[0] != "--help") {
      EXPECT_TRUE(log.ends_with("term\n")) << c.what << log;
    }
  }
}

}  // namespace
}  // namespace host
