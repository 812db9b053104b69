// "tunlex param" and "tunlex setup", through whole runs.

#include <gtest/gtest.h>

#include "host/cli.h"
#include "run_harness.h"

namespace host {
namespace {

// One backend and one options object serve every step here, so each step changes only what it
// tests: the dialog's answer, the encoding or the last argument of RunTunlex, which is true for a
// terminal.
TEST(RunTunlex, PrintsWhatTheParamDialogReturned) {
  FakeBackend backend;
  FakeSystem system;
  Options options;
  options.param_dialog = true;
  options.macro_char = 'q';
  std::ostringstream out, err;
  backend.param_answer = "/q<G>";
  EXPECT_EQ(RunTunlex(options, backend, system, out, err, false), 0);
  EXPECT_EQ(out.str(), "/q<G>\n");
  // The backend logs its calls in order: init with an empty settings path (hence two spaces) and
  // the section, the dialog with the macro character, the name and a default rectangle of
  // 0,0,640,480, then term.
  EXPECT_EQ(backend.log, "init  mac_Tunlex\nparam q tunlex 0,0,640,480\nterm\n");

  backend.param_answer = "/q\x1b[2J";  // on a terminal, shown escaped
  out.str("");
  EXPECT_EQ(RunTunlex(options, backend, system, out, err, true), 0);
  EXPECT_EQ(out.str(), "/q\\x1b[2J\n");

  backend.param_answer = "/q\x83\x65";  // テ: UTF-8 unless asked for the plug-in's bytes
  for (const auto& [encoding, shown] : {std::pair{Encoding::Utf8, "/q\xE3\x83\x86\n"},
                                        std::pair{Encoding::ShiftJis, "/q\x83\x65\n"}}) {
    options.encoding = encoding;
    out.str("");
    EXPECT_EQ(RunTunlex(options, backend, system, out, err, false), 0);
    EXPECT_EQ(out.str(), shown);
  }

  // With no answer at all the run exits 1 and says so on out, so an empty answer and no answer
  // stay apart.
  backend.param_answer.reset();
  out.str("");
  EXPECT_EQ(RunTunlex(options, backend, system, out, err, false), 1);
  EXPECT_EQ(out.str(), "(no text returned)\n");

  // A backend without dialogs makes the run exit 2 with its reason on err.
  backend.dialogs_supported = false;
  EXPECT_EQ(RunTunlex(options, backend, system, out, err, false), 2);
  EXPECT_NE(err.str().find("needs the Windows build"), std::string::npos);
}

TEST(RunTunlex, ShowsTheSetupDialogBetweenInitAndTerm) {
  FakeBackend backend;
  FakeSystem system;
  const auto parsed = ParseOptions({"setup", "--ini", "a.ini", "--rect", "0,0,800,600"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  std::ostringstream out, err;
  EXPECT_EQ(RunTunlex(*parsed.options, backend, system, out, err, false), 0);
  // The rectangle from --rect reaches the dialog: the log shows 800, its third number, and the
  // settings path given with --ini reaches init.
  EXPECT_EQ(backend.log, "init a.ini mac_Tunlex\nsetup 800\nterm\n");
  // Setup takes no file operand; the parser refuses one.
  EXPECT_FALSE(ParseOptions({"setup", "a.mp3"}).options);
}

}  // namespace
}  // namespace host
