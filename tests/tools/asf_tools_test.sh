#!/usr/bin/env bash
# WMA files that ffmpeg encodes and ffmpeg, kid3-cli and mutagen tag, read by the native tunlex
# with full reading and compared item by item with mutagen, the VBR verdict with MediaInfo
# (compare_asf_with_mutagen.py).
#   asf_tools_test.sh PATH/TO/tunlex [RUNNER]
# Exits 1 on any difference not listed there, and when a tool is missing, so a machine without
# them cannot pass by skipping.
set -uo pipefail
source "$(dirname "$0")/tools_test_common.sh"

take_arguments "$@"
compare=$(realpath "$(dirname "$0")/compare_asf_with_mutagen.py")
require_tools ffmpeg kid3-cli mediainfo
require_mutagen 'import mutagen.asf'

export LC_ALL=C.UTF-8

enter_scratch_folder

encode() {  # codec, bitrate, rate, channels, output, ffmpeg options...
  local codec=$1 bitrate=$2 rate=$3 channels=$4 output=$5
  shift 5
  run ffmpeg -v error -nostdin -y -f lavfi -i "sine=frequency=440:sample_rate=$rate:duration=2.5" \
    -ac "$channels" -c:a "$codec" -b:a "$bitrate" "$@" "$output"
}
# mutagen's own writer: name=value pairs, a value "dword:N" a DWORD, "wmtrack:N" WM/Track as a
# DWORD, "bool:N" a Bool, "bytes:N" N bytes, "library:TEXT" a text in the Metadata Library
# object, "stream:TEXT" one in the Metadata object.
tag_with_mutagen() {
  run "$python" - "$@" <<'PYTHON'
import sys
from mutagen.asf import (ASF, ASFBoolAttribute, ASFByteArrayAttribute, ASFDWordAttribute,
                         ASFUnicodeAttribute)
audio = ASF(sys.argv[1])
for pair in sys.argv[2:]:
    name, value = pair.split("=", 1)
    kind, _, rest = value.partition(":")
    if kind == "dword":
        audio.tags[name] = [ASFDWordAttribute(int(rest))]
    elif kind == "bool":
        audio.tags[name] = [ASFBoolAttribute(bool(int(rest)))]
    elif kind == "bytes":
        audio.tags[name] = [ASFByteArrayAttribute(b"\xff" * int(rest))]
    elif kind == "library":
        audio.tags[name] = [ASFUnicodeAttribute(rest, language=0)]
    elif kind == "stream":
        audio.tags[name] = [ASFUnicodeAttribute(rest, stream=1)]
    else:
        audio.tags[name] = [ASFUnicodeAttribute(value)]
audio.save()
PYTHON
}

files=()

# ffmpeg writes the descriptions as UTF-16; its "date" is no WM/Year, so the year is named.
encode wmav2 128k 44100 2 ffmpeg-wmav2.wma -metadata "title=夜明けのうた 😀" \
  -metadata "artist=Café テスト" -metadata "album=Album é" -metadata track=5/12 \
  -metadata WM/Year=2019-04-01 -metadata genre=Rock -metadata "album_artist=Not The Artist"
encode wmav1 64k 22050 1 ffmpeg-wmav1-mono.wma -metadata "title=Mono"
encode wmav2 192k 48000 2 ffmpeg-wmav2-48k.wma
files+=(ffmpeg-wmav2.wma ffmpeg-wmav1-mono.wma ffmpeg-wmav2-48k.wma)

# kid3-cli (TagLib) over ffmpeg's tags: its Author in the Content Description, ffmpeg's left in
# the Extended Content Description.
encode wmav2 96k 32000 2 kid3.wma -metadata "artist=Old Artist"
run kid3-cli -c "set title 'テスト é'" -c "set artist 'Kid Artist'" -c "set album '夜明け'" \
  -c "set track 6" -c "set date 2007" -c "set genre Jazz" kid3.wma
files+=(kid3.wma)

# mutagen: a DWORD track and a VBR mark; WM/Track alone; values in the header extension's
# metadata objects after a picture.
encode wmav2 128k 44100 2 mutagen-dword.wma
tag_with_mutagen mutagen-dword.wma "Title=DWORD Track" "WM/TrackNumber=dword:7" \
  "WM/Year=2003" "IsVBR=bool:1"
encode wmav2 64k 22050 2 mutagen-wm-track.wma
tag_with_mutagen mutagen-wm-track.wma "Title=Zero Based" "WM/Track=dword:3"
encode wmav2 128k 44100 2 mutagen-metadata.wma
tag_with_mutagen mutagen-metadata.wma "WM/Picture=bytes:60000" "WM/AlbumTitle=library:ライブラリ" \
  "WM/Genre=stream:Metadata Genre" "Author=テスト"
files+=(mutagen-dword.wma mutagen-wm-track.wma mutagen-metadata.wma)

"$python" "$compare" "${runner[@]}" "$tunlex" "${files[@]}"
