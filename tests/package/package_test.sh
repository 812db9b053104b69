#!/usr/bin/env bash
# The release package of a built Windows tree, unpacked and used as a user would: its entries
# and their modes, its Japanese readme and other texts, its programs (the tree's, stripped) and
# their version resources, its sample settings, and the packaged tunlex.exe reading the samples
# with them under Wine through the DLL one folder up, or one beside it.
#   package_test.sh WIN32_TREE
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
[ -f "${1:-}/CMakeCache.txt" ] || { echo "FAIL: usage: package_test.sh WIN32_TREE"; exit 1; }
tree=$(realpath "$1")
version=$(sed -n 's/^project(mac_Tunlex VERSION \([0-9.]*\) .*/\1/p' "$here/CMakeLists.txt")
top=mac_Tunlex-$version

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
check() {  # what, command...: passes when the command succeeds
  local what=$1
  shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failed=1; fi
}

"$here/scripts/package" --tree "$tree" --out "$work/a" >/dev/null || { echo "FAIL package"; exit 1; }
zip=$work/a/$top.zip
# Built again from a fresh staging folder: nothing of the moment may reach the bytes.
"$here/scripts/package" --tree "$tree" --out "$work/b" >/dev/null || { echo "FAIL package"; exit 1; }
check "the same tree gives the same zip bytes" cmp "$zip" "$work/b/$top.zip"

# Every entry with the Unix mode unzip gives it: folders and the program 0755, files 0644.
# Names are stored in code page 932.
listing() {
  python3 -c '
import sys, zipfile
for info in zipfile.ZipFile(sys.argv[1], metadata_encoding="cp932").infolist():
    print(f"{info.external_attr >> 16:o} {info.filename}")' "$1"
}
expected_listing() {
  printf '40755 %s\n' "$top/" "$top/mac_Tunlex_help/" "$top/tools/"
  printf '100644 %s\n' "$top/はじめにお読みください.txt" "$top/CHANGELOG.txt" "$top/LICENSE.txt" \
    "$top/NOTICES.txt" "$top/mac_Tunlex.dll" "$top/tools/mac_Tunlex.ini"
  printf '100755 %s\n' "$top/tools/tunlex.exe"
  (cd "$here/docs/guide" && find . -mindepth 1 \( -type d -printf "40755 $top/mac_Tunlex_help/%P/\n" \
    -o -printf "100644 $top/mac_Tunlex_help/%P\n" \))
}
check "every expected entry with its mode, and nothing else" \
  diff <(expected_listing | LC_ALL=C sort) <(listing "$zip" | LC_ALL=C sort)
# Explorer before Windows 10 reads names in the system's code page whatever the UTF-8 flag
# says; unzip and 7-Zip take the UTF-8 name from the Unicode Path field when its CRC-32 is the
# stored name's.
shift_jis_with_unicode_path() {
  python3 -c '
import struct, sys, zipfile, zlib
info = zipfile.ZipFile(sys.argv[1], metadata_encoding="cp932").getinfo(sys.argv[2])
stored = sys.argv[2].encode("cp932")
field = struct.pack("<BI", 1, zlib.crc32(stored)) + sys.argv[2].encode("utf-8")
unicode_path = struct.pack("<HH", 0x7075, len(field)) + field
sys.exit(0 if not info.flag_bits & 0x800 and info.extra == unicode_path else 1)' "$1" "$2"
}
check "the readme's name is Shift-JIS with its UTF-8 spelling in a Unicode Path field" \
  shift_jis_with_unicode_path "$zip" "$top/はじめにお読みください.txt"
# unzip's own reading of the names and modes, beside Python's.
unzip_modes() { LC_ALL=C.UTF-8 unzip -Z "$1" | awk '/^[-d]/ {print $1, $NF}' | LC_ALL=C sort; }
python_modes() {
  listing "$1" | python3 -c '
import stat, sys
for line in sys.stdin:
    mode, name = line.split(" ", 1)
    print(stat.filemode(int(mode, 8)), name, end="")' | LC_ALL=C sort
}
check "unzip reads the same names and modes" diff <(python_modes "$zip") <(unzip_modes "$zip")

