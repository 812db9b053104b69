/*
 * Runs the tunlex command: parses the command line into Options, then shows one of the plug-in's
 * dialogs or reads files and prints their answers as text, TSV or JSON. For files, run_files
 * expands the named folders into a sorted list and initialises the backend. It then has a Printer
 * read each file and format its answers, either on this thread or on reader threads whose results
 * read_in_parallel hands back in file order. Statuses follow kUsage, and a LostOutput is turned
 * into ReportLostOutput's status at the top.
 */
#include "host/cli.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <iostream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string_view>
#include <thread>

#include "host/line_formats.h"
#include "host/lost_output.h"
#include "host/terminal_text.h"
#include "text/shift_jis.h"

namespace host {

// Printed to stdout for -h, and after the error on stderr for a bad command line; it describes
// what ParseOptions and run_files do, so they must change together.
const char kUsage[] =
    "usage: tunlex [--ini FILE] [--section NAME] [-p PARAM] [--encoding sjis|utf8]\n"
    "              [--format text|tsv|json] [-r] [-j N] PATH...\n"
    "       tunlex param [--ini FILE] [--section NAME] [--char C] [--caption TEXT]\n"
    "                    [--rect LEFT,TOP,WIDTH,HEIGHT]\n"
    "       tunlex setup [--ini FILE] [--section NAME] [--rect LEFT,TOP,WIDTH,HEIGHT]\n"
    "  PATH             a file (whatever its name), or a folder: its files whose names end\n"
    "                   in .mp3 (any case), in byte order of their names\n"
    "  --ini FILE       settings file (default: none, the stored defaults apply)\n"
    "  --section NAME   settings section (default: mac_Tunlex)\n"
    "  -p PARAM         print only the answer for PARAM; an empty PARAM is the default\n"
    "                   composition. Without -p every item is printed with its letter.\n"
    "  --encoding E     answers as Shift-JIS bytes (sjis) or converted to UTF-8 (utf8);\n"
    "                   default: utf8 on a terminal, sjis otherwise\n"
    "  --format F       text: the listing (default); tsv: one line per file, the path, the\n"
    "                   items P T A N Y G S B F V C and the default composition (or the -p\n"
    "                   answer) between tabs, with \\t \\r \\n \\\\ for tab, CR, LF, backslash,\n"
    "                   and \\xHH for a Shift-JIS lead byte without its pair;\n"
    "                   json: one JSON object per line, in UTF-8 whatever --encoding says\n"
    "  -r               folders' subfolders too, depth first; links to folders are skipped\n"
    "  -j N             read N files at a time (the Windows build reads one at a time)\n"
    "  param            show the parameter dialog (Windows) and print the macro text it\n"
    "                   returns; --char is the macro character, --rect the host's rectangle\n"
    "  setup            show the setup dialog (Windows); OK saves to the --ini file\n"
    "On a terminal, control characters in names and answers are shown as \\xHH.\n"
    "exit status: 0 all read, 1 some file or folder could not be read, 2 bad command line,\n"
    "             3 the plug-in could not be loaded, 4 the output could not be written\n";

namespace {

// One listed item: letter is the PARAM asked of the plug-in, name its label in the text listing
// and json_key its key in JSON output.
struct Item {
  char letter;
  const char* name;
  const char* json_key;
};

// The order here is the order in which answers are asked and of the TSV columns; text, tsv and
// json index answers by position in this array, with the default composition after the last item.
constexpr Item kItems[] = {
    {'P', "artist", "artist"}, {'T', "title", "title"},       {'A', "album", "album"},
    {'N', "track", "track"},   {'Y', "year", "year"},         {'G', "genre", "genre"},
    {'S', "time", "time"},     {'B', "bitrate", "bitrate"},   {'F', "sampling", "sampling"},
    {'V', "CBR/VBR", "mode"},  {'C', "channels", "channels"},
};

}  // namespace

namespace {

// Reads "LEFT,TOP,WIDTH,HEIGHT", e.g. "10,20,300,200"; each separator must be a comma and the
// height must end the text, so "10,20,300,200x" fails because eof is never reached.
std::optional<DialogRect> parse_rect(const std::string& text) {
  DialogRect rect;
  char comma[3] = {};
  std::istringstream in(text);
  in >> rect.left >> comma[0] >> rect.top >> comma[1] >> rect.width >> comma[2] >> rect.height;
  if (!in || !in.eof() || comma[0] != ',' || comma[1] != ',' || comma[2] != ',') {
    return std::nullopt;
  }
  return rect;
}

}  // namespace

// A leading "param" or "setup" selects a dialog mode, which makes --rect known in both and --char
// and --caption in param only; in file mode those fall to the unknown-option branch.
ParseResult ParseOptions(const std::vector<std::string>& args) {
  Options options;
  std::size_t first = 0;
  if (!args.empty() && (args[0] == "param" || args[0] == "setup")) {
    options.param_dialog = args[0] == "param";
    options.setup_dialog = args[0] == "setup";
    first = 1;
  }
  const bool dialog = options.param_dialog || options.setup_dialog;
  for (std::size_t i = first; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument as the option's value and steps past it; false when the option is
    // last. A value beginning with '-' is taken as it is, so "-p -r" sets PARAM to "-r".
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    std::string v;
    if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "--ini") {
      if (!value(v)) return {std::nullopt, "--ini needs a file"};
      options.ini_path = v;
    } else if (arg == "--section") {
      if (!value(v)) return {std::nullopt, "--section needs a name"};
      options.section = v;
    } else if (arg == "-p") {
      if (!value(v)) return {std::nullopt, "-p needs a parameter (\"\" for the default)"};
      options.parameter = v;
    } else if (arg == "--format") {
      if (!value(v)) return {std::nullopt, "--format needs text, tsv or json"};
      if (v == "text") {
        options.format = Format::Text;
      } else if (v == "tsv") {
        options.format = Format::Tsv;
      } else if (v == "json") {
        options.format = Format::Json;
      } else {
        return {std::nullopt, "unknown format '" + v + "' (text, tsv or json)"};
      }
    } else if (arg == "-r") {
      options.recursive = true;
    } else if (arg == "-j") {
      int jobs = 0;
      // A missing value, "0" and "4x" all fail: from_chars must consume the whole text and give at
      // least 1, and an empty v makes it report an error.
      const bool read = value(v);
      const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), jobs);
      if (!read || error != std::errc() || end != v.data() + v.size() || jobs < 1) {
        return {std::nullopt, "-j needs a number of files at a time, 1 or more"};
      }
      options.jobs = jobs;
    } else if (arg == "--encoding") {
      if (!value(v)) return {std::nullopt, "--encoding needs sjis or utf8"};
      if (v == "sjis") {
        options.encoding = Encoding::ShiftJis;
      } else if (v == "utf8") {
        options.encoding = Encoding::Utf8;
      } else {
        return {std::nullopt, "unknown encoding '" + v + "' (sjis or utf8)"};
      }
    } else if (options.param_dialog && arg == "--char") {
      if (!value(v) || v.size() != 1) return {std::nullopt, "--char needs one character"};
      options.macro_char = v[0];
    } else if (options.param_dialog && arg == "--caption") {
      if (!value(v)) return {std::nullopt, "--caption needs a text"};
      options.caption = v;
    } else if (dialog && arg == "--rect") {
      const auto rect = value(v) ? parse_rect(v) : std::nullopt;
      if (!rect) return {std::nullopt, "--rect needs LEFT,TOP,WIDTH,HEIGHT"};
      options.rect = *rect;
    } else if (arg == "--") {
      options.files.insert(options.files.end(), args.begin() + static_cast<long>(i) + 1,
                           args.end());
      break;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return {std::nullopt, "unknown option '" + arg + "'"};
    } else {
      options.files.push_back(arg);
    }
  }
  // Dialogs take no paths, and file mode needs at least one unless help was asked.
  if (dialog && !options.files.empty()) return {std::nullopt, args[0] + " takes no file"};
  if (!options.help && !dialog && options.files.empty()) {
    return {std::nullopt, "no MP3 file given"};
  }
  return {options, {}};
}

