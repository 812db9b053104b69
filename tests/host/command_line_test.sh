#!/usr/bin/env bash
# The command line's habits, end to end, the same for both builds.
#   command_line_test.sh VERSION SAMPLES_DIR WINDOWS(0|1) TUNLEX...
#   (TUNLEX: the program, e.g. wine-run tunlex.exe)
set -uo pipefail
version=$1 samples=$2 windows=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
out=$work/out err=$work/err
run() {  # args...: the run's exit status in $code, its outputs without Wine's CRs
  "$@" >"$out" 2>"$err"
  code=$?
  sed -i 's/\r$//' "$err"
}
expect() {  # what, the wanted exit status, a file, what it must hold exactly
  local got
  got=$(cat "$3")
  if [ "$code" -ne "$2" ] || [ "$got" != "$4" ]; then
    printf 'FAIL %s: exit %s, got:\n%s\nwanted:\n%s\n' "$1" "$code" "$got" "$4"
    failed=1
  else
    echo "ok   $1"
  fi
}
sample=$samples/id3v2-cbr128-joint-stereo.mp3
head -c 2000 /dev/zero | tr '\0' 'x' >"$work/noaudio.mp3"

run "$@" --version
expect "--version gives the project's version" 0 <(head -n1 "$out") "tunlex $version"

run "$@" --foo "$sample"
expect "an unknown option: one line and a pointer" 2 "$err" \
  "tunlex: unknown option '--foo'
try 'tunlex --help'"
[ -s "$out" ] && { echo "FAIL a bad command line wrote to standard output"; failed=1; }

run "$@" --help
expect "--help: the usage on standard output" 0 <(head -n1 "$out" | cut -c1-13) "usage: tunlex"

run "$@" --format=tsv --header -pC "$sample"
expect "joined values and the TSV header" 0 <(cut -f2 "$out") "answer
JointStereo"

# 表 (0x95 0x5C) in a title, through a pipe: UTF-8 unless asked for the plug-in's bytes.
printf 'TAG\x95\x5C' >"$work/title.mp3"
head -c 123 /dev/zero >>"$work/title.mp3"
run "$@" -p T "$work/title.mp3"
expect "UTF-8 in a pipe" 0 "$out" "表"
run "$@" -p T --encoding=sjis "$work/title.mp3"
expect "--encoding sjis: the plug-in's bytes" 0 <(od -An -tx1 "$out" | tr -d ' ') "955c0a"

run "$@" -p T "$work/none.mp3" "$sample"
expect "a file that cannot be read, with the reason" 1 <(sed 's/: [^:]*$/: REASON/' "$err") \
  "tunlex: cannot read '$work/none.mp3': REASON"
grep -q "': $" "$err" && { echo "FAIL the reason is empty"; failed=1; }
run "$@" --format json -p T "$work/none.mp3"
expect "JSON's record of a file that cannot be read" 1 <(sed 's/"error":"[^"]*"/"error":E/' "$out") \
  "{\"path\":\"$work/none.mp3\",\"error\":E}"

run "$@" -p T --standard-read "$work/noaudio.mp3"
expect "the standard reading says what it did not find" 0 "$err" \
  "tunlex: '$work/noaudio.mp3': no MPEG-1 Layer III frame right after the tag"
run "$@" -p T "$work/noaudio.mp3"
expect "without --ini full reading: no audio at all" 0 "$err" \
  "tunlex: '$work/noaudio.mp3': no audio found"

# An ID3v2.3 tag whose title is UTF-16 ("Ti"), and no audio: only full reading reads it.
printf 'ID3\x03\0\0\0\0\0\x11TIT2\0\0\0\x07\0\0\x01\xff\xfeT\0i\0' >"$work/utf16.mp3"
run "$@" -p T "$work/utf16.mp3"
expect "without --ini full reading reads it" 0 "$out" "Ti"
run "$@" -p T --standard-read "$work/utf16.mp3" "$work/utf16.mp3"
expect "the standard reading: one hint at --full-read" 0 "$err" \
  "tunlex: '$work/utf16.mp3': no MPEG-1 Layer III frame right after the tag
tunlex: '$work/utf16.mp3': no MPEG-1 Layer III frame right after the tag
tunlex: the standard reading left tag texts or audio it does not read; --full-read reads them"
printf '[mac_Tunlex]\r\nFullRead=0\r\n' >"$work/standard.ini"
run "$@" -p T --ini "$work/standard.ini" "$work/utf16.mp3"
expect "with --ini the file decides" 0 "$out" ""
run "$@" -p T --ini "$work/standard.ini" --standard-read --full-read "$work/utf16.mp3"
expect "... and the last option given overrides it" 0 "$out" "Ti"

run "$@" --template '{artist} - {{{title}}}' "$sample"
expect "--template composes the items" 0 "$out" "山田太郎 - {海の表情}"
run "$@" --template '{artist} - {titel}' "$sample"
expect "--template with an unknown name is a bad command line" 2 <(head -n1 "$err") \
  "tunlex: --template: unknown name '{titel}' (artist title album track year genre time bitrate sampling mode channels default)"