# Unpacked by unzip, which spells the readme's name from its Unicode Path field.
LC_ALL=C.UTF-8 unzip -q "$zip" -d "$work/unpacked" || { echo "FAIL unpacking"; exit 1; }
pkg=$work/unpacked/$top
check "the user guide is docs/guide as it is" diff -r "$here/docs/guide" "$pkg/mac_Tunlex_help"
# A picture or page the guide names outside its folder would be missing from the package.
local_links_resolve() {
  python3 - "$1" <<'PY'
import html.parser, os, sys, urllib.parse
root = sys.argv[1]
missing = []
class Links(html.parser.HTMLParser):
    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name in ("src", "href") and value:
                url = urllib.parse.urlsplit(value)
                if not url.scheme and url.path:
                    path = os.path.join(root, urllib.parse.unquote(url.path))
                    if not os.path.isfile(path):
                        missing.append(value)
Links().feed(open(os.path.join(root, "index.html"), encoding="utf-8").read())
for value in missing:
    print(f"index.html names {value}, which the package does not hold")
sys.exit(1 if missing else 0)
PY
}
check "the guide's pictures and links are in the package" local_links_resolve "$pkg/mac_Tunlex_help"

# Stripped as the package strips them, with no time in the header.
strip() { SOURCE_DATE_EPOCH=0 i686-w64-mingw32-strip "$@"; }
strip --strip-all -o "$work/dll" "$tree/mac_Tunlex.dll"
strip --strip-all -o "$work/exe" "$tree/tunlex.exe"
check "the DLL is the tree's, stripped" cmp "$pkg/mac_Tunlex.dll" "$work/dll"
check "tunlex.exe is the tree's, stripped" cmp "$pkg/tools/tunlex.exe" "$work/exe"
no_debug_sections() { ! i686-w64-mingw32-objdump -h "$1" | grep -q '\.debug_'; }
check "no debug sections in the DLL" no_debug_sections "$pkg/mac_Tunlex.dll"
check "the DLL's imports and exports" "$here/scripts/check-dll" "$pkg/mac_Tunlex.dll"

# The version resources, read back from the files: the project's version, the licence's
# copyright holder, each file's own name, type and description.
holder=$(sed -n 's/^Copyright (c) 2026 //p' "$here/LICENSE")
expected_version_resource() {  # file type (1 program, 2 DLL), file name, description
  local block="string 041103A4"
  printf '%s\n' "file_type=$1" "file_version=$version" "product_version=$version" \
    "$block CompanyName=$holder" "$block FileDescription=$3" "$block FileVersion=$version" \
    "$block InternalName=${2%.*}" "$block LegalCopyright=Copyright (C) 2026 $holder" \
    "$block OriginalFilename=$2" "$block ProductName=mac_Tunlex" \
    "$block ProductVersion=${version%.*.*}" "translation=0411 932"
}
version_resource_is() {  # file, then as expected_version_resource
  diff <(expected_version_resource "${@:2}") <(python3 "$here/tests/package/version_resource.py" "$1")
}
check "the DLL's version resource" version_resource_is "$pkg/mac_Tunlex.dll" 2 mac_Tunlex.dll \
  "MP3ファイル情報取得マクロ (ShiftJIS版)"
check "tunlex.exe's version resource" version_resource_is "$pkg/tools/tunlex.exe" 1 tunlex.exe \
  "MP3ファイル情報取得マクロの確認用コマンドラインツール"

# The readme names every file and folder of the package as Windows spells it.
mapfile -t names < <(cd "$pkg" && find . -mindepth 1 ! -path './mac_Tunlex_help/*' \
  \( -type d -printf '%P/\n' -o -printf '%P\n' \) | tr / '\\')
check "はじめにお読みください.txt: Shift-JIS, CR LF, its sections, the version, every file" \
  python3 "$here/tests/package/check_readme.py" "$pkg/はじめにお読みください.txt" "$version" \
  "$here/CHANGELOG.md" "${names[@]}"
crlf_copy_of() { cmp "$1" <(sed 's/\r*$/\r/' "$2"); }
check "LICENSE.txt is LICENSE with CR LF" crlf_copy_of "$pkg/LICENSE.txt" "$here/LICENSE"
check "CHANGELOG.txt is CHANGELOG.md with CR LF" crlf_copy_of "$pkg/CHANGELOG.txt" "$here/CHANGELOG.md"

ini=$pkg/tools/mac_Tunlex.ini
check "mac_Tunlex.ini is the pinned sample" cmp "$ini" "$here/tests/package/mac_Tunlex.ini"
shift_jis() { iconv -f CP932 -t UTF-8 "$1" >/dev/null && LC_ALL=C grep -qP '[\x80-\xff]' "$1"; }
check "mac_Tunlex.ini is Shift-JIS, not ASCII only" shift_jis "$ini"
crlf_only() { [ "$(grep -c $'\r$' "$1")" -eq "$(wc -l <"$1")" ] && ! grep -q $'\r.' "$1"; }
check "mac_Tunlex.ini ends every line in CR LF" crlf_only "$ini"

