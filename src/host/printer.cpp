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

bool paths_sjis(const Printer& printer) { return printer.paths.paths_are_sjis() && !printer.utf8; }

std::string shown_path(const Printer& printer, const std::string& path) {
  const std::string shown = printer.paths.display_path(path, printer.utf8);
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
  AppendTsvField(out, printer.paths.display_path(path, printer.utf8), paths_sjis(printer),
                 printer.terminal);
  for (const std::string& answer : answers) {
    out += '\t';
    AppendTsvField(out, converted(printer, answer), !printer.utf8, printer.terminal);
  }
  return out + '\n';
}

std::string json_path(const Printer& printer, const std::string& path) {
  std::string out = "{\"path\":\"";
  if (printer.paths.paths_are_sjis()) {
    AppendJsonSjis(out, path);
  } else {
    AppendJsonUtf8(out, path);
  }
  return out;
}

std::string json_number(std::int32_t number) {
  return number < 0 ? "null" : std::to_string(number);
}

// The numbers of the audio, where the backend sees them; null for no audio.
void append_json_audio(std::string& out, const std::optional<AudioNumbers>& audio) {
  if (!audio) return;
  if (!audio->found) {
    out += ",\"audio\":null";
    return;
  }
  out += ",\"audio\":{\"seconds\":" + json_number(audio->seconds) +
         ",\"kbps\":" + json_number(audio->kbps) + ",\"hz\":" + json_number(audio->hz) +
         ",\"vbr\":" + (audio->vbr ? "true" : "false") +
         ",\"channels\":" + json_number(audio->channels) + ",\"format\":\"" + audio->format +
         "\",\"codec\":\"" + audio->codec + "\"}";
}

std::string json_line(const Printer& printer, const std::string& path,
                      const std::vector<std::string>& answers,
                      const std::optional<AudioNumbers>& audio) {
  std::string out = json_path(printer, path);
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
  out += '"';
  append_json_audio(out, audio);
  out += "}\n";
  return printer.terminal ? JsonForTerminal(out) : out;
}

std::string json_error(const Printer& printer, const std::string& path, const std::string& error) {
  std::string out = json_path(printer, path) + "\",\"error\":\"";
  AppendJsonUtf8(out, error);
  out += "\"}\n";
  return printer.terminal ? JsonForTerminal(out) : out;
}

// Seen through the plug-in's texts alone: no playing time, bitrate, sampling rate, mode or
// channels. Every label the stored settings hold is a text, so a header found shows some.
bool answers_show_no_audio(FileReader& reader, const std::vector<std::string>& answers,
                           bool parameter) {
  constexpr std::size_t kFirstAudioItem = 6;  // S
  for (std::size_t i = kFirstAudioItem; i < std::size(kItems); ++i) {
    const std::string answer =
        parameter ? reader.answer(std::string(1, kItems[i].letter)) : answers[i];
    if (!answer.empty()) return false;
  }
  return true;
}

}  // namespace

PrintedFile Printer::print(FileReader& reader, const std::string& path) const {
  PrintedFile printed;
  if (!reader.read(path, printed.error)) {
    printed.read = false;
    printed.output = error_record(path, printed.error);
    return printed;
  }
  std::vector<std::string> answers;
  if (options.parameter) {
    answers.push_back(reader.answer(*options.parameter));
  } else {
    for (const Item& item : kItems) answers.push_back(reader.answer(std::string(1, item.letter)));
    answers.push_back(reader.answer(""));
  }
  const std::optional<AudioNumbers> audio = reader.audio();
  if (audio) {
    printed.no_audio = !audio->found;
  } else if (!options.quiet) {
    printed.no_audio = answers_show_no_audio(reader, answers, options.parameter.has_value());
  }
  switch (options.format) {
    case Format::Text:
      printed.output = listing(*this, path, answers);
      break;
    case Format::Tsv:
      printed.output = tsv_line(*this, path, answers);
      break;
    case Format::Json:
      printed.output = json_line(*this, path, answers, audio);
      break;
  }
  return printed;
}

std::string Printer::error_record(const std::string& path, const std::string& reason) const {
  return options.format == Format::Json ? json_error(*this, path, reason) : std::string();
}

std::string Printer::tsv_header() const {
  if (options.parameter) return "path\tanswer\n";
  std::string out = "path";
  for (const Item& item : kItems) {
    out += '\t';
    out += item.letter;
  }
  return out + "\tdefault\n";
}

bool NamesAMacroItem(std::string_view parameter) {
  if (parameter.empty()) return true;
  if (parameter.size() != 1) return false;
  for (const Item& item : kItems) {
    if (item.letter == parameter[0]) return true;
  }
  return false;
}

}  // namespace host
