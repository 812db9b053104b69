// The reference host on Windows: loads mac_Tunlex.dll from beside this program (or from the folder
// above) exactly as a host does (macPlugin, then the entry points of its table) and prints what it
// answers.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "fileio/disk_file_win32.h"
#include "fileio/file_system.h"
#include "host/cli.h"
#include "host/console_output_win32.h"
#include "host/full_read_hint.h"
#include "host/full_read_settings.h"
#include "host/host_system_win32.h"
#include "host/lost_output.h"
#include "host/plugin_folders.h"
#include "host/terminal_text.h"
#include "plugin/mac_plugin_abi.h"
#include "text/shift_jis.h"
#include "text/wide.h"

namespace {

std::wstring this_program_path() {
  std::wstring path(MAX_PATH * 4, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  return path;
}

bool is_file(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The FileVersion text of a module's version resource; empty when it has none.
std::string file_version_of(const std::wstring& path) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  if (size == 0) return {};
  std::vector<unsigned char> info(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, info.data())) return {};
  struct Translation {
    WORD language;
    WORD code_page;
  };
  Translation* translation = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                      reinterpret_cast<void**>(&translation), &length) ||
      length < sizeof(Translation)) {
    return {};
  }
  wchar_t key[64];
  swprintf(key, 64, L"\\StringFileInfo\\%04x%04x\\FileVersion", translation->language,
           translation->code_page);
  wchar_t* version = nullptr;
  if (!VerQueryValueW(info.data(), key, reinterpret_cast<void**>(&version), &length) ||
      length == 0) {
    return {};
  }
  return text::wide_to_utf8(std::wstring_view(version, wcsnlen(version, length)));
}

// The settings with full reading turned on or off, in the temporary folder. Its Shift-JIS path,
// or nullopt when it cannot be made.
std::optional<std::string> settings_with_full_read(const std::string& ini_path,
                                                   const std::string& section, bool full_read) {
  auto& files = fileio::system_file_system();
  const std::string contents = host::SettingsWithFullRead(files, ini_path, section, full_read);
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  if (!GetTempPathW(MAX_PATH + 1, folder) || !GetTempFileNameW(folder, L"tlx", 0, name)) {
    return std::nullopt;
  }
  const auto path = text::wide_to_sjis_exact(name);
  if (!path || !files.replace_file(*path, contents)) {
    DeleteFileW(name);
    return std::nullopt;
  }
  return path;
}

constexpr wchar_t kDllName[] = L"mac_Tunlex.dll";

// The DLL takes one call at a time: no readers for other threads (ExecBackend's default).
class DllBackend final : public host::ExecBackend {
 public:
  bool load(std::string& error) {
    const auto folders = host::PluginFolders(this_program_path());
    const auto found = std::find_if(folders.begin(), folders.end(), [](const std::wstring& folder) {
      return is_file(folder + kDllName);
    });
    if (found == folders.end()) {
      error = "cannot find mac_Tunlex.dll: looked beside tunlex.exe";
      const char* where = " in '";
      for (const std::wstring& folder : folders) {
        error += where + text::wide_to_utf8(folder) + "'";
        where = " and in the folder above, '";
      }
      return false;
    }
    // A DLL found but not loaded is reported, not passed over for the next folder's.
    path_ = *found + kDllName;
    module_ = LoadLibraryW(path_.c_str());
    if (!module_) {
      // The system's text names the module as "%1" ("%1 is not a valid Win32 application").
      std::string reason = host::SystemMessage(GetLastError());
      if (const auto insert = reason.find("%1"); insert != std::string::npos) {
        reason.replace(insert, 2, "mac_Tunlex.dll");
      }
      error = "cannot load " + text::wide_to_utf8(path_) + ": " + reason;
      return false;
    }
    const auto entry = reinterpret_cast<MacPluginProc>(
        reinterpret_cast<void*>(GetProcAddress(module_, "macPlugin")));
    if (!entry) {
      error = "mac_Tunlex.dll exports no macPlugin";
      return false;
    }
    table_.NameBuffer = name_;
    table_.VersionBuffer = version_;
    entry(&table_);
    return true;
  }
  ~DllBackend() override {
    if (module_) FreeLibrary(module_);
  }

