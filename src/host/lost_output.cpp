#include "host/lost_output.h"

#include <cerrno>
#include <ostream>
#include <string>
#include <system_error>

namespace host {
namespace {

std::string reason(int error_number) {
  return error_number != 0 ? std::generic_category().message(error_number) : "write error";
}

// errno is cleared first: a stream that fails without a system call leaves an old one.
template <typename Operation>
void checked(std::ostream& out, Operation operation) {
  errno = 0;
  operation();
  if (!out) throw LostOutput(errno);
}

}  // namespace

LostOutput::LostOutput(int error_number)
    : std::runtime_error("cannot write output: " + reason(error_number)),
      error_number_(error_number) {}

void WriteOut(std::ostream& out, std::string_view text) {
  checked(out, [&] { out << text; });
}

void FlushOut(std::ostream& out) {
  checked(out, [&] { out.flush(); });
}

int ReportLostOutput(std::ostream& err, int error_number) {
  err << "tunlex: " << LostOutput(error_number).what() << '\n' << std::flush;
  return kExitOutputLost;
}

}  // namespace host
