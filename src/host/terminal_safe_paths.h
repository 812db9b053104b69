#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/backend.h"
#include "host/terminal_text.h"

namespace host {

// The backend with its paths shown as a terminal may show them, for the folder walk's messages.
class TerminalSafePaths final : public MacroBackend {
 public:
  explicit TerminalSafePaths(MacroBackend& backend) : backend_(backend) {}
  std::string display_path(const std::string& path, bool utf8) override {
    return ForTerminal(backend_.display_path(path, utf8), backend_.paths_are_sjis() && !utf8);
  }
  bool read(const std::string& path, std::string& reason) override {
    return backend_.read(path, reason);
  }
  std::optional<AudioNumbers> audio() const override { return backend_.audio(); }
  std::string answer(const std::string& parameter) override { return backend_.answer(parameter); }
  void init(const std::string& ini_path, const std::string& section, bool full_read) override {
    backend_.init(ini_path, section, full_read);
  }
  void term() override { backend_.term(); }
  bool paths_are_sjis() const override { return backend_.paths_are_sjis(); }
  bool is_folder(const std::string& path) override { return backend_.is_folder(path); }
  std::optional<std::vector<FolderEntry>> list_folder(const std::string& path,
                                                      std::string& reason) override {
    return backend_.list_folder(path, reason);
  }
  std::unique_ptr<FileReader> new_reader() override { return backend_.new_reader(); }
  std::optional<std::string> param(char macro_char, const std::string& caption,
                                   const DialogRect& rect, bool& supported) override {
    return backend_.param(macro_char, caption, rect, supported);
  }
  bool setup(const DialogRect& rect) override { return backend_.setup(rect); }
  std::string version(std::string& origin) override { return backend_.version(origin); }

 private:
  MacroBackend& backend_;
};

}  // namespace host