// Splits at the last '/' or '\\': "music/a.mp3" gives "music" and "a.mp3", and "a.mp3" gives "."
// and "a.mp3".
SplitPath SplitFilePath(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return {".", path};
  // Keep a root's separator: "/a.mp3" lies in "/".
  return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

// Terminates the backend before reporting, so term follows init whatever the dialog gave. Status 2
// when the build has no dialog, 1 when it returned no text, else 0 after printing the text,
// escaped for a terminal.
int RunParamDialog(const Options& options, MacroBackend& backend, std::ostream& out,
                   std::ostream& err, bool out_is_terminal) {
  backend.init(options.ini_path.value_or(""), options.section);
  bool supported = true;
  const auto text = backend.param(options.macro_char, options.caption, options.rect, supported);
  backend.term();
  if (!supported) {
    err << "tunlex: the parameter dialog needs the Windows build\n";
    return 2;
  }
  if (!text) {
    WriteOut(out, "(no text returned)\n");
    FlushOut(out);
    return 1;
  }
  WriteOut(out, (out_is_terminal ? ForTerminal(*text, true) : *text) + '\n');
  FlushOut(out);
  return 0;
}

// Prints nothing on success; status 2 when setup reports that there are no dialogs.
int RunSetupDialog(const Options& options, MacroBackend& backend, std::ostream& err) {
  backend.init(options.ini_path.value_or(""), options.section);
  const bool supported = backend.setup(options.rect);
  backend.term();
  if (!supported) {
    err << "tunlex: the setup dialog needs the Windows build\n";
    return 2;
  }
  return 0;
}

// On success remembers the file's folder and name, so that answer can pass them to exec.
bool ExecBackend::read(const std::string& path) {
  read_pending_ = false;
  if (!can_read(path)) return false;
  const SplitPath where = SplitFilePath(path);
  folder_ = where.folder;
  file_name_ = where.file_name;
  read_pending_ = true;
  return true;
}

// Only the first answer after a successful read passes ReadFlag 1; later answers for the same file
// pass 0.
std::string ExecBackend::answer(const std::string& parameter) {
  const std::int32_t read_flag = read_pending_ ? 1 : 0;
  read_pending_ = false;
  return exec(parameter, folder_, file_name_, read_flag);
}

namespace {

// Compares the last four bytes without regard to case, so "SONG.MP3" and "a.Mp3" match, and so
// does a name that is just ".mp3".
bool is_mp3_name(std::string_view path) {
  if (path.size() < 4) return false;
  // "." (0x2E) is never the second byte of a Shift-JIS character, so these are four characters.
  return text::fold_ascii_case(path.substr(path.size() - 4)) == ".mp3";
}

// Adds the MP3 files of `folder` in name order, subfolders in place when recursive. False when
// the folder or one below it cannot be listed, or holds a name the backend cannot use.
bool add_folder(const std::string& folder, bool recursive, MacroBackend& backend, bool utf8,
                std::ostream& err, std::vector<std::string>& files) {
  // A folder that cannot be listed is reported and makes the result false, while the caller goes
  // on with the other paths.
  auto entries = backend.list_folder(folder);
  if (!entries) {
    err << "tunlex: cannot read '" << backend.display_path(folder, utf8) << "'\n";
    return false;
  }
  // Sorting by the entries' paths gives the byte order of names that kUsage promises.
  std::sort(entries->begin(), entries->end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.path < b.path; });
  bool all = true;
  for (const FolderEntry& entry : *entries) {
    // A file is wanted for its .mp3 name and a folder only with -r; entries of any other kind are
    // skipped without a message.
    const bool wanted = entry.kind == FolderEntry::Kind::File
                            ? is_mp3_name(entry.path)
                            : entry.kind == FolderEntry::Kind::Folder && recursive;
    if (!wanted) continue;
    // An unusable entry that would have been wanted is reported and counts as a failure, and the
    // walk goes on.
    if (!entry.usable) {
      err << "tunlex: cannot read '" << backend.display_path(entry.path, utf8) << "'\n";
      all = false;
    } else if (entry.kind == FolderEntry::Kind::File) {
      files.push_back(entry.path);
    } else {
      // The recursive call comes before "&& all", so it still runs after an earlier failure.
      all = add_folder(entry.path, recursive, backend, utf8, err, files) && all;
    }
  }
  return all;
}

// How each file's output is made. Used by reader threads too.
struct Printer {
  // References only: the Printer must not outlive the options and the backend. Its methods are
  // const and keep no state of their own, so one Printer serves all reader threads.
  const Options& options;
  MacroBackend& backend;
  bool utf8;
  bool terminal;  // standard output is one

  // Answers arrive as Shift-JIS and are converted to UTF-8 only in utf8 mode.
  std::string converted(std::string_view sjis) const {
    return utf8 ? text::sjis_to_utf8(sjis) : std::string(sjis);
  }

  // An answer in the listing.
  std::string value(std::string_view sjis) const {
    // On a terminal, control characters are shown as \xHH; the flag tells ForTerminal whether the
    // text is still Shift-JIS.
    return terminal ? ForTerminal(converted(sjis), !utf8) : converted(sjis);
  }

  // Paths stay in Shift-JIS only when the backend names files that way and the output is not
  // converted.
  bool paths_sjis() const { return backend.paths_are_sjis() && !utf8; }

  std::string shown_path(const std::string& path) const {
    const std::string shown = backend.display_path(path, utf8);
    return terminal ? ForTerminal(shown, paths_sjis()) : shown;
  }

  // The file's whole output; nullopt when it cannot be read.
  std::optional<std::string> print(FileReader& reader, const std::string& path) const {
    // One read, then the answers in a fixed order: with -p the one PARAM, else each letter in
    // kItems order and then "", so answers.back() is the default composition.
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
        return text(path, answers);
      case Format::Tsv:
        return tsv(path, answers);
      case Format::Json:
        return json(path, answers);
    }
    // Reached only when options.format holds none of the three formats.
    return std::nullopt;
  }

  std::string text(const std::string& path, const std::vector<std::string>& answers) const {
    // With -p the text format prints only the answer, without the path.
    if (options.parameter) return value(answers[0]) + '\n';
    std::string out = shown_path(path) + '\n';
    for (std::size_t i = 0; i < std::size(kItems); ++i) {
      const std::string_view name = kItems[i].name;
      out += "  ";
      out += kItems[i].letter;
      out += "  ";
      out += name;
      // Each row is two spaces, the letter, two spaces and the name padded to ten, so answers
      // start after fifteen characters; "  default      " is fifteen characters to match.
      out += std::string(10 - name.size(), ' ') + value(answers[i]) + '\n';
    }
    return out + "  default      " + value(answers.back()) + '\n';
  }

  std::string tsv(const std::string& path, const std::vector<std::string>& answers) const {
    std::string out;
    // The path comes first, then one tab before each answer; AppendTsvField escapes tabs, line
    // ends and backslashes as kUsage lists.
    AppendTsvField(out, backend.display_path(path, utf8), paths_sjis(), terminal);
    for (const std::string& answer : answers) {
      out += '\t';
      AppendTsvField(out, converted(answer), !utf8, terminal);
    }
    return out + '\n';
  }

  // Answers always go through AppendJsonSjis whatever utf8 says, matching kUsage's note that JSON
  // is UTF-8 whatever --encoding says; the path goes through the appender for the backend's own
  // naming.
  std::string json(const std::string& path, const std::vector<std::string>& answers) const {
    std::string out = "{\"path\":\"";
    if (backend.paths_are_sjis()) {
      AppendJsonSjis(out, path);
    } else {
      AppendJsonUtf8(out, path);
    }
    // Each call closes the previous value before its key, so the opening "{\"path\":\"" and the
    // closing "\"}" frame the whole object.
    const auto add = [&](std::string_view key, std::string_view answer) {
      out += "\",\"";
      out += key;
      out += "\":\"";
      AppendJsonSjis(out, answer);
    };
    if (options.parameter) {
      add("answer", answers[0]);
    } else {
      for (std::size_t i = 0; i < std::size(kItems); ++i) add(kItems[i].json_key, answers[i]);
      add("default", answers.back());
    }
    out += "\"}\n";
    // The whole line is escaped for a terminal after it is built.
    return terminal ? JsonForTerminal(out) : out;
  }
};

