// The progress line on a terminal's standard error, through whole runs.

#include <gtest/gtest.h>

#include <string_view>

#include "host/cli.h"
#include "run_harness.h"

namespace host {
namespace {

TEST(RunTunlex, ShowsProgressOnlyOnATerminalAndForMoreThanOneFile) {
  const std::string clear =
      "\r" + std::string(std::string_view("tunlex: 1/3 files").size(), ' ') + "\r";
  struct Case {
    bool terminal;
    std::vector<std::string> files;
    std::string err;
  } const cases[] = {
      {false, {"a.mp3", "b.mp3", "c.mp3"}, ""},
      {true, {"a.mp3"}, ""},
      {true, {"a.mp3", "b.mp3", "c.mp3"}, "\rtunlex: 1/3 files"},
      // The line goes before a message and the message stays whole.
      {true,
       {"a.mp3", "missing.mp3", "c.mp3"},
       "\rtunlex: 1/3 files" + clear +
           "tunlex: cannot read 'missing.mp3': No such file or directory\n"},
  };
  for (const Case& c : cases) {
    FakeBackend backend;
    FakeSystem system;
    Options options = tsv_options(c.files, "T");
    const RunResult result = run(backend, system, options, c.terminal);
    EXPECT_EQ(result.err.substr(0, c.err.size()), c.err);
    if (c.err.empty()) {
      EXPECT_EQ(result.err, "");
    } else {
      // Nothing is left on the line: the last one drawn is cleared.
      const auto last = result.err.rfind(" files");
      EXPECT_EQ(result.err.substr(last + 6, clear.size()), clear) << result.err;
    }
    EXPECT_EQ(result.out.find('\r'), std::string::npos);
  }
}

}  // namespace
}  // namespace host
