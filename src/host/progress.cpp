/*
 * Draws the file count on one terminal line, blanking the previous line first; width_ keeps its
 * length so clear() knows how many spaces overwrite it.
 */
#include "host/progress.h"

#include <ostream>
#include <string>

namespace host {

void Progress::update(std::size_t done) {
  if (!shown_) return;
  const auto now = std::chrono::steady_clock::now();
  // The first draw is never skipped; later ones within 100 ms of the last are.
  if (drawn_ever_ && now - last_drawn_ < std::chrono::milliseconds(100)) return;
  clear();
  const std::string line =
      "tunlex: " + std::to_string(done) + "/" + std::to_string(total_) + " files";
  err_ << '\r' << line << std::flush;
  width_ = line.size();
  last_drawn_ = now;
  drawn_ever_ = true;
}

void Progress::clear() {
  if (width_ == 0) return;
  err_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
  width_ = 0;
}

}  // namespace host
