#pragma once

// "tunlex param" and "tunlex setup": a dialog shown between the plug-in's init and term.

#include <iosfwd>

#include "host/backend.h"
#include "host/options.h"

namespace host {

// Prints the macro text the parameter dialog returned. Returns the exit code.
int RunParamDialog(const Options& options, PluginBackend& plugin, std::ostream& out,
                   std::ostream& err, bool out_is_terminal);

// Shows the setup dialog, which saves to the settings file itself. Returns the exit code.
int RunSetupDialog(const Options& options, PluginBackend& plugin, std::ostream& err);

}  // namespace host
