// The manual page, docs/tunlex.1, names every word of the command line's table.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fstream>
#include <sstream>
#include <string>

#include "host/option_table.h"

namespace host {
namespace {

// The page as it reads: roff's "\-" is a "-".
std::string page_text() {
  std::ifstream in(TUNLEX_SOURCE_DIR "/docs/tunlex.1", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string text = bytes.str();
  for (std::size_t at = 0; (at = text.find("\\-", at)) != std::string::npos;) text.erase(at, 1);
  return text;
}

bool part_of_word(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; }

// `name` as a word of its own.
bool names(const std::string& text, const std::string& name) {
  for (std::size_t at = 0; (at = text.find(name, at)) != std::string::npos; ++at) {
    const std::size_t end = at + name.size();
    if ((at == 0 || !part_of_word(text[at - 1])) &&
        (end == text.size() || !part_of_word(text[end]))) {
      return true;
    }
  }
  return false;
}

TEST(ManPage, NamesEveryOptionAndCommand) {
  const std::string text = page_text();
  ASSERT_FALSE(text.empty());
  int words = 0;
  for (const CommandLineWord& word : CommandLineWords()) {
    if (word.kind == WordKind::Operand) continue;
    std::string_view list = word.names;
    while (!list.empty()) {
      const auto comma = list.find(", ");
      const std::string name(list.substr(0, comma));
      EXPECT_TRUE(names(text, name)) << name;
      ++words;
      list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 2);
    }
  }
  EXPECT_GT(words, 20);
}

}  // namespace
}  // namespace host
#endif
