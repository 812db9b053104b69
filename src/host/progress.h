#pragma once

#include <chrono>
#include <cstddef>
#include <iosfwd>

namespace host {

// "tunlex: N/M files" on a terminal's stderr, rewritten in place at most ten times a second.
class Progress {
 public:
  // `shown`: `err` is a terminal. Nothing is shown for a single file.
  Progress(std::ostream& err, bool shown, std::size_t total)
      : err_(err), shown_(shown && total > 1), total_(total) {}

  void update(std::size_t done);
  // Takes the line off the terminal, so that other output starts at the line's beginning.
  void clear();

 private:
  std::ostream& err_;
  bool shown_;
  std::size_t total_;
  std::size_t width_ = 0;  // of the line now on the terminal
  bool drawn_ever_ = false;
  std::chrono::steady_clock::time_point last_drawn_;
};

}  // namespace host
