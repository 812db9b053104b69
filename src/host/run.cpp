#include <algorithm>
#include <atomic>
#include <exception>
#include <iostream>

#include "host/cli.h"
#include "host/dialog_runs.h"
#include "host/file_list.h"
#include "host/folder_walk.h"
#include "host/lost_output.h"
#include "host/messages.h"
#include "host/parallel_reads.h"
#include "host/printer.h"
#include "host/progress.h"
#include "host/settings_check.h"
#include "host/terminal_safe_paths.h"
#include "host/terminal_text.h"
#include "settings/load_settings.h"

namespace host {
namespace {

bool has_settings_file(const Options& options) {
  return options.ini_path && !options.ini_path->empty();
}

// `section` as it is shown.
std::string settings_warning(SettingsProblem problem, const std::string& section) {
  switch (problem) {
    case SettingsProblem::Missing:
      return "no such settings file; the stored defaults apply";
    case SettingsProblem::Unreadable:
      return "the settings cannot be read; the stored defaults apply";
    case SettingsProblem::NoSection:
      return "no section [" + section + "]; the stored defaults apply";
    case SettingsProblem::Utf8Bom:
      return "starts with a UTF-8 byte-order mark; the plug-in reads Shift-JIS";
    case SettingsProblem::NotShiftJis:
      return "holds bytes that are not Shift-JIS";
  }
  return "";
}

// What the plug-in would take in silence: settings it cannot use, a parameter it answers with
// nothing.
void warn_before_reading(const Options& options, const PathDisplay& shown, bool utf8,
                         std::ostream& err) {
  if (has_settings_file(options)) {
    // The section's bytes are shown as a path's are, in UTF-8 as every warning's text is.
    const std::string section = shown.display_path(options.section, true);
    for (const SettingsProblem problem :
         CheckSettingsFile(fileio::system_file_system(), *options.ini_path, options.section)) {
      err << PathWarning(shown, *options.ini_path, settings_warning(problem, section), utf8);
    }
  }
  if (options.parameter && !NamesAMacroItem(*options.parameter)) {
    err << "tunlex: -p '" << shown.display_path(*options.parameter, utf8)
        << "': no macro letter (P T A N Y G S B F V C); every answer is empty\n";
  }
}

// Whether full reading is in effect: as an option chose, else on without a settings file, else
// as the file says, read as the plug-in will read it.
bool full_reading_on(const Options& options) {
  if (options.full_read) return *options.full_read;
  if (!has_settings_file(options)) return true;
  settings::TMp3Settings settings;
  settings.IniPath = *options.ini_path;
  settings.IniSection = options.section;
  settings::LoadSettings(settings, fileio::system_file_system());
  return settings.FullRead;
}

// What the run left unread, once at its end: the files of folders passed over by their names,
// and whether full reading would have found more.
void say_what_was_left(std::size_t passed_over, bool full_read_adds, std::ostream& err) {
  if (passed_over > 0) {
    err << "tunlex: " << passed_over << " other " << (passed_over == 1 ? "file" : "files")
        << " passed over\n";
  }
  if (full_read_adds) {
    err << "tunlex: the standard reading left tag texts or audio it does not read; "
           "--full-read reads them\n";
  }
}

int run_files(const Options& options, PluginBackend& plugin, HostSystem& system, std::ostream& out,
              std::ostream& err, bool out_is_terminal, bool err_is_terminal) {
  const bool utf8 = options.encoding == Encoding::Utf8;
  const PathDisplay& plain_paths = system;
  const TerminalSafePaths terminal_safe_paths(plain_paths);
  const PathDisplay& in_messages = err_is_terminal ? terminal_safe_paths : plain_paths;
  if (!options.quiet) warn_before_reading(options, in_messages, utf8, err);

  const bool full_reading = full_reading_on(options);
  std::atomic<bool> full_read_adds = false;
  const Printer printer{options,         system,       utf8,
                        out_is_terminal, full_reading, plugin.gives_audio_numbers(),
                        &full_read_adds};
  const auto report_unreadable = [&](const std::string& path, const std::string& reason) {
    err << CannotReadMessage(in_messages, path, reason, utf8);
    WriteOut(out, printer.error_record(path, reason));
  };

  bool all_read = true;
  std::vector<std::string> paths = options.files;
  if (options.files_from) {
    std::string reason;
    if (const auto list = system.read_file_list(*options.files_from, reason)) {
      for (std::string& path : SplitFileList(*list)) paths.push_back(std::move(path));
    } else {
      err << CannotReadMessage(in_messages, *options.files_from, reason, utf8);
      all_read = false;
    }
  }
  // A file named on the command line is read whatever its name; a folder gives the files
  // the reading reads, by their names.
  std::vector<std::string> files;
  std::size_t passed_over = 0;
  for (const std::string& path : paths) {
    if (system.is_folder(path)) {
      all_read = AddFolder(path, options.recursive, full_reading, system, report_unreadable, files,
                           passed_over) &&
                 all_read;
    } else {
      files.push_back(path);
    }
  }

  // The plug-in decides from the settings file where no option chose and there is one.
  plugin.init(options.ini_path.value_or(""), options.section,
              options.full_read || !has_settings_file(options) ? std::optional(full_reading)
                                                               : std::nullopt);
  Progress progress(err, err_is_terminal, files.size());
  const auto write = [&](std::size_t index, const PrintedFile& printed) {
    if (!printed.read || (printed.no_audio && !options.quiet) || out_is_terminal) {
      progress.clear();
    }
    if (!printed.read) {
      err << CannotReadMessage(in_messages, files[index], printed.error, utf8);
      all_read = false;
    } else if (printed.no_audio && !options.quiet) {
      err << PathWarning(in_messages, files[index], printer.no_audio_warning(), utf8);
    }
    if (!printed.output.empty()) {
      WriteOut(out, printed.output);
      if (out_is_terminal) FlushOut(out);
    }
    progress.update(index + 1);
  };

  // More threads than reads in flight help nothing; a deeper ring only holds more buffers.
  constexpr std::size_t kMaxThreads = 64;
  constexpr std::size_t kMaxDepth = 256;
  // Measured on a cold disk that serves many requests at once (docs/tunlex.md). The ring's
  // readers still wait on the disk for what lies beyond a file's first and last pages (a large
  // tag), so a few threads share it.
  constexpr int kDefaultDepth = 64;
  constexpr int kDefaultThreads = 8;
  constexpr std::size_t kRingThreads = 4;
  std::vector<std::unique_ptr<FileReader>> readers;
  // The ring is the choice without -j; -j N alone keeps N threads, which a cold disk serves
  // better than a ring only N deep.
  const bool ring = options.reads == Reads::Ring || (!options.reads && !options.jobs);
  if (ring && !files.empty()) {
    const auto depth = std::min(
        {static_cast<std::size_t>(options.jobs.value_or(kDefaultDepth)), files.size(), kMaxDepth});
    // Unless asked for, the ring gives way to threads on a warm cache, where they are faster.
    readers = plugin.new_ring_readers(files, static_cast<unsigned>(depth),
                                      std::min(kRingThreads, files.size()), !options.reads);
  }
  const auto threads = std::min({static_cast<std::size_t>(options.jobs.value_or(kDefaultThreads)),
                                 files.size(), kMaxThreads});
  const bool through_ring = !readers.empty();
  for (std::size_t i = 0; !through_ring && threads > 1 && i < threads; ++i) {
    auto reader = plugin.new_reader();
    if (!reader) {
      readers.clear();
      break;
    }
    readers.push_back(std::move(reader));
  }
  std::exception_ptr lost;  // the run ends as on success, then the loss is passed on
  try {
    if (options.header) WriteOut(out, printer.tsv_header());
    if (readers.empty()) {
      for (std::size_t i = 0; i < files.size(); ++i) write(i, printer.print(plugin, files[i]));
    } else if (readers.size() == 1) {
      for (std::size_t i = 0; i < files.size(); ++i) write(i, printer.print(*readers[0], files[i]));
    } else {
      ReadInParallel(files, printer, readers, write);
    }
    FlushOut(out);
  } catch (const LostOutput&) {
    lost = std::current_exception();
  }
  readers.clear();
  progress.clear();
  plugin.term();
  if (lost) std::rethrow_exception(lost);
  if (!options.quiet) say_what_was_left(passed_over, full_read_adds, err);
  return all_read ? 0 : 1;
}

int print_version(PluginBackend& plugin, std::ostream& out, std::ostream& err) {
  std::string origin;
  const std::string version = plugin.version(origin);
  if (version.empty()) {
    err << "tunlex: the plug-in's version cannot be read (" << origin << ")\n";
    return 3;
  }
  WriteOut(out, "tunlex " + version + "\n" + origin + "\n");
  FlushOut(out);
  return 0;
}

}  // namespace

int ReportBadCommandLine(std::ostream& err, const std::string& error) {
  err << "tunlex: " << error << "\ntry 'tunlex --help'\n";
  return 2;
}

int RunTunlex(const Options& options, PluginBackend& plugin, HostSystem& system, std::ostream& out,
              std::ostream& err, bool out_is_terminal, bool err_is_terminal) {
  try {
    if (options.param_dialog) {
      return RunParamDialog(options, plugin, out, err, out_is_terminal);
    }
    if (options.setup_dialog) return RunSetupDialog(options, plugin, err);
    return run_files(options, plugin, system, out, err, out_is_terminal, err_is_terminal);
  } catch (const LostOutput& lost) {
    return ReportLostOutput(err, lost.error_number());
  }
}

int TunlexMain(const std::vector<std::string>& args, HostSystem& system,
               const PluginOpener& open_plugin, bool out_is_terminal, bool err_is_terminal,
               bool args_are_sjis) {
  try {
    const auto parsed = ParseOptions(args, args_are_sjis);
    if (!parsed.options) {
      // The line quotes an argument as it was given.
      return ReportBadCommandLine(
          std::cerr, err_is_terminal ? ForTerminal(parsed.error, args_are_sjis) : parsed.error);
    }
    if (parsed.options->help) {
      WriteOut(std::cout, UsageText());
      FlushOut(std::cout);
      return 0;
    }
    std::string error;
    const auto plugin = open_plugin(error);
    if (!plugin) {
      std::cerr << "tunlex: " << error << "\n";
      return 3;
    }
    if (parsed.options->version) return print_version(*plugin, std::cout, std::cerr);
    return RunTunlex(*parsed.options, *plugin, system, std::cout, std::cerr, out_is_terminal,
                     err_is_terminal);
  } catch (const LostOutput& lost) {
    return ReportLostOutput(std::cerr, lost.error_number());
  } catch (const std::exception& error) {
    std::cerr << "tunlex: " << error.what() << "\n";
    return 3;
  }
}

}  // namespace host
