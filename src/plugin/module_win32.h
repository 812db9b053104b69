#pragma once

#include <string>

namespace plugin {

// The path of the running process's main module: the host's executable, not this library.
std::wstring HostExecutablePath();

// The help file beside the host, looked for at each F1.
void SetHelpFile(std::wstring path);
const std::wstring& HelpFile();
// Opens help at `context`: the help file in its viewer, over the host's window, when it is
// there; else the guide beside this library in the browser (help_target.h); else nothing.
void OpenHelp(int context);

}  // namespace plugin