// "tunlex: N/M files" on a terminal's stderr, rewritten in place at most ten times a second.
class Progress {
 public:
  // Shown only on a terminal and for more than one file; total is fixed when the object is made.
  Progress(std::ostream& err, bool shown, std::size_t total)
      : err_(err), shown_(shown && total > 1), total_(total) {}

  void update(std::size_t done) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    // After the first draw, redraws wait at least 100 ms, so some counts are never shown; the
    // first update always draws.
    if (drawn_ever_ && now - last_drawn_ < std::chrono::milliseconds(100)) return;
    clear();
    const std::string line =
        "tunlex: " + std::to_string(done) + "/" + std::to_string(total_) + " files";
    err_ << '\r' << line << std::flush;
    width_ = line.size();
    last_drawn_ = now;
    drawn_ever_ = true;
  }

  void clear() {
    if (width_ == 0) return;
    // Blanks the width of the last line and returns to its start, so a shorter line or the next
    // output leaves no digits behind.
    err_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
    width_ = 0;
  }

 private:
  std::ostream& err_;
  bool shown_;
  std::size_t total_;
  std::size_t width_ = 0;  // of the line now on the terminal
  bool drawn_ever_ = false;
  std::chrono::steady_clock::time_point last_drawn_;
};

// What one file gives the writer: its output, nullopt when it could not be read, or an exception
// caught on a reader thread to be rethrown on the writer's thread.
struct FileResult {
  std::optional<std::string> output;  // nullopt: the file could not be read
  std::exception_ptr error;
};

