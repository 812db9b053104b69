#pragma once

#include <string>

namespace plugin {

// The path of the running process's main module: the host's executable, not this library.
std::wstring HostExecutablePath();

// Where help for the dialogs is looked up.
void SetHelpFile(std::wstring path);
const std::wstring& HelpFile();
// Opens the help file at `context`, over the host's window.
void OpenHelp(int context);

}  // namespace plugin
