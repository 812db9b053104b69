#!/usr/bin/env bash
# FLAC and Ogg (Vorbis, Opus, FLAC) files that flac, oggenc, opusenc and ffmpeg encode and
# metaflac, vorbiscomment, ffmpeg and mid3v2 tag, read by the native tunlex with full reading and
# compared item by item with mutagen (compare_xiph_with_mutagen.py).
#   xiph_tools_test.sh PATH/TO/tunlex [RUNNER]
# Exits 1 on any difference not listed there, and when a tool is missing, so a machine without
# them cannot pass by skipping.
set -uo pipefail
source "$(dirname "$0")/tools_test_common.sh"

take_arguments "$@"
compare=$(realpath "$(dirname "$0")/compare_xiph_with_mutagen.py")
require_tools sox flac metaflac oggenc vorbiscomment opusenc ffmpeg ffprobe mid3v2
require_mutagen 'import mutagen.oggopus'

# The taggers take their arguments as UTF-8.
export LC_ALL=C.UTF-8

enter_scratch_folder


# -D: no dither, the same bytes every run.
run sox -D -n -r 44100 -c 2 -b 16 tone.wav synth 2.5 sine 440 sine 660 vol 0.5
run sox -D -n -r 48000 -c 1 -b 24 tone48-mono.wav synth 3.2 sine 440 vol 0.5
run sox -D -n -r 22050 -c 2 -b 16 tone22.wav synth 4.7 sine 300 sine 500 vol 0.5
run ffmpeg -v error -nostdin -y -f lavfi -i color=c=red:s=300x300 -frames:v 1 cover.png

files=()

# flac: its own tags, a picture block before the comment, lower-case keys from metaflac, a
# second value of a key.
run flac -s -f --picture=cover.png -T "TITLE=夜明けのうた" -T "ARTIST=Café テスト" \
  -T "ALBUM=Lossless" -T "DATE=2019-04-01" -T "TRACKNUMBER=3/12" -T "GENRE=Jazz" \
  -T "GENRE=Rock" tone.wav -o flac-tags.flac
run flac -s -f --no-padding tone48-mono.wav -o flac-mono-24bit.flac
run metaflac --set-tag="title=Lower Keys" --set-tag="tracknumber=7" --set-tag="date=1999" \
  --set-tag="Artist=Mixed Case 😀" flac-mono-24bit.flac
run flac -s -f -8 tone22.wav -o flac-untagged.flac
files+=(flac-tags.flac flac-mono-24bit.flac flac-untagged.flac)

# ffmpeg's FLAC muxer and its comment.
run ffmpeg -v error -nostdin -y -i tone.wav -c:a flac -metadata "title=FFmpeg Flac" \
  -metadata "artist=アーティスト" -metadata track=11 -metadata date=2021-12 ffmpeg.flac
files+=(ffmpeg.flac)

# mid3v2 writes an ID3v2 tag before the stream of a FLAC file, as some taggers do.
run cp flac-mono-24bit.flac flac-after-id3v2.flac
run mid3v2 -t "ID3 Title" -A "ID3 Album" flac-after-id3v2.flac
files+=(flac-after-id3v2.flac)

# oggenc: quality and managed bitrates, a resampled mono file, tags added by vorbiscomment.
run oggenc -Q -q 5 -t "Vorbis Title" -a "テスト" -l "Album é" -d 2010-01-02 -N 4 -G Folk \
  tone.wav -o vorbis-q5.ogg
run oggenc -Q -b 96 --managed -t "Managed" tone22.wav -o vorbis-managed.ogg
run oggenc -Q -q 2 --downmix --resample 32000 tone.wav -o vorbis-mono-32k.ogg
run vorbiscomment -a -t "TITLE=Added Later" -t "tracknumber=2/9" -t "GENRE=Blues" \
  vorbis-mono-32k.ogg
files+=(vorbis-q5.ogg vorbis-managed.ogg vorbis-mono-32k.ogg)

# A comment packet over many pages: a picture as METADATA_BLOCK_PICTURE before the title.
head -c 200000 /dev/urandom | base64 -w0 >picture.b64
run oggenc -Q -q 3 tone.wav -o vorbis-picture.ogg
printf 'METADATA_BLOCK_PICTURE=%s\nTITLE=After The Picture\nARTIST=Big\n' \
  "$(cat picture.b64)" >comments.txt
run vorbiscomment -w -c comments.txt vorbis-picture.ogg
files+=(vorbis-picture.ogg)

# opusenc: a 44.1 kHz input (played at 48 kHz), mono, a picture, and ffmpeg's libopus.
run opusenc --quiet --bitrate 96 --title "Opus Title" --artist "夜明け" --album "Opus Album" \
  --date 2022-03-04 --tracknumber 5 --genre Ambient tone.wav opus-44k.opus
run opusenc --quiet --bitrate 32 --picture cover.png --title "Mono Picture" tone48-mono.wav \
  opus-mono.opus
run ffmpeg -v error -nostdin -y -i tone22.wav -c:a libopus -b:a 48k -metadata "title=FF Opus" \
  -metadata track=1/2 ffmpeg.opus
files+=(opus-44k.opus opus-mono.opus ffmpeg.opus)

# FLAC in Ogg.
run flac -s -f --ogg -T "TITLE=Ogg Flac" -T "ARTIST=Xiph" -T "TRACKNUMBER=8" tone.wav \
  -o flac-in-ogg.oga
files+=(flac-in-ogg.oga)

"$python" "$compare" "${runner[@]}" "$tunlex" "${files[@]}"
