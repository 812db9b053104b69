// --template: the composition taken apart, and put together from the plug-in's answers.

#include "host/answer_template.h"

#include <gtest/gtest.h>

namespace host {
namespace {

// Each part by what it shows: a literal as [text], an item as <PARAM>.
std::string parts_of(std::string_view text, bool sjis) {
  std::string error;
  const auto parts = ParseTemplate(text, sjis, error);
  if (!parts) return "error: " + error;
  return ComposeTemplate(*parts,
                         [](const std::string& parameter) { return "<" + parameter + ">"; });
}

TEST(ParseTemplate, TakesNamesBracesAndLiterals) {
  struct Case {
    const char* what;
    std::string text;
    bool sjis;
    std::string composed;
  } const cases[] = {
      {"two items and a literal", "{artist} - {title}", false, "<P> - <T>"},
      {"every key", "{album}{track}{year}{genre}{time}{bitrate}{sampling}{mode}{channels}", false,
       "<A><N><Y><G><S><B><F><V><C>"},
      {"the default composition", "[{default}]", false, "[<>]"},
      {"doubled braces are braces", "{{{title}}} }}{{", false, "{<T>} }{"},
      {"nothing", "", false, ""},
      // 表 in UTF-8 on the command line becomes the answers' Shift-JIS.
      {"a UTF-8 literal", "\xE8\xA1\xA8{title}", false, "\x95\x5C<T>"},
      // ボ is 0x83 0x7B: its second byte is no brace.
      {"a Shift-JIS literal whose second byte is '{'", "\x83\x7B{title}\x83\x7D", true,
       "\x83\x7B<T>\x83\x7D"},
  };
  for (const Case& c : cases) EXPECT_EQ(parts_of(c.text, c.sjis), c.composed) << c.what;
}

TEST(ParseTemplate, RefusesWhatItCannotRead) {
  struct Case {
    const char* text;
    const char* error;
  } const cases[] = {
      {"{Title}",
       "error: --template: unknown name '{Title}' (artist title album track year "
       "genre time bitrate sampling mode channels default)"},
      {"{}",
       "error: --template: unknown name '{}' (artist title album track year genre time "
       "bitrate sampling mode channels default)"},
      {"{title", "error: --template: a '{' is not closed (write '{{' for one)"},
      {"title}", "error: --template: a '}' alone (write '}}' for one)"},
  };
  for (const Case& c : cases) EXPECT_EQ(parts_of(c.text, false), c.error) << c.text;
}

}  // namespace
}  // namespace host
