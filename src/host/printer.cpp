#include "host/printer.h"

#include <iterator>
#include <string_view>
#include <vector>

#include "host/line_formats.h"
#include "host/terminal_text.h"
#include "text/shift_jis.h"

namespace host {
namespace {

struct Item {
  char letter;
  const char* name;
  const char* json_key;
};

constexpr Item kItems[] = {
    {'P', "artist", "artist"}, {'T', "title", "title"},       {'A', "album", "album"},
    {'N', "track", "track"},   {'Y', "year", "year"},         {'G', "genre", "genre"},
    {'S', "time", "time"},     {'B', "bitrate", "bitrate"},   {'F', "sampling", "sampling"},
    {'V', "CBR/VBR", "mode"},  {'C', "channels", "channels"},
};

std::string converted(const Printer& printer, std::string_view sjis) {
  return printer.utf8 ? text::sjis_to_utf8(sjis) : std::string(sjis);
}

// An answer in the listing.
std::string listed_answer(const Printer& printer, std::string_view sjis) {
  return printer.terminal ? ForTerminal(converted(printer, sjis), !printer.utf8)
                          : converted(printer, sjis);
}

bool paths_sjis(const Printer& printer) {
  return printer.backend.paths_are_sjis() && !printer.utf8;
}

std::string shown_path(const Printer& printer, const std::string& path) {
  const std::string shown = printer.backend.display_path(path, printer.utf8);
  return printer.terminal ? ForTerminal(shown, paths_sjis(printer)) : shown;
}

// `answers`: kItems' in order, then the default composition; or the -p answer alone.
std::string listing(const Printer& printer, const std::string& path,
                    const std::vector<std::string>& answers) {
  if (printer.options.parameter) return listed_answer(printer, answers[0]) + '\n';
  std::string out = shown_path(printer, path) + '\n';
  for (std::size_t i = 0; i < std::size(kItems); ++i) {
    const std::string_view name = kItems[i].name;
    out += "  ";
    out += kItems[i].letter;
    out += "  ";
    out += name;
    out += std::string(10 - name.size(), ' ') + listed_answer(printer, answers[i]) + '\n';
  }
  return out + "  default      " + listed_answer(printer, answers.back()) + '\n';
}

std::string tsv_line(const Printer& printer, const std::string& path,
                     const std::vector<std::string>& answers) {
  std::string out;
  AppendTsvField(out, printer.backend.display_path(path, printer.utf8), paths_sjis(printer),
                 printer.terminal);
  for (const std::string& answer : answers) {
    out += '\t';
    AppendTsvField(out, converted(printer, answer), !printer.utf8, printer.terminal);
  }
  return out + '\n';
}

std::string json_line(const Printer& printer, const std::string& path,
                      const std::vector<std::string>& answers) {
  std::string out = "{\"path\":\"";
  if (printer.backend.paths_are_sjis()) {
    AppendJsonSjis(out, path);
  } else {
    AppendJsonUtf8(out, path);
  }
  const auto add = [&](std::string_view key, std::string_view answer) {
    out += "\",\"";
    out += key;
    out += "\":\"";
    AppendJsonSjis(out, answer);
  };
  if (printer.options.parameter) {
    add("answer", answers[0]);
  } else {
    for (std::size_t i = 0; i < std::size(kItems); ++i) add(kItems[i].json_key, answers[i]);
    add("default", answers.back());
  }
  out += "\"}\n";
  return printer.terminal ? JsonForTerminal(out) : out;
}

}  // namespace

std::optional<std::string> Printer::print(FileReader& reader, const std::string& path) const {
  if (!reader.read(path)) return std::nullopt;
  std::vector<std::string> answers;
  if (options.parameter) {
    answers.push_back(reader.answer(*options.parameter));
  } else {
    for (const Item& item : kItems) answers.push_back(reader.answer(std::string(1, item.letter)));
    answers.push_back(reader.answer(""));
  }
  switch (options.format) {
    case Format::Text:
      return listing(*this, path, answers);
    case Format::Tsv:
      return tsv_line(*this, path, answers);
    case Format::Json:
      return json_line(*this, path, answers);
  }
  return std::nullopt;
}

}  // namespace host