mkdir "$work/folder" && cp "$sample" "$work/folder/a.mp3" && : >"$work/folder/cover.jpg"
: >"$work/folder/notes.txt"
run "$@" -p C "$work/folder"
expect "the files of a folder passed over, counted" 0 "$err" "tunlex: 2 other files passed over"
run "$@" -q -p C "$work/folder"
expect "... which -q silences" 0 "$err" ""

printf '%s\r\n\r\n%s\n' "$sample" "$work/folder" >"$work/list.txt"
run "$@" -p C --files-from "$work/list.txt"
expect "--files-from: a file and a folder, CR LF and an empty line" 0 "$out" "JointStereo
JointStereo"
run bash -c 'printf "%s\n" "$1" | "${@:2}" -p C --files-from - "$1"' list "$sample" "$@"
expect "--files-from - reads standard input, after the paths given" 0 "$out" "JointStereo
JointStereo"
run "$@" -p T --ini "$work/none.ini" -p x "$sample"
expect "a missing settings file and a PARAM without a letter" 0 "$err" \
  "tunlex: '$work/none.ini': no such settings file; the stored defaults apply
tunlex: -p 'x': no macro letter (P T A N Y G S B F V C); every answer is empty"
run "$@" -q --ini "$work/none.ini" -p x "$sample" "$work/noaudio.mp3"
expect "-q says none of it" 0 "$err" ""

# Settings the plug-in reads but that cannot be written back as they are (UTF-16 of an odd
# length), and settings too large to read: --full-read lists as the plain reading does.
printf '\xff\xfe[\0m\0a\0c\0_\0T\0u\0n\0l\0e\0x\0]\0\r\0\n\0K\0i\0n\0d\0=\0\x32\0\n' >"$work/odd.ini"
run "$@" --full-read -p C --ini "$work/odd.ini" "$sample"
expect "--full-read with UTF-16 settings of an odd length" 0 "$out" "JointStereo"
printf '\xff\xfe' >"$work/big.ini" && truncate -s 73400321 "$work/big.ini"
run "$@" --full-read -p C --ini "$work/big.ini" "$sample"
expect "--full-read with settings too large: the stored defaults" 0 "$out" "JointStereo"
expect "... and the warning" 0 "$err" \
  "tunlex: '$work/big.ini': the settings cannot be read; the stored defaults apply"

if [ "$windows" = 0 ]; then
  run "$@" --format tsv --header -p C "$sample"
  # What the listing shows as 0'00, 128, 44100, no VBR label, JointStereo: 3343 bytes of
  # audio after the tag at 128 kbps are 0.208 s.
  expect "TSV natively: the audio's numbers after the answer" 0 "$out" \
    "path	answer	audio.seconds	audio.kbps	audio.hz	audio.vbr	audio.channels
$sample	JointStereo	0.208	128	44100	0	2"
fi

if [ "$windows" = 0 ] && [ -z "${TUNLEX_NO_DESCRIPTOR_LIMIT:-}" ]; then
  # Many files at a time with few descriptors to spare: what one at a time prints, every one.
  mkdir "$work/many"
  for i in $(seq 100); do cp "$sample" "$work/many/$i.mp3"; done
  "$@" -j 1 --format tsv "$work/many" >"$work/one"
  for way in "" "--reads ring -j 256" "--reads threads -j 64"; do
    # One descriptor beside the standard streams.
    # shellcheck disable=SC2086  # the way's words are separate options
    run bash -c 'exec 3>&- && ulimit -n 4 && exec "$@"' limit "$@" $way --format tsv "$work/many"
    expect "ulimit -n 4, ${way:-the default}: every file read" 0 "$out" "$(cat "$work/one")"
  done
fi

if [ "$windows" = 1 ]; then
  # The Windows build sees only the plug-in's texts; a path's "\" is not escaped.
  run "$@" --format tsv --header -p C "$work/folder"
  expect "TSV on Windows: the path as it is, no number columns" 0 "$out" "path	answer
$work/folder\\a.mp3	JointStereo"
  mkdir "$work/names" && : >"$work/names/café.mp3"
  run "$@" -p T "$work/names"
  expect "a name in a folder Shift-JIS cannot spell" 1 <(sed 's/^.*: //' "$err") \
    "the name cannot be written in Shift-JIS"
  run "$@" -p C "$work/names/café.mp3" "$sample"
  expect "a PATH Shift-JIS cannot spell, and the run goes on" 1 "$out" "JointStereo"
  expect "... with the reason" 1 "$err" \
    "tunlex: cannot read '$work/names/caf?.mp3': the name cannot be written in Shift-JIS"
  run "$@" -p T --ini "$work/café.ini" "$sample"
  expect "any other text Shift-JIS cannot spell is a bad command line" 2 <(head -n1 "$err") \
    "tunlex: '$work/café.ini' has characters that Shift-JIS cannot hold"
fi
exit $failed
