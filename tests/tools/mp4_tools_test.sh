#!/usr/bin/env bash
# MP4 files (AAC and ALAC) that ffmpeg encodes and ffmpeg, mutagen and kid3-cli tag, read by the
# native tunlex with full reading and by mutagen and MediaInfo (compare_mp4_with_mutagen.py).
#   mp4_tools_test.sh PATH/TO/tunlex [RUNNER]
# Exits 1 on any difference the compare script does not list, and when a tool is missing, so a
# machine without them cannot pass by skipping.
set -uo pipefail
source "$(dirname "$0")/tools_test_common.sh"

take_arguments "$@"
compare=$(realpath "$(dirname "$0")/compare_mp4_with_mutagen.py")
require_tools ffmpeg kid3-cli mediainfo
require_mutagen 'import mutagen.mp4'

export LC_ALL=C.UTF-8
enter_scratch_folder

encode() {  # seconds rate channels output ffmpeg-arguments...
  local seconds=$1 rate=$2 channels=$3 output=$4
  shift 4
  run ffmpeg -v error -nostdin -y -f lavfi -i "sine=f=440:d=$seconds:r=$rate" -ac "$channels" \
    "$@" "$output"
}
# mutagen as a tagger: key=value pairs; trkn as "n/total", covr as a byte count of picture.
tag_with_mutagen() {
  run "$python" - "$@" <<'PY'
import sys
from mutagen.mp4 import MP4, MP4Cover
audio = MP4(sys.argv[1])
for pair in sys.argv[2:]:
    key, value = pair.split("=", 1)
    if key == "trkn":
        audio[key] = [tuple(int(n) for n in value.split("/"))]
    elif key == "covr":
        audio[key] = [MP4Cover(b"\xff\xd8" * (int(value) // 2), MP4Cover.FORMAT_JPEG)]
    else:
        audio[key] = [value]
audio.save()
PY
}

ffmeta=(-metadata "title=夜明けのうた" -metadata "artist=Café テスト" -metadata "album=Album é"
  -metadata track=5/12 -metadata date=2019-04-01 -metadata genre=Rock)

# 3.5 s keeps every playing time clear of a whole second, priming samples and all.
# AAC (ffmpeg's own encoder): a stated bitrate (avgBitrate = maxBitrate, CBR), moov after mdat.
encode 3.5 44100 2 aac-cbr-moov-last.m4a -c:a aac -b:a 128k "${ffmeta[@]}"
# AAC at a quality: maxBitrate above avgBitrate (VBR), moov first.
encode 3.5 44100 2 aac-vbr-faststart.m4a -c:a aac -q:a 1 -movflags +faststart \
  -metadata "title=Quality" -metadata track=1 -metadata date=2021
# AAC mono at 22050 Hz, tagged by mutagen with a picture of 300 KB before the artist.
encode 3.5 22050 1 aac-mono-cover.m4a -c:a aac -b:a 48k
tag_with_mutagen aac-mono-cover.m4a "©nam=テスト 😀" "covr=300000" "©ART=After Cover" \
  "trkn=9/10" "©day=1999" "©gen=Jazz"
# A moov after 40 s of audio (about 640 KB of mdat), tagged by kid3-cli.
encode 40.5 48000 2 aac-long-kid3.m4a -c:a aac -b:a 128k
run kid3-cli -c "set title 'Kid Title'" -c "set artist '夜明け'" -c "set album 'Kid Album'" \
  -c "set track 11" -c "set date 2007" -c "set genre Blues" aac-long-kid3.m4a
# ALAC: 16-bit stereo 44100 Hz; 24-bit mono 96000 Hz, a rate the sample entry cannot hold.
encode 3.5 44100 2 alac-44k.m4a -c:a alac "${ffmeta[@]}"
encode 2.5 96000 1 alac-96k-mono.m4a -c:a alac -sample_fmt s32p -metadata "title=Hi Res"
tag_with_mutagen alac-96k-mono.m4a "trkn=2/3" "©alb=夜明けのうた"

"$python" "$compare" "${runner[@]}" "$tunlex" aac-cbr-moov-last.m4a aac-vbr-faststart.m4a \
  aac-mono-cover.m4a aac-long-kid3.m4a alac-44k.m4a alac-96k-mono.m4a
