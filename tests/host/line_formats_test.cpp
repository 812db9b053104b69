#include "host/line_formats.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "text/shift_jis.h"

namespace host {
namespace {

using namespace std::string_literals;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  throw std::invalid_argument("not a lower-case hex digit");
}

// The fields of one TSV line, read by the escapes the README names (\t \r \n \\ \xHH); in
// Shift-JIS a lead byte and a second byte (0x40 to 0x7E, 0x80 to 0xFC) are one character.
std::vector<std::string> read_tsv_line(std::string_view line, bool sjis) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    const auto next = i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) : 0;
    if (sjis && text::is_sjis_lead_byte(byte) &&
        ((next >= 0x40 && next <= 0x7E) || (next >= 0x80 && next <= 0xFC))) {
      fields.back() += line.substr(i++, 2);
    } else if (byte == '\t') {
      fields.emplace_back();
    } else if (byte != '\\') {
      fields.back() += static_cast<char>(byte);
    } else {
      switch (line.at(++i)) {
        case 't':
          fields.back() += '\t';
          break;
        case 'r':
          fields.back() += '\r';
          break;
        case 'n':
          fields.back() += '\n';
          break;
        case '\\':
          fields.back() += '\\';
          break;
        case 'x':
          fields.back() +=
              static_cast<char>(hex_digit(line.at(i + 1)) * 16 + hex_digit(line.at(i + 2)));
          i += 2;
          break;
        default:
          throw std::invalid_argument("unknown escape");
      }
    }
  }
  return fields;
}

std::string tsv_line(const std::vector<std::string>& fields, bool sjis, bool terminal) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += '\t';
    AppendTsvField(line, fields[i], sjis, terminal);
  }
  return line;
}

TEST(AppendTsvField, EveryHostileFieldReadsBack) {
  const std::vector<std::string> fields = {
      "\x95\t",   // a lead byte before a tab: once written as 表 and "t"
      "\x95\\t",  // 表 and "t"
      "\x95\x5C"
      "t",                 // the same bytes
      "\x83",              // a lead byte at the end
      "\x81\r\n",          // before CR LF
      "\x81\x81\t",        // a character, then a tab
      "\x81\x81\x81\t",    // a character, then a lead byte without its pair
      "\xDF\\",            // half-width katakana before a backslash
      "\xFC\n\x9F",        // the last lead bytes
      "\x80\xA0\xFD\xFF",  // bytes that are no character
      "\\x41",             // what looks like an escape
      "\\\\t",
      ""s,
      "a\0b"s,
  };
  for (const bool sjis : {true, false}) {
    const std::string line = tsv_line(fields, sjis, false);
    EXPECT_EQ(read_tsv_line(line, sjis), fields) << (sjis ? "sjis " : "utf8 ") << line;
    for (const std::string& field : fields) {
      const std::vector<std::string> one = {field};
      EXPECT_EQ(read_tsv_line(tsv_line(one, sjis, false), sjis), one) << field;
    }
  }
}

TEST(AppendTsvField, RandomFieldsReadBackForAFileAndATerminal) {
  // The bytes that matter: escapes and what they are made of, lead and second bytes, controls.
  const std::string alphabet =
      "\t\n\r\\tx41@~\x7F\x1B\0\x81\x95\x9F\xE0\xFC\x80\xA0\xA1\xDF\xFD\xC2"s;
  std::mt19937 random(20240601);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), size(0, 6), count(1, 3);
  for (int round = 0; round < 20000; ++round) {
    std::vector<std::string> fields(count(random));
    for (std::string& field : fields) {
      for (std::size_t n = size(random); n > 0; --n) field += alphabet[pick(random)];
    }
    for (const bool sjis : {true, false}) {
      for (const bool terminal : {false, true}) {
        const std::string line = tsv_line(fields, sjis, terminal);
        ASSERT_EQ(read_tsv_line(line, sjis), fields) << sjis << terminal << line;
      }
    }
  }
}

}  // namespace
}  // namespace host
