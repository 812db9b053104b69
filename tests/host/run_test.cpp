// The conductor: one read a file, then its answers; a lost output stops the run.

#include <gtest/gtest.h>

#include "host/cli.h"
#include "run_harness.h"

namespace host {
namespace {

TEST(RunTunlex, ReadsEachFileOnceThenAnswersFromTheRecord) {
  FakeBackend backend;
  Options options;
  options.files = {"d/a.mp3"};
  std::ostringstream out, err;
  EXPECT_EQ(RunTunlex(options, backend, out, err, false), 0);
  EXPECT_EQ(backend.log,
            "init  mac_Tunlex\n"
            "exec 'P' d a.mp3 1\nexec 'T' d a.mp3 0\nexec 'A' d a.mp3 0\nexec 'N' d a.mp3 0\n"
            "exec 'Y' d a.mp3 0\nexec 'G' d a.mp3 0\nexec 'S' d a.mp3 0\nexec 'B' d a.mp3 0\n"
            "exec 'F' d a.mp3 0\nexec 'V' d a.mp3 0\nexec 'C' d a.mp3 0\nexec '' d a.mp3 0\n"
            "term\n");
  EXPECT_NE(out.str().find("  P  artist    <P>\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("  default      \x83\x65\n"), std::string::npos);  // raw when piped
}

TEST(RunTunlex, ReportsAnUnreadableFileAndGoesOn) {
  FakeBackend backend;
  Options options;
  options.parameter = "T";
  options.files = {"missing.mp3", "b.mp3"};
  std::ostringstream out, err;
  EXPECT_EQ(RunTunlex(options, backend, out, err, true), 1);
  EXPECT_EQ(err.str(), "tunlex: cannot read 'missing.mp3'\n");
  EXPECT_EQ(out.str(), "<T>\n");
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
    const auto open = [&](std::string&) -> std::unique_ptr<MacroBackend> {
      auto backend = std::make_unique<FakeBackend>();
      backend->param_answer = "/m<T>";
      backend->log_after = &log;
      return backend;
    };
    const MainResult result = run_main_into(device, c.args, open);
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
