#include "plugin/module_win32.h"

// clang-format off
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlwapi.h>
// clang-format on

#include "boundary/guarded.h"
#include "plugin/help_target.h"
#include "plugin/module_state.h"
#include "text/wide.h"

namespace plugin {
namespace {

// Null names the process's main module.
std::wstring module_path(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::wstring& help_file_storage() {
  static std::wstring path;
  return path;
}

}  // namespace

std::wstring HostExecutablePath() { return module_path(nullptr); }

void SetHelpFile(std::wstring path) { help_file_storage() = std::move(path); }
const std::wstring& HelpFile() { return help_file_storage(); }

namespace {

std::wstring this_module_path() {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(&this_module_path), &module)) {
    return {};
  }
  return module_path(module);
}

bool is_file(const std::string& utf8_path) {
  const DWORD attributes = GetFileAttributesW(text::utf8_to_wide(utf8_path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// ASSOCF_IS_PROTOCOL, which the headers show from Windows 8 on only (we build for 7): with it
// a protocol's command follows the user's choice of browser.
constexpr ASSOCF kAssocIsProtocol = 0x00001000;

// The command an association runs for "open"; empty when it has none (a handler reached
// through COM only, or no handler).
std::wstring association_command(const Association& association) {
  const std::wstring name = text::utf8_to_wide(association.Name);
  const ASSOCF flags = association.IsProtocol ? kAssocIsProtocol : ASSOCF{0};
  DWORD size = 0;
  if (AssocQueryStringW(flags, ASSOCSTR_COMMAND, name.c_str(), L"open", nullptr, &size) !=
          S_FALSE ||
      size == 0) {
    return {};
  }
  std::wstring command(size, L'\0');
  if (FAILED(AssocQueryStringW(flags, ASSOCSTR_COMMAND, name.c_str(), L"open", command.data(),
                               &size))) {
    return {};
  }
  command.resize(wcsnlen(command.c_str(), command.size()));
  return command;
}

// Started, not waited for: the host's thread goes back to its dialog at once.
bool start_process(std::wstring command_line) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

// A file path given to the shell loses its "#fragment", so the browser's own command is run
// with the URL; the shell opening the page at its top is the fallback.
void open_in_browser(const HelpTarget& target) {
  for (const Association& association : BrowserAssociations()) {
    const std::wstring command = association_command(association);
    if (command.empty()) continue;
    const std::string line = ExpandAssociationCommand(text::wide_to_utf8(command), target.Url);
    if (start_process(text::utf8_to_wide(line))) return;
  }
  // The shell may reach a handler through COM; it asks for an apartment on this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const std::wstring page = text::utf8_to_wide(target.File);
  SHELLEXECUTEINFOW execute{};
  execute.cbSize = sizeof execute;
  execute.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  execute.hwnd = static_cast<HWND>(TheModuleState().HostWindow);
  execute.lpVerb = L"open";
  execute.lpFile = page.c_str();
  execute.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&execute);
  if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace

void OpenHelp(int context) {
  boundary::guarded([&] {
    const HelpTarget target = ChooseHelp(text::wide_to_utf8(HelpFile()),
                                         text::wide_to_utf8(this_module_path()), context, is_file);
    switch (target.Viewer) {
      case HelpViewer::WinHelp:
        WinHelpW(static_cast<HWND>(TheModuleState().HostWindow), HelpFile().c_str(), HELP_CONTEXT,
                 static_cast<ULONG_PTR>(context));
        break;
      case HelpViewer::Browser:
        open_in_browser(target);
        break;
      case HelpViewer::None:
        break;
    }
  });
}

}  // namespace plugin
