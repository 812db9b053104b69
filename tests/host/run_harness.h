#pragma once

// A fake plug-in that records what it is asked, a fake system's paths and folders, a full device
// for standard output, and runners that catch what a run prints.

#include <cerrno>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "host/cli.h"
#include "text/shift_jis.h"

// GCC 12 at -O3 takes the empty std::optional<std::string> of a fresh Options, assigned in the
// tests that use these, for a full one (a false -Wmaybe-uninitialized).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace host {

// Records the requests and answers with the letter asked for, or what `answers` holds.
class FakeBackend final : public ExecBackend {
 public:
  void init(const std::string& ini, const std::string& section,
            std::optional<bool> full_read) override {
    log += "init " + ini + " " + section +
           (full_read ? *full_read ? " full-read" : " standard-read" : "") + "\n";
  }
  std::string exec(const std::string& parameter, const std::string& folder,
                   const std::string& file_name, std::int32_t read_flag) override {
    log += "exec '" + parameter + "' " + folder + " " + file_name + " " +
           std::to_string(read_flag) + "\n";
    if (answers.contains(parameter)) return answers.at(parameter);
    return parameter.empty() ? "\x83\x65" : "<" + parameter + ">";  // テ
  }
  void term() override { log += "term\n"; }
  ~FakeBackend() override {
    if (log_after) *log_after = log;
  }
  bool full_reading_adds(const std::string& path) override {
    log += "probe " + path + "\n";
    return fuller.contains(path);
  }
  bool can_read(const std::string& path, std::string& reason) override {
    reason = "No such file or directory";
    return !path.starts_with("missing");
  }
  std::optional<std::string> param(char macro_char, const std::string& caption,
                                   const DialogRect& rect, bool& supported) override {
    log += std::string("param ") + macro_char + " " + caption + " " + std::to_string(rect.left) +
           "," + std::to_string(rect.top) + "," + std::to_string(rect.width) + "," +
           std::to_string(rect.height) + "\n";
    supported = dialogs_supported;
    return param_answer;
  }
  bool setup(const DialogRect& rect) override {
    log += "setup " + std::to_string(rect.width) + "\n";
    return dialogs_supported;
  }
  std::string version(std::string& origin) override {
    origin = "a fake";
    return "9.8.7.6";
  }
  std::string log;
  bool dialogs_supported = true;
  std::optional<std::string> param_answer;
  std::map<std::string, std::string> answers;
  std::set<std::string> fuller;      // files where full reading would find more
  std::string* log_after = nullptr;  // gets the log when the backend is gone
};

// Paths shown as they are (or converted, as on Windows); the folders that `folders` holds.
class FakeSystem final : public HostSystem {
 public:
  std::string display_path(const std::string& path, bool utf8) const override {
    return utf8 && utf8_display ? text::sjis_to_utf8(path) : path;
  }
  bool paths_are_sjis() const override { return sjis_paths; }
  bool is_folder(const std::string& path) override { return folders.contains(path); }
  std::optional<std::vector<FolderEntry>> list_folder(const std::string& path,
                                                      std::string& reason) override {
    reason = "Permission denied";
    return folders.at(path);
  }
  std::optional<std::string> read_file_list(const std::string& path, std::string& reason) override {
    reason = "No such file or directory";
    if (!lists.contains(path)) return std::nullopt;
    return lists.at(path);
  }
  bool sjis_paths = false;
  bool utf8_display = false;  // paths shown in UTF-8 are converted from Shift-JIS, as on Windows
  std::map<std::string, std::optional<std::vector<FolderEntry>>> folders;  // nullopt: unlistable
  std::map<std::string, std::string> lists;  // --files-from's, by path; others cannot be read
};

struct RunResult {
  int code = 0;
  std::string out;
  std::string err;
};

inline RunResult run(PluginBackend& plugin, HostSystem& system, const Options& options,
                     bool err_is_terminal = false, bool out_is_terminal = false) {
  std::ostringstream out, err;
  RunResult result;
  result.code = RunTunlex(options, plugin, system, out, err, out_is_terminal, err_is_terminal);
  result.out = out.str();
  result.err = err.str();
  return result;
}

inline Options tsv_options(std::vector<std::string> files, const char* parameter = nullptr) {
  Options options;
  options.format = Format::Tsv;
  if (parameter) options.parameter = parameter;
  options.files = std::move(files);
  return options;
}

// Standard output as a full disk is: it takes `room` bytes, then every write fails with
// ENOSPC; with `fail_flush`, it takes everything and fails when flushed.
class FullDevice final : public std::streambuf {
 public:
  FullDevice(std::size_t room, bool fail_flush) : room_(room), fail_flush_(fail_flush) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (taken_ >= room_) {
      errno = ENOSPC;
      return traits_type::eof();
    }
    ++taken_;
    return c;
  }
  int sync() override {
    if (!fail_flush_) return 0;
    errno = ENOSPC;
    return -1;
  }

 private:
  std::size_t room_;
  bool fail_flush_;
  std::size_t taken_ = 0;
};

struct MainResult {
  int code = 0;
  std::string err;
  std::string log;  // the backend's
};

inline MainResult run_main_into(std::streambuf& out, const std::vector<std::string>& args,
                                HostSystem& system, const PluginOpener& open) {
  std::ostringstream err;
  std::streambuf* const cout = std::cout.rdbuf(&out);
  std::streambuf* const cerr = std::cerr.rdbuf(err.rdbuf());
  MainResult result;
  result.code = TunlexMain(args, system, open, false, false, false);
  std::cout.rdbuf(cout);  // also clears the stream's failure
  std::cerr.rdbuf(cerr);
  result.err = err.str();
  return result;
}

}  // namespace host