// Reads the files on the readers' threads; `write` gets each result on this thread, in order.
template <typename Write>
void read_in_parallel(const std::vector<std::string>& files, const Printer& printer,
                      std::vector<std::unique_ptr<FileReader>>& readers, Write write) {
  // The mutex guards next, written, stop and slots; changed is notified after each change to them.
  std::mutex mutex;
  std::condition_variable changed;
  // One slot per file: a reader fills slot index and the writer moves it out and resets it.
  std::vector<std::optional<FileResult>> slots(files.size());
  // The next file index a reader may claim; written counts the results already handed to write.
  std::size_t next = 0;
  std::size_t written = 0;
  bool stop = false;
  // Readers stay this far ahead of the writer, so a slow output holds few results.
  const std::size_t window = 8 * readers.size();

  std::vector<std::jthread> threads;
  // Declared after the threads, so they are told to stop before they are joined.
  struct StopOnExit {
    std::mutex& mutex;
    std::condition_variable& changed;
    bool& stop;
    // Also runs when write or a rethrown error leaves early: stop wakes waiting readers and ends
    // them, while a reader already in print finishes its file first.
    ~StopOnExit() {
      {
        const std::lock_guard lock(mutex);
        stop = true;
      }
      changed.notify_all();
    }
  } stop_on_exit{mutex, changed, stop};

  for (auto& reader : readers) {
    // Each thread holds its reader by raw pointer; the caller owns the readers and keeps them
    // until this function returns.
    threads.emplace_back([&, reader = reader.get()] {
      for (;;) {
        std::size_t index = 0;
        {
          std::unique_lock lock(mutex);
          changed.wait(lock,
                       [&] { return stop || next >= files.size() || next < written + window; });
          if (stop || next >= files.size()) return;
          index = next++;
        }
        FileResult result;
        // Any exception from reading or formatting is kept in the slot, so the writer rethrows it
        // in file order.
        try {
          result.output = printer.print(*reader, files[index]);
        } catch (...) {
          result.error = std::current_exception();
        }
        {
          const std::lock_guard lock(mutex);
          slots[index] = std::move(result);
        }
        changed.notify_all();
      }
    });
  }
  // Writes in file order: waits for slot k even when later slots are done, then raises written,
  // which lets readers claim further files.
  for (std::size_t k = 0; k < files.size(); ++k) {
    FileResult result;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return slots[k].has_value(); });
      result = std::move(*slots[k]);
      slots[k].reset();
      written = k + 1;
    }
    changed.notify_all();
    // Files before k are already written; leaving here sets stop through stop_on_exit and joins
    // the threads.
    if (result.error) std::rethrow_exception(result.error);
    write(k, result.output);
  }
}

