#include <algorithm>
#include <exception>
#include <iostream>

#include "host/cli.h"
#include "host/dialog_runs.h"
#include "host/folder_walk.h"
#include "host/lost_output.h"
#include "host/parallel_reads.h"
#include "host/printer.h"
#include "host/progress.h"
#include "host/terminal_safe_paths.h"

namespace host {
namespace {

int run_files(const Options& options, MacroBackend& backend, std::ostream& out, std::ostream& err,
              bool out_is_terminal, bool err_is_terminal) {
  const bool utf8 =
      options.encoding == Encoding::Utf8 || (options.encoding == Encoding::Auto && out_is_terminal);
  TerminalSafePaths terminal_safe_paths(backend);
  MacroBackend& walked = err_is_terminal ? terminal_safe_paths : backend;

  // A file named on the command line is read whatever its name.
  bool all_read = true;
  std::vector<std::string> files;
  for (const std::string& path : options.files) {
    if (backend.is_folder(path)) {
      all_read = AddFolder(path, options.recursive, walked, utf8, err, files) && all_read;
    } else {
      files.push_back(path);
    }
  }

  backend.init(options.ini_path.value_or(""), options.section, options.full_read);
  const Printer printer{options, backend, utf8, out_is_terminal};
  Progress progress(err, err_is_terminal, files.size());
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
  const auto threads =
      std::min({static_cast<std::size_t>(options.jobs), files.size(), kMaxThreads});
  for (std::size_t i = 0; threads > 1 && i < threads; ++i) {
    auto reader = backend.new_reader();
    if (!reader) {
      readers.clear();
      break;
    }
    readers.push_back(std::move(reader));
  }
  std::exception_ptr lost;  // the run ends as on success, then the loss is passed on
  try {
    if (readers.empty()) {
      for (std::size_t i = 0; i < files.size(); ++i) write(i, printer.print(backend, files[i]));
    } else {
      ReadInParallel(files, printer, readers, write);
    }
    FlushOut(out);
  } catch (const LostOutput&) {
    lost = std::current_exception();
  }
  readers.clear();
  progress.clear();
  backend.term();
  if (lost) std::rethrow_exception(lost);
  return all_read ? 0 : 1;
}

}  // namespace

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