notices() {
  grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$1" && grep -q '^License: ZPL-2.1' "$1" &&
    grep -q '^License: expat' "$1"
}
check "NOTICES.txt holds the GCC, MinGW-w64 and winpthreads terms" notices "$pkg/NOTICES.txt"

# The packaged host loads the DLL one folder up. The sample settings turn full reading on: the
# ID3v2.4 sample's year (TDRC), and the Xing sample's time and bitrate from its frames, as its
# header promises more than the file holds (the standard reading: no year, 4'06 and 128).
# samples/README.md describes each file.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
samples=()
for name in id3v1-xing-vbr-stereo id3v2-cbr128-joint-stereo id3v24-info-cbr192-joint-stereo-32k \
  notag-cbr64-mono-48k-crc; do
  samples+=("$(windows_path "$here/samples/$name.mp3")")
done
answers=$("$here/scripts/wine-run" "$(windows_path "$pkg/tools/tunlex.exe")" \
  --ini "$(windows_path "$ini")" --format tsv --encoding utf8 "${samples[@]}" |
  tr -d '\r' | sed 's/^[^\t]*\\//')
# The file, then artist, title, album, track, year, genre, time, bitrate, sampling rate,
# CBR/VBR, channels and the default composition (none by default).
expected=$(tr '|' '\t' <<'EOF'
id3v1-xing-vbr-stereo.mp3|Kana Sato|夜明けのうた|Field Recordings|07|1999|Jazz|0'00|192|44100|(VBR)|Stereo|
id3v2-cbr128-joint-stereo.mp3|山田太郎|海の表情|テスト盤|05|2003|Rock|0'00|128|44100||JointStereo|
id3v24-info-cbr192-joint-stereo-32k.mp3|鈴木花子|ソナタ|春の祭典|3/12|2010|Soundtrack|0'00|192|32000||JointStereo|
notag-cbr64-mono-48k-crc.mp3|||||||0'01|64|48000||SingleChannel|
EOF
)
check "the packaged tunlex.exe and DLL answer for the samples with full reading" \
  diff <(echo "$expected") <(echo "$answers")

# The DLL's version resource is the package's version; the second line names the DLL loaded.
version_of() { "$here/scripts/wine-run" "$(windows_path "$1")" --version | tr -d '\r'; }
shown=$(version_of "$pkg/tools/tunlex.exe")
check "the packaged DLL's version is $version" test "$(head -n 1 <<<"$shown")" = "tunlex $version"
check "tools\\tunlex.exe loads the DLL one folder up" \
  test "$(tail -n 1 <<<"$shown")" = "read from $(windows_path "$pkg/mac_Tunlex.dll")"
# A DLL beside tunlex.exe wins over the one above.
cp "$pkg/mac_Tunlex.dll" "$pkg/tools/mac_Tunlex.dll"
shown=$(version_of "$pkg/tools/tunlex.exe")
check "a DLL beside tunlex.exe wins" \
  test "$(tail -n 1 <<<"$shown")" = "read from $(windows_path "$pkg/tools/mac_Tunlex.dll")"
# Neither: the error names both folders.
alone=$work/alone
mkdir -p "$alone/tools"
cp "$pkg/tools/tunlex.exe" "$alone/tools/"
said_by_alone() {  # the exit status, ":", and what tunlex.exe --version says, stdout and stderr
  "$here/scripts/wine-run" "$(windows_path "$alone/tools/tunlex.exe")" --version >"$work/said" 2>&1
  printf '%s:%s' $? "$(tr -d '\r' <"$work/said")"
}
looked="looked beside tunlex.exe in '$(windows_path "$alone/tools")\\' and in the folder above,"
looked+=" '$(windows_path "$alone")\\'"
check "without a DLL: exit status 3 and both folders named" \
  test "$(said_by_alone)" = "3:tunlex: cannot find mac_Tunlex.dll: $looked"
# One beside that cannot be loaded is said, not passed over for the good one above.
cp "$pkg/mac_Tunlex.dll" "$alone/"
echo "not a DLL" >"$alone/tools/mac_Tunlex.dll"
# The reason with its insert filled: "Bad EXE format for mac_Tunlex.dll" under Wine.
begins_with_and_more() { [[ $1 == "$2"?* && $1 != *%1* ]]; }
check "a DLL beside that cannot be loaded: exit status 3, its path and a reason" \
  begins_with_and_more "$(said_by_alone)" \
  "3:tunlex: cannot load $(windows_path "$alone/tools/mac_Tunlex.dll"): "
exit $failed