// The backend with its paths shown as a terminal may show them, for the folder walk's messages.
class TerminalSafePaths final : public MacroBackend {
 public:
  // Forwards each call to the wrapped backend, changing only display_path, which it escapes for a
  // terminal; run_files uses it for path messages on a terminal's stderr.
  explicit TerminalSafePaths(MacroBackend& backend) : backend_(backend) {}
  std::string display_path(const std::string& path, bool utf8) override {
    return ForTerminal(backend_.display_path(path, utf8), backend_.paths_are_sjis() && !utf8);
  }
  bool read(const std::string& path) override { return backend_.read(path); }
  std::string answer(const std::string& parameter) override { return backend_.answer(parameter); }
  void init(const std::string& ini_path, const std::string& section) override {
    backend_.init(ini_path, section);
  }
  void term() override { backend_.term(); }
  bool paths_are_sjis() const override { return backend_.paths_are_sjis(); }
  bool is_folder(const std::string& path) override { return backend_.is_folder(path); }
  std::optional<std::vector<FolderEntry>> list_folder(const std::string& path) override {
    return backend_.list_folder(path);
  }
  std::unique_ptr<FileReader> new_reader() override { return backend_.new_reader(); }
  std::optional<std::string> param(char macro_char, const std::string& caption,
                                   const DialogRect& rect, bool& supported) override {
    return backend_.param(macro_char, caption, rect, supported);
  }
  bool setup(const DialogRect& rect) override { return backend_.setup(rect); }

