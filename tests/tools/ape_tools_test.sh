#!/usr/bin/env bash
# WavPack and Musepack files that the real encoders (wavpack, mpcenc) make, tagged by wvtag and
# by mutagen's APEv2 writer, and MP3 files with an APEv2 tag, read by the native tunlex with
# full reading and by mutagen, compared item by item (compare_ape_with_mutagen.py). No encoder
# of Monkey's Audio is packaged, and mpcenc writes SV8 only: those files are built here from
# their headers, which is all either reader looks at. With a RUNNER (scripts/wine-run), the
# Windows tunlex.exe reads them through the real DLL.
#   ape_tools_test.sh PATH/TO/tunlex [RUNNER]
# Exits 1 on any difference not listed there, and when a tool is missing, so a machine
# without them cannot pass by skipping.
set -uo pipefail
source "$(dirname "$0")/tools_test_common.sh"

take_arguments "$@"
compare=$(realpath "$(dirname "$0")/compare_ape_with_mutagen.py")
require_tools sox ffmpeg wavpack wvtag mpcenc
require_mutagen 'import mutagen.apev2'
export LC_ALL=C.UTF-8

enter_scratch_folder


# An APEv2 tag written by mutagen: FILE KEY=VALUE...
ape_tag() {
  run "$python" - "$@" <<'PY'
import sys
import mutagen.apev2
tag = mutagen.apev2.APEv2()
for pair in sys.argv[2:]:
    key, value = pair.split("=", 1)
    tag[key] = value
tag.save(sys.argv[1])
PY
}

# 2.5 s keeps every playing time clear of a whole second. -D: the same bytes every run.
run sox -D -n -r 44100 -c 2 -b 16 tone.wav synth 2.5 sine 440 sine 660 vol 0.5
run sox -D -n -r 48000 -c 1 -b 16 tone48-mono.wav synth 2.5 sine 440 vol 0.5
run sox -D -n -r 96000 -c 6 -b 24 tone96-6ch.wav synth 2.5 sine 440 vol 0.5
run sox -D -n -r 32000 -c 2 -b 16 tone32.wav synth 7.5 sine 440 sine 660 vol 0.5

files=()

# wavpack: lossless, mono, hybrid lossy, six channels at 96 kHz; tagged by wvtag and mutagen.
run wavpack -q -y tone.wav -o wavpack-stereo.wv
run wvtag -q -w "Title=夜明けのうた" -w "Artist=Café テスト" -w "Album=WavPack Album" \
  -w "Track=3/12" -w "Year=2019-04-01" -w "Genre=Jazz" wavpack-stereo.wv
run wavpack -q -y tone48-mono.wav -o wavpack-mono48.wv
ape_tag wavpack-mono48.wv "TITLE=Mono" "artist=Lower Case Key" "Track=7"
run wavpack -q -y -b256 tone.wav -o wavpack-hybrid.wv
ape_tag wavpack-hybrid.wv "Title=Hybrid 😀" "Year=2001"
run wavpack -q -y tone96-6ch.wav -o wavpack-6ch.wv
ape_tag wavpack-6ch.wv "Album=Six"
files+=(wavpack-stereo.wv wavpack-mono48.wv wavpack-hybrid.wv wavpack-6ch.wv)

# mpcenc: SV8 at 44.1, 48 and 32 kHz; tagged by mutagen.
run mpcenc --silent --overwrite tone.wav musepack-sv8.mpc
ape_tag musepack-sv8.mpc "Title=夜明けのうた" "Artist=Musepack" "Album=SV8" "Track=1" \
  "Year=2010" "Genre=Rock"
run mpcenc --silent --overwrite --quality 7 tone48-mono.wav musepack-sv8-mono48.mpc
ape_tag musepack-sv8-mono48.mpc "Artist=Mono"
run mpcenc --silent --overwrite tone32.wav musepack-sv8-32k.mpc
files+=(musepack-sv8.mpc musepack-sv8-mono48.mpc musepack-sv8-32k.mpc)

# Built from their headers: Monkey's Audio of the newer and the older layout, Musepack SV7.
run "$python" - <<'PY'
import struct
audio = bytes(range(256)) * 800
def save(name, header):
    with open(name, "wb") as f:
        f.write(header + audio)
descriptor = b"MAC " + struct.pack("<HHIIIIIIII", 3990, 0, 52, 24, 0, 0, len(audio), 0, 0, 0)
descriptor += b"\0" * (52 - len(descriptor))
save("monkeys-3990.ape", descriptor + struct.pack("<HHIIIHHI", 2000, 0, 73728 * 4, 123456, 3,
                                                    16, 2, 44100))
save("monkeys-3970.ape", b"MAC " + struct.pack("<HHHHIIIII", 3970, 2000, 0, 1, 48000, 0, 0, 5,
                                               2345))
save("musepack-sv7.mpc", b"MP+\x17" + struct.pack("<II", 2000, 1 << 16) + b"\0" * 20)
PY
ape_tag monkeys-3990.ape "Title=Monkey" "Artist=テスト" "Track=2/9" "Genre=Blues"
ape_tag monkeys-3970.ape "Album=Older" "Year=1999"
ape_tag musepack-sv7.mpc "Title=Seven"
files+=(monkeys-3990.ape monkeys-3970.ape musepack-sv7.mpc)

# MP3 with an APEv2 tag between ID3v2 and ID3v1, as gain tools leave it: each tag holds an
# item the ones before it lack.
run ffmpeg -v error -nostdin -y -i tone.wav -c:a libmp3lame -b:a 128k -id3v2_version 4 \
  -metadata "title=ID3v2 Title" mp3-with-ape.mp3
run "$python" - <<'PY'
from mutagen.id3 import TALB, TPE1, MakeID3v1
with open("mp3-with-ape.mp3", "ab") as f:
    f.write(MakeID3v1({"TPE1": TPE1(text="ID3v1 Artist"), "TALB": TALB(text="ID3v1 Album")}))
PY
ape_tag mp3-with-ape.mp3 "Title=APE Title" "Artist=APE Artist" "Genre=Ambient"
files+=(mp3-with-ape.mp3)

"$python" "$compare" "${runner[@]}" "$tunlex" "${files[@]}"
