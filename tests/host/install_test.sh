#!/usr/bin/env bash
# A tree without the tests builds tunlex with neither GoogleTest nor Google Benchmark to be
# found, and `cmake --install` puts it in bin/ and its manual page in share/man/man1/, which
# renders without a warning.
#   install_test.sh SOURCE_DIR VERSION
set -uo pipefail
source=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
step() {  # what, command...
  local what=$1
  shift
  if ! "$@" >"$work/log" 2>&1; then
    echo "FAIL $what"
    tail -n 20 "$work/log"
    exit 1
  fi
  echo "ok   $what"
}
# Unoptimised: the build is what is checked, not the program's speed.
step "configure with TUNLEX_TESTS=OFF" cmake -S "$source" -B "$work/build" -G Ninja \
  -DTUNLEX_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
step "build tunlex" cmake --build "$work/build" --target tunlex
step "install" cmake --install "$work/build" --prefix "$work/prefix"
installed=$(cd "$work/prefix" && find . -type f | sort)
got=$("$work/prefix/bin/tunlex" --version 2>&1 | head -n 1)
if [ "$installed" != "$(printf './bin/tunlex\n./share/man/man1/tunlex.1')" ] ||
  [ "$got" != "tunlex $version" ]; then
  printf 'FAIL installed:\n%s\n--version: %s\n' "$installed" "$got"
  exit 1
fi
echo "ok   bin/tunlex, which says: $got, and share/man/man1/tunlex.1"
if command -v groff >/dev/null; then
  warnings=$(groff -man -Tutf8 -ww -z "$work/prefix/share/man/man1/tunlex.1" 2>&1)
  if [ -n "$warnings" ]; then
    printf 'FAIL groff warns of the manual page:\n%s\n' "$warnings"
    exit 1
  fi
  echo "ok   groff renders the manual page without a warning"
else
  echo "groff is not here: the manual page's rendering is not checked"
fi