 private:
  MacroBackend& backend_;
};

int run_files(const Options& options, MacroBackend& backend, std::ostream& out, std::ostream& err,
              bool out_is_terminal, bool err_is_terminal) {
  // Auto means UTF-8 on a terminal and Shift-JIS otherwise, so piped output keeps the plug-in's
  // own bytes.
  const bool utf8 =
      options.encoding == Encoding::Utf8 || (options.encoding == Encoding::Auto && out_is_terminal);
  TerminalSafePaths terminal_safe_paths(backend);
  // Paths in error messages are escaped only when stderr is a terminal.
  MacroBackend& walked = err_is_terminal ? terminal_safe_paths : backend;

  // A file named on the command line is read whatever its name.
  bool all_read = true;
  std::vector<std::string> files;
  for (const std::string& path : options.files) {
    // Named paths keep command-line order; only folders are expanded, and a named non-folder is
    // kept whatever its name, to be reported later if it cannot be read.
    if (backend.is_folder(path)) {
      all_read = add_folder(path, options.recursive, walked, utf8, err, files) && all_read;
    } else {
      files.push_back(path);
    }
  }

  // init comes after the folder walk and before the first read; term follows at the end.
  backend.init(options.ini_path.value_or(""), options.section);
  const Printer printer{options, backend, utf8, out_is_terminal};
  Progress progress(err, err_is_terminal, files.size());
  // Called in file order; clears the progress line before terminal output and before each error,
  // records unreadable files, then shows index + 1 files done.
  const auto write = [&](std::size_t index, const std::optional<std::string>& output) {
    if (output) {
      if (out_is_terminal) progress.clear();
      WriteOut(out, *output);
      if (out_is_terminal) FlushOut(out);
    } else {
      progress.clear();
      err << "tunlex: cannot read '" << walked.display_path(files[index], utf8) << "'\n";
      all_read = false;
    }
    progress.update(index + 1);
  };

  std::vector<std::unique_ptr<FileReader>> readers;
  // More threads than reads in flight help nothing.
  constexpr std::size_t kMaxThreads = 64;
  // At most one thread per file, within -j and 64: -j 8 with 3 files gives 3.
  const auto threads =
      std::min({static_cast<std::size_t>(options.jobs), files.size(), kMaxThreads});
  // Threads are used only for more than one; if the backend gives no reader for any of them, every
  // reader made is dropped and files are read here with the backend itself.
  for (std::size_t i = 0; threads > 1 && i < threads; ++i) {
    auto reader = backend.new_reader();
    if (!reader) {
      readers.clear();
      break;
    }
    readers.push_back(std::move(reader));
  }
  std::exception_ptr lost;  // the run ends as on success, then the loss is passed on
  // Only LostOutput is caught, so readers are released, progress is cleared and term is called
  // before it is rethrown; other exceptions pass straight out.
  try {
    if (readers.empty()) {
      for (std::size_t i = 0; i < files.size(); ++i) write(i, printer.print(backend, files[i]));
    } else {
      read_in_parallel(files, printer, readers, write);
    }
    FlushOut(out);
  } catch (const LostOutput&) {
    lost = std::current_exception();
  }
  // Readers are released before the backend is terminated.
  readers.clear();
  progress.clear();
  backend.term();
  if (lost) std::rethrow_exception(lost);
  // 1 when any named path, folder, entry or file could not be read.
  return all_read ? 0 : 1;
}

}  // namespace