  void init(const std::string& ini_path, const std::string& section,
            std::optional<bool> full_read) override {
    std::string path = ini_path;
    if (full_read) {
      const auto copy = settings_with_full_read(ini_path, section, *full_read);
      if (!copy) throw std::runtime_error("cannot choose the reading: no temporary settings file");
      path = temporary_settings_ = *copy;
    }
    const TMacInitParam param{GetConsoleWindow(), path.c_str(), section.c_str()};
    table_.Init(&param);
  }
  std::string exec(const std::string& parameter, const std::string& folder,
                   const std::string& file_name, std::int32_t read_flag) override {
    TMacExecRequest request{};
    request.Parameter = parameter.c_str();
    request.Folder = folder.c_str();
    request.FileName = file_name.c_str();
    request.SkipFlag = 0;
    request.ReadFlag = read_flag;
    const char* answer = table_.Exec(&request);
    return answer ? answer : "";
  }
  void term() override {
    table_.Term();
    if (!temporary_settings_.empty()) {
      if (const auto wide = text::sjis_to_wide_exact(temporary_settings_)) {
        DeleteFileW(wide->c_str());
      }
      temporary_settings_.clear();
    }
  }
  // The plug-in answers a file it cannot open as one without tags: open it once first, so
  // that a missing, locked or forbidden file, or a device, is reported with the system's
  // reason for this open.
  bool can_read(const std::string& path, std::string& reason) override {
    const auto wide = text::sjis_to_wide_exact(path);
    if (!wide || unspellable_paths_.contains(path)) {
      reason = "the name cannot be written in Shift-JIS";
      return false;
    }
    // A device's name is refused before any call that would set an error.
    SetLastError(ERROR_SUCCESS);
    const HANDLE handle = fileio::open_disk_file_for_reading(*wide, FILE_SHARE_READ);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      reason = error == ERROR_SUCCESS ? "not a disk file" : host::SystemMessage(error);
      return false;
    }
    CloseHandle(handle);
    return true;
  }
  // Asked of the files themselves: the plug-in answers in the reading its settings chose.
  bool full_reading_adds(const std::string& path) override {
    return host::FullReadingFindsMore(fileio::system_file_system(), path);
  }
  std::optional<std::string> param(char macro_char, const std::string& caption,
                                   const host::DialogRect& rect, bool& supported) override {
    supported = true;
    TMacParamRequest request{};
    request.MacroChar = macro_char;
    request.Caption = caption.c_str();
    const TMacDialogRect dialog_rect{
        static_cast<std::int16_t>(rect.left), static_cast<std::int16_t>(rect.top),
        static_cast<std::int16_t>(rect.width), static_cast<std::int16_t>(rect.height)};
    const char* text = table_.Param(&request, &dialog_rect);
    if (!text) return std::nullopt;
    return std::string(text);
  }
  bool setup(const host::DialogRect& rect) override {
    const TMacDialogRect dialog_rect{
        static_cast<std::int16_t>(rect.left), static_cast<std::int16_t>(rect.top),
        static_cast<std::int16_t>(rect.width), static_cast<std::int16_t>(rect.height)};
    table_.Setup(&dialog_rect);
    return true;
  }
  std::string version(std::string& origin) override {
    origin = "read from " + text::wide_to_utf8(path_);
    return file_version_of(path_);
  }
  // A PATH of the command line that Shift-JIS cannot spell, as spelled with "?".
  void add_unspellable_path(const std::string& path) { unspellable_paths_.insert(path); }

 private:
  std::wstring path_;
  HMODULE module_ = nullptr;
  TMacPluginTable table_{};
  char name_[256] = {};
  char version_[256] = {};
  std::string temporary_settings_;  // made for the reading chosen, removed at term
  std::set<std::string> unspellable_paths_;
};

// The run, once the arguments are Shift-JIS: a PATH Shift-JIS cannot spell is reported like
// any file that cannot be read; any other such text stops the run.
int run(const std::vector<std::string>& args, const host::ParseResult& parsed,
        const std::map<std::string, std::wstring>& unspellable, bool err_is_terminal) {
  if (parsed.options) {
    for (const auto& [spelled, given] : unspellable) {
      const auto& files = parsed.options->files;
      if (std::find(files.begin(), files.end(), spelled) != files.end()) continue;
      const std::string shown = text::wide_to_utf8(given);
      return host::ReportBadCommandLine(
          std::cerr, "'" + (err_is_terminal ? host::ForTerminal(shown, false) : shown) +
                         "' has characters that Shift-JIS cannot hold");
    }
  }
  const auto open_dll = [&](std::string& error) -> std::unique_ptr<host::PluginBackend> {
    auto backend = std::make_unique<DllBackend>();
    if (!backend->load(error)) return nullptr;
    for (const auto& entry : unspellable) backend->add_unspellable_path(entry.first);
    return backend;
  };
  host::WindowsSystem system;
  return host::TunlexMain(args, system, open_dll, _isatty(_fileno(stdout)) != 0, err_is_terminal,
                          true);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Answers are bytes; no newline translation.
  _setmode(_fileno(stdout), _O_BINARY);
  const bool err_is_terminal = _isatty(_fileno(stderr)) != 0;
  std::vector<std::string> args;
  // Arguments Shift-JIS cannot spell, as spelled with "?" (never in a Windows name), and as
  // given.
  std::map<std::string, std::wstring> unspellable;
  for (int i = 1; i < argc; ++i) {
    // Texts cross to the plug-in as Shift-JIS, whatever the system's code page.
    const auto sjis = text::wide_to_sjis_exact(argv[i]);
    args.push_back(sjis ? *sjis : text::wide_to_sjis_best(argv[i]));
    if (!sjis) unspellable.emplace(args.back(), argv[i]);
  }
  // To a console the characters, in whichever encoding the output's bytes are.
  const auto parsed = host::ParseOptions(args, true);
  const bool sjis_out = parsed.options && parsed.options->encoding == host::Encoding::ShiftJis;
  int code = 0;
  {
    const host::ConsoleRoute console_out(std::cout, GetStdHandle(STD_OUTPUT_HANDLE), sjis_out);
    const host::ConsoleRoute console_err(std::cerr, GetStdHandle(STD_ERROR_HANDLE), sjis_out);
    code = run(args, parsed, unspellable, err_is_terminal);
  }
  // A lost write may be reported only when the file is closed; the run has flushed already.
  if (_close(_fileno(stdout)) != 0 && errno != EBADF && code != host::kExitOutputLost) {
    return host::ReportLostOutput(std::cerr, errno);
  }
  return code;
}
