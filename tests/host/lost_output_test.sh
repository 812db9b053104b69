#!/usr/bin/env bash
# Output to a full device: every run says so once on standard error and exits 4.
#   lost_output_test.sh SAMPLES_DIR TUNLEX...   (TUNLEX: the program, e.g. wine-run tunlex.exe)
set -uo pipefail
samples=$1
shift
[ -w /dev/full ] || { echo "no /dev/full here"; exit 1; }
err=$(mktemp)
trap 'rm -f "$err"' EXIT
failed=0
check() {  # what, args...
  local what=$1
  shift
  "$@" >/dev/full 2>"$err"
  local code=$?
  local message
  message=$(tr -d '\r' <"$err")
  if [ $code -ne 4 ] || [ "$message" != "tunlex: cannot write output: No space left on device" ]; then
    echo "FAIL $what: exit $code, standard error: $message"
    failed=1
  else
    echo "ok   $what"
  fi
}
one="$samples/id3v2-cbr128-joint-stereo.mp3"
check "the listing of one file" "$@" --encoding sjis "$one"
check "one answer" "$@" -p T --encoding sjis "$one"
check "TSV of a folder" "$@" --format tsv "$samples"
check "JSON on threads" "$@" --format json -j 4 "$samples" "$samples" "$samples"
check "JSON through io_uring" "$@" --format json --reads ring -j 4 "$samples" "$samples" "$samples"
check "the usage" "$@" --help
exit $failed
