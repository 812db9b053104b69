#!/usr/bin/env bash
# WAV, RF64, AIFF and AIFF-C files that real tools (sox, ffmpeg) make, tagged by ffmpeg (RIFF
# INFO, AIFF NAME/AUTH and ID3) and mutagen (ID3 chunks), and DSF files laid out by
# write_dsf.py and tagged by mutagen, read by the native tunlex with full reading and compared
# item by item with mutagen (compare_riff_with_mutagen.py).
#   riff_tools_test.sh PATH/TO/tunlex [RUNNER]
# Exits 1 on any difference not listed there, and when a tool is missing, so a machine without
# them cannot pass by skipping.
set -uo pipefail
source "$(dirname "$0")/tools_test_common.sh"

take_arguments "$@"
here=$(realpath "$(dirname "$0")")
require_tools sox ffmpeg ffprobe
require_mutagen 'import mutagen.wave, mutagen.aiff, mutagen.dsf'

export LC_ALL=C.UTF-8

enter_scratch_folder


# Adds an ID3v2 tag (a chunk of its own) to a WAV, AIFF or DSF file: title, artist, track.
id3_chunk() {
  run "$python" -c '
import sys, mutagen
from mutagen.id3 import TIT2, TPE1, TRCK, TDRC
audio = mutagen.File(sys.argv[1])
if audio.tags is None:
    audio.add_tags()
audio.tags.add(TIT2(encoding=3, text=sys.argv[2]))
audio.tags.add(TPE1(encoding=1, text=sys.argv[3]))
audio.tags.add(TRCK(encoding=0, text=sys.argv[4]))
audio.tags.add(TDRC(encoding=0, text="2015-02-03"))
audio.save()' "$@"
}

files=()

# 2.5 s keeps every playing time clear of a whole second. -D: no dither, the same bytes each run.
run sox -D -n -r 44100 -c 2 -b 16 sox-16-stereo.wav synth 2.5 sine 440 sine 660 vol 0.5
# More than 16 bits: sox writes WAVE_FORMAT_EXTENSIBLE.
run sox -D -n -r 48000 -c 1 -b 24 sox-24-mono-extensible.wav synth 2.5 sine 440 vol 0.5
run sox -D -n -r 22050 -c 4 -b 16 sox-4ch.wav synth 3.2 sine 440 vol 0.5
files+=(sox-16-stereo.wav sox-24-mono-extensible.wav sox-4ch.wav)

# ffmpeg: RIFF INFO from -metadata (UTF-8: converted), float and 8-bit PCM, RF64.
ffmeta=(-metadata "title=夜明けのうた" -metadata "artist=Café テスト" -metadata "album=Album é"
  -metadata track=5/12 -metadata date=2019-04-01 -metadata genre=Rock)
run ffmpeg -v error -nostdin -y -i sox-16-stereo.wav "${ffmeta[@]}" ffmpeg-info.wav
run ffmpeg -v error -nostdin -y -i sox-16-stereo.wav -c:a pcm_f32le -metadata track=7 \
  ffmpeg-float.wav
run ffmpeg -v error -nostdin -y -i sox-16-stereo.wav -ac 1 -ar 8000 -c:a pcm_u8 ffmpeg-u8.wav
run ffmpeg -v error -nostdin -y -i sox-16-stereo.wav -rf64 always -metadata title=Rf64 \
  ffmpeg-rf64.wav
files+=(ffmpeg-info.wav ffmpeg-float.wav ffmpeg-u8.wav ffmpeg-rf64.wav)

# mutagen's ID3 chunk over ffmpeg's INFO: the ID3v2 items first, INFO for the rest.
cp ffmpeg-info.wav id3-over-info.wav
id3_chunk id3-over-info.wav "ID3 タイトル" "ID3 Artist" 3
cp sox-16-stereo.wav id3-only.wav
id3_chunk id3-only.wav "Only ID3 😀" "テスト" 11/20
files+=(id3-over-info.wav id3-only.wav)

# AIFF: sox's, ffmpeg's NAME/AUTH, ffmpeg's ID3 chunk, AIFF-C of little-endian samples.
run sox -D -n -r 44100 -c 2 -b 16 sox-16-stereo.aiff synth 2.5 sine 440 sine 660 vol 0.5
run ffmpeg -v error -nostdin -y -i sox-16-stereo.wav -metadata "title=Name Chunk" \
  -metadata "author=Auth Chunk" ffmpeg-name-auth.aiff
run ffmpeg -v error -nostdin -y -i sox-24-mono-extensible.wav -write_id3v2 1 "${ffmeta[@]}" \
  ffmpeg-id3.aiff
run ffmpeg -v error -nostdin -y -i sox-16-stereo.wav -c:a pcm_s16le ffmpeg-sowt.aifc
run ffmpeg -v error -nostdin -y -i sox-16-stereo.wav -f aiff -c:a pcm_s16be mutagen.aiff
id3_chunk mutagen.aiff "AIFF ID3" "Mutagen" 4
files+=(sox-16-stereo.aiff ffmpeg-name-auth.aiff ffmpeg-id3.aiff ffmpeg-sowt.aifc mutagen.aiff)

# DSF: DSD64 stereo and DSD128 mono, tagged by mutagen.
run "$python" "$here/write_dsf.py" dsd64.dsf 2822400 2 2.5
id3_chunk dsd64.dsf "DSD タイトル" "DSD Artist" 1
run "$python" "$here/write_dsf.py" dsd128-mono.dsf 5644800 1 1.5
id3_chunk dsd128-mono.dsf "Mono" "One" 2/2
run "$python" "$here/write_dsf.py" dsd64-untagged.dsf 2822400 2 1.2
files+=(dsd64.dsf dsd128-mono.dsf dsd64-untagged.dsf)

"$python" "$here/compare_riff_with_mutagen.py" "${runner[@]}" "$tunlex" "${files[@]}"
