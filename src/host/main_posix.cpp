// The reference host, native: the same command line as on Windows, with the portable core
// linked in place of the DLL.

#include <unistd.h>

#include <cerrno>
#include <iostream>

#include "host/cli.h"
#include "host/host_system_posix.h"
#include "host/lost_output.h"
#include "host/native_backend_posix.h"

int main(int argc, char** argv) {
  host::PosixSystem system;
  const int code = host::TunlexMain(
      std::vector<std::string>(argv + 1, argv + argc), system,
      [](std::string&) { return host::MakeNativeBackend(); }, isatty(1) != 0, isatty(2) != 0,
      false);
  // Some file systems (NFS) report a lost write only when the file is closed. The run has
  // flushed standard output already; a descriptor that was never open lost nothing.
  if (close(STDOUT_FILENO) != 0 && errno != EBADF && code != host::kExitOutputLost) {
    return host::ReportLostOutput(std::cerr, errno);
  }
  return code;
}
