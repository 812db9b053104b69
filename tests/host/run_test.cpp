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
  EXPECT_EQ(backend.log,
            "init  mac_Tunlex\n"
            "exec 'P' d a.mp3 1\nexec 'T' d a.mp3 0\nexec 'A' d a.mp3 0\nexec 'N' d a.mp3 0\n"
            "exec 'Y' d a.mp3 0\nexec 'G' d a.mp3 0\nexec 'S' d a.mp3 0\nexec 'B' d a.mp3 0\n"
            "exec 'F' d a.mp3 0\nexec 'V' d a.mp3 0\nexec 'C' d a.mp3 0\nexec '' d a.mp3 0\n"
            "term\n");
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
      {"the listing", nullptr, false, false, "tunlex: 'a.mp3': no MPEG audio found\n"},
      {"one answer", "T", false, false, "tunlex: 'a.mp3': no MPEG audio found\n"},
      {"one audio item answered", "T", true, false, ""},
      {"quiet", nullptr, false, true, ""},
  };
  for (const Case& c : cases) {
    FakeBackend backend;
    FakeSystem system;
    for (const char* letter : {"S", "B", "F", "V", "C"}) backend.answers[letter] = "";
    if (c.channels_known) backend.answers["C"] = "Mono";
    Options options = tsv_options({"a.mp3"}, c.parameter);
    options.quiet = c.quiet;
    const RunResult result = run(backend, system, options);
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
    const auto open = [&](std::string&) -> std::unique_ptr<PluginBackend> {
      auto backend = std::make_unique<FakeBackend>();
      backend->param_answer = "/m<T>";
      backend->log_after = &log;
      return backend;
    };
    const MainResult result = run_main_into(device, c.args, system, open);
    EXPECT_EQ(result.code, 4) << c.what;
    EXPECT_EQ(result.err, "tunlex: cannot write output: No space left on device\n") << c.what;
    // The run ends as it would have: nothing more is read, the plug-in is told.
    EXPECT_EQ(log.find("c.mp3"), std::string::npos) << c.what;
    if (c.args[0] != "--help") {
      EXPECT_TRUE(log.ends_with("term\n")) << c.what << log;
    }
  }
}

}  // namespace
}  // namespace host
