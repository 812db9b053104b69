#pragma once

// What the tool says on standard error about a path, in the output's encoding.

#include <string>
#include <string_view>

#include "host/host_system.h"

namespace host {

// "tunlex: cannot read 'PATH': REASON" and its line end; `paths` shows the path, `reason` is
// UTF-8.
std::string CannotReadMessage(const PathDisplay& paths, const std::string& path,
                              std::string_view reason, bool utf8);

// "tunlex: 'PATH': WHAT" and its line end, a warning; `what` is UTF-8.
std::string PathWarning(const PathDisplay& paths, const std::string& path, std::string_view what,
                        bool utf8);

}  // namespace host
