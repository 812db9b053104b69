#include "host/printer.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "host/line_formats.h"
#include "host/macro_items.h"
#include "host/terminal_text.h"
#include "text/shift_jis.h"

namespace host {
namespace {

constexpr auto& kItems = kMacroItems;

// TSV's columns of the audio's numbers, named by their JSON keys within "audio".
constexpr std::string_view kAudioColumns[] = {"audio.seconds", "audio.kbps", "audio.hz",
                                              "audio.vbr", "audio.channels"};

// Whether the run asks for one answer a file (-p or --template) rather than every item.
bool one_answer(const Options& options) {
  return options.parameter.has_value() || options.composition.has_value();
}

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
  if (one_answer(printer.options)) return listed_answer(printer, answers[0]) + '\n';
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

std::string tsv_number(std::int32_t number) { return number < 0 ? "" : std::to_string(number); }

// The playing time with three decimals; a time known only in whole seconds is written whole,
// so as not to claim what is not known; empty when not known.
std::string seconds_text(const AudioNumbers& audio) {
  if (audio.milliseconds < 0) return tsv_number(audio.seconds);
  std::string fraction = std::to_string(audio.milliseconds % 1000);
  fraction.insert(0, 3 - fraction.size(), '0');
  return std::to_string(audio.milliseconds / 1000) + '.' + fraction;
}

// The audio's numbers as TSV fields: empty where not known, all empty without audio.
void append_tsv_audio(std::string& out, const std::optional<AudioNumbers>& audio) {
  if (!audio || !audio->found) {
    out += std::string(std::size(kAudioColumns), '\t');
    return;
  }
  out += '\t' + seconds_text(*audio) + '\t' + tsv_number(audio->kbps) + '\t' +
         tsv_number(audio->hz) + '\t' + (audio->vbr ? "1" : "0") + '\t' +
         tsv_number(audio->channels);
}

std::string tsv_line(const Printer& printer, const std::string& path,
                     const std::vector<std::string>& answers,
                     const std::optional<AudioNumbers>& audio) {
  std::string out;
  const std::string shown = printer.paths.display_path(path, printer.utf8);
  if (printer.paths.paths_are_sjis()) {
    // A Windows name holds no tab, CR or LF, so its field needs no escape and a "\" in it stays
    // the separator a spreadsheet shows; the field reads back as it is.
    out += printer.terminal ? ForTerminal(shown, paths_sjis(printer)) : shown;
  } else {
    AppendTsvField(out, shown, false, printer.terminal);
  }
  for (const std::string& answer : answers) {
    out += '\t';
    AppendTsvField(out, converted(printer, answer), !printer.utf8, printer.terminal);
  }
  if (printer.audio_columns) append_tsv_audio(out, audio);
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
  const std::string seconds = seconds_text(*audio);
  out += ",\"audio\":{\"seconds\":" + (seconds.empty() ? "null" : seconds) +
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
  if (one_answer(printer.options)) {
    add("answer", answers[0]);
  } else {
    for (std::size_t i = 0; i < std::size(kItems); ++i) add(kItems[i].key, answers[i]);
    add(kDefaultKey, answers.back());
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
  if (options.composition) {
    answers.push_back(ComposeTemplate(*options.composition, [&](const std::string& parameter) {
      return reader.answer(parameter);
    }));
  } else if (options.parameter) {
    answers.push_back(reader.answer(*options.parameter));
  } else {
    for (const MacroItem& item : kItems)
      answers.push_back(reader.answer(std::string(1, item.letter)));
    answers.push_back(reader.answer(""));
  }
  const std::optional<AudioNumbers> audio = reader.audio();
  if (audio) {
    printed.no_audio = !audio->found;
  } else if (!options.quiet) {
    printed.no_audio = answers_show_no_audio(reader, answers, one_answer(options));
  }
  // Only a file where something came out empty can hold what full reading would add.
  const bool something_empty =
      printed.no_audio || std::any_of(answers.begin(), answers.end(),
                                      [](const std::string& answer) { return answer.empty(); });
  if (full_read_adds && !full_reading && !options.quiet && something_empty &&
      !full_read_adds->load(std::memory_order_relaxed) && reader.full_reading_adds(path)) {
    full_read_adds->store(true, std::memory_order_relaxed);
  }
  switch (options.format) {
    case Format::Text:
      printed.output = listing(*this, path, answers);
      break;
    case Format::Tsv:
      printed.output = tsv_line(*this, path, answers, audio);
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
  std::string out = "path";
  if (one_answer(options)) {
    out += "\tanswer";
  } else {
    for (const MacroItem& item : kItems) out += "\t" + std::string(item.key);
    out += "\t" + std::string(kDefaultKey);
  }
  if (audio_columns) {
    for (const std::string_view column : kAudioColumns) out += "\t" + std::string(column);
  }
  return out + '\n';
}

std::string_view Printer::no_audio_warning() const {
  // The standard reading looks at one place only: say what it did not find there.
  return full_reading ? "no audio found" : "no MPEG-1 Layer III frame right after the tag";
}

bool NamesAMacroItem(std::string_view parameter) {
  if (parameter.empty()) return true;
  if (parameter.size() != 1) return false;
  for (const MacroItem& item : kItems) {
    if (item.letter == parameter[0]) return true;
  }
  return false;
}

}  // namespace host
