#pragma once

// The reference host's command line and output, shared by the Windows build (which loads the
// real DLL) and the native build (which links the core directly).

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "host/backend.h"
#include "host/host_system.h"
#include "host/options.h"

namespace host {

// Runs the tool: for each file one read, then the answers. Returns the exit code. Progress is
// shown on `err` when it is a terminal.
int RunTunlex(const Options& options, PluginBackend& plugin, HostSystem& system, std::ostream& out,
              std::ostream& err, bool out_is_terminal, bool err_is_terminal = false);

// "tunlex: ERROR" and where to look, on `err`; returns the exit status of a bad command line.
int ReportBadCommandLine(std::ostream& err, const std::string& error);

// The plug-in, loaded; nullptr, with why in `error`, when it cannot be.
using PluginOpener = std::function<std::unique_ptr<PluginBackend>(std::string& error)>;

// The whole program: parses `args` (Shift-JIS when `args_are_sjis`, else the system's bytes),
// answers --help and bad command lines, opens the plug-in and runs the tool on standard output
// with the files and folders of `system`. Returns the exit code; nothing is thrown.
int TunlexMain(const std::vector<std::string>& args, HostSystem& system,
               const PluginOpener& open_plugin, bool out_is_terminal, bool err_is_terminal,
               bool args_are_sjis);

}  // namespace host
