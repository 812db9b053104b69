# What every tool test needs, sourced by each: its arguments, the tools and mutagen checked (a
# missing one fails the test, so a machine without them cannot pass by skipping), a scratch
# folder, and `run`, which fails the test with the tool's output when making a fixture fails.

# python3-mutagen installs into the system's interpreter, whatever python3 is first on PATH.
python=/usr/bin/python3

# PATH/TO/tunlex [RUNNER]: sets tunlex, and runner to the compare scripts' --runner option
# (none without a RUNNER).
take_arguments() {  # the test's arguments
  [ -f "${1:-}" ] || { echo "FAIL: usage: $(basename "$0") PATH/TO/tunlex [RUNNER]"; exit 1; }
  tunlex=$(realpath "$1")
  runner=()
  if [ -n "${2:-}" ]; then runner=(--runner "$(realpath "$2")"); fi
}

require_tools() {  # tool...
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup native)"; exit 1; }
  done
}

require_mutagen() {  # python import statement
  "$python" -c "$1" 2>/dev/null ||
    { echo "FAIL: $python cannot import mutagen (scripts/setup native)"; exit 1; }
}

# The working folder becomes a scratch folder, removed on exit.
enter_scratch_folder() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cd "$work" || exit 1
}

# Making a fixture must work; if it does not, nothing after it means anything.
run() {
  "$@" >tool.log 2>&1 || { echo "FAIL: $*"; cat tool.log; exit 1; }
}
