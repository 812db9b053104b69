#pragma once

// Standard output that takes no more (a full disk, /dev/full): the run stops, since all that
// follows would be lost too, and says so once.

#include <iosfwd>
#include <stdexcept>
#include <string_view>

namespace host {

// The exit status of a run whose output could not be written.
constexpr int kExitOutputLost = 4;

class LostOutput : public std::runtime_error {
 public:
  // `error_number`: the errno of the failed write, 0 when none was set.
  explicit LostOutput(int error_number);
  int error_number() const { return error_number_; }

 private:
  int error_number_;
};

// Writes `text` to `out`; throws LostOutput when the stream fails.
void WriteOut(std::ostream& out, std::string_view text);
// Flushes `out`; throws LostOutput when the stream fails.
void FlushOut(std::ostream& out);

// "tunlex: cannot write output: REASON" on `err`; returns kExitOutputLost.
int ReportLostOutput(std::ostream& err, int error_number);

}  // namespace host