// Dispatches by mode; a LostOutput from any mode becomes ReportLostOutput's status.
int RunTunlex(const Options& options, MacroBackend& backend, std::ostream& out, std::ostream& err,
              bool out_is_terminal, bool err_is_terminal) {
  try {
    if (options.param_dialog) {
      return RunParamDialog(options, backend, out, err, out_is_terminal);
    }
    if (options.setup_dialog) return RunSetupDialog(options, backend, err);
    return run_files(options, backend, out, err, out_is_terminal, err_is_terminal);
  } catch (const LostOutput& lost) {
    return ReportLostOutput(err, lost.error_number());
  }
}

// A parse error prints the message and the usage to stderr with status 2, and help goes to stdout
// with 0. A backend that fails to open gives 3, as does any other standard exception that escapes.
int TunlexMain(const std::vector<std::string>& args, const BackendOpener& open_backend,
               bool out_is_terminal, bool err_is_terminal) {
  try {
    const auto parsed = ParseOptions(args);
    if (!parsed.options) {
      std::cerr << "tunlex: " << parsed.error << "\n" << kUsage;
      return 2;
    }
    if (parsed.options->help) {
      WriteOut(std::cout, kUsage);
      FlushOut(std::cout);
      return 0;
    }
    std::string error;
    // Opened only after the options parse, so -h and bad command lines never load the plug-in.
    const auto backend = open_backend(error);
    if (!backend) {
      std::cerr << "tunlex: " << error << "\n";
      return 3;
    }
    return RunTunlex(*parsed.options, *backend, std::cout, std::cerr, out_is_terminal,
                     err_is_terminal);
  } catch (const LostOutput& lost) {
    return ReportLostOutput(std::cerr, lost.error_number());
  } catch (const std::exception& error) {
    std::cerr << "tunlex: " << error.what() << "\n";
    return 3;
  }
}

}  // namespace host
