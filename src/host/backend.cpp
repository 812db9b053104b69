/*
 * Splits paths and keeps ExecBackend's state between a read and its answers: read checks the file
 * and stores its folder and name.
 */
#include "host/backend.h"

namespace host {

SplitPath SplitFilePath(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return {".", path};
  // Keep a root's separator: "/a.mp3" lies in "/".
  return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

bool ExecBackend::read(const std::string& path, std::string& reason) {
  // Cleared first, so a failed read leaves no read pending for the next answer.
  read_pending_ = false;
  if (!can_read(path, reason)) return false;
  const SplitPath where = SplitFilePath(path);
  folder_ = where.folder;
  file_name_ = where.file_name;
  read_pending_ = true;
  return true;
}

std::string ExecBackend::answer(const std::string& parameter) {
  const std::int32_t read_flag = read_pending_ ? 1 : 0;
  read_pending_ = false;
  return exec(parameter, folder_, file_name_, read_flag);
}

}  // namespace host
