#!/usr/bin/env bash
# Files that real encoders (lame, twolame, ffmpeg) and taggers (mid3v2, eyeD3, id3v2, kid3-cli)
# make, read by the native tunlex with full reading and by mutagen, compared item by item
# (compare_with_mutagen.py). With a RUNNER (scripts/wine-run), the Windows tunlex.exe reads
# them through the real DLL.
#   full_read_tools_test.sh PATH/TO/tunlex [RUNNER]
# Exits 1 on any difference not listed there, and when a tool is missing (scripts/setup
# installs them), so a machine without them cannot pass by skipping.
set -uo pipefail
source "$(dirname "$0")/tools_test_common.sh"

take_arguments "$@"
compare=$(realpath "$(dirname "$0")/compare_with_mutagen.py")
require_tools sox lame twolame ffmpeg mid3v2 eyeD3 id3v2 kid3-cli
require_mutagen 'import mutagen.mp3'

# The taggers take their arguments as UTF-8.
export LC_ALL=C.UTF-8

enter_scratch_folder


# 1.5 s keeps every playing time clear of a whole second, where the two readers' rounding of
# encoder delay and padding could fall on either side. -D: no dither, the same bytes every run.
run sox -D -n -r 44100 -c 2 -b 16 tone.wav synth 1.5 sine 440 sine 660 vol 0.5
run sox -D -n -r 48000 -c 1 -b 16 tone48-mono.wav synth 1.5 sine 440 vol 0.5
run sox -D -n -r 32000 -c 2 -b 16 tone32.wav synth 1.5 sine 440 sine 660 vol 0.5

files=()

# lame: MPEG-1 CBR and VBR, MPEG-2 and 2.5 at low rates, and its own tags (UTF-16 in ID3v2.3
# when a text is not Latin-1).
run lame --quiet -m j -b 128 --add-id3v2 --tt "Morning Tone" --ta "Lame Artist" \
  --tl "Lame Album" --ty 2010 --tn 3 --tg Jazz tone.wav lame-cbr128.mp3
run lame --quiet -m j -V 2 --add-id3v2 --tt "夜明けのうた" --ta "テスト" --tn 11 --ty 2012 \
  tone.wav lame-vbr-v2.mp3
run lame --quiet -m s -b 320 tone.wav lame-cbr320-stereo.mp3
run lame --quiet -m m -b 64 --resample 22.05 --tt "Mpeg Two" tone.wav lame-mpeg2-22k.mp3
run lame --quiet -m j -V 5 --resample 16 tone.wav lame-mpeg2-16k-vbr.mp3
run lame --quiet -m j -b 32 --resample 11.025 tone.wav lame-mpeg25-11k.mp3
run lame --quiet -m m -b 16 --resample 8 --ta "Eight" tone.wav lame-mpeg25-8k.mp3
run lame --quiet -m d -b 192 tone.wav lame-dual.mp3
files+=(lame-cbr128.mp3 lame-vbr-v2.mp3 lame-cbr320-stereo.mp3 lame-mpeg2-22k.mp3
  lame-mpeg2-16k-vbr.mp3 lame-mpeg25-11k.mp3 lame-mpeg25-8k.mp3 lame-dual.mp3)

# twolame: MPEG-1 Layer II, tagged by id3v2 (ID3v2.3, Latin-1, and an ID3v1 tag).
run twolame --quiet -b 192 tone.wav twolame-192.mp3
run id3v2 -a "Layer Two" -t "Twolame Title" -A "Twolame Album" -y 2001 -T 4 -g 17 \
  twolame-192.mp3
run twolame --quiet -m m -b 96 tone48-mono.wav twolame-mono-48k.mp3
run id3v2 -2 -a "Mono Two" -t "Second" -y 1998 -T 10/12 -g 8 twolame-mono-48k.mp3
files+=(twolame-192.mp3 twolame-mono-48k.mp3)

# ffmpeg: ID3v2.3 (UTF-16 beyond Latin-1) and ID3v2.4 (UTF-8) tags on MP3, and MP2 audio.
ffmeta=(-metadata "title=夜明けのうた" -metadata "artist=Café テスト" -metadata "album=Album é"
  -metadata track=5/12 -metadata date=2019-04-01 -metadata genre=Rock)
run ffmpeg -v error -nostdin -y -i tone.wav -c:a libmp3lame -b:a 128k -id3v2_version 3 \
  "${ffmeta[@]}" ffmpeg-v23.mp3
run ffmpeg -v error -nostdin -y -i tone32.wav -c:a libmp3lame -q:a 4 -id3v2_version 4 \
  -metadata "title=テスト 😀" -metadata "artist=Émile" -metadata track=7 -metadata date=2021 \
  ffmpeg-v24-vbr.mp3
run ffmpeg -v error -nostdin -y -i tone.wav -c:a mp2 -b:a 160k -f mp2 ffmpeg-mp2.mp3
# Without a bitrate to go by, ffmpeg writes its Info frame at 64 kbps before 128 kbps audio.
run ffmpeg -v error -nostdin -y -i tone.wav -c:a libmp3lame -b:a 0 ffmpeg-info-64k.mp3
files+=(ffmpeg-v23.mp3 ffmpeg-v24-vbr.mp3 ffmpeg-mp2.mp3 ffmpeg-info-64k.mp3)

# mid3v2 (mutagen's tagger): ID3v2.4, UTF-8; over an ID3v2.3 tag and an ID3v1 tag of id3v2's,
# which it converts and keeps.
run lame --quiet -m j -b 160 tone.wav mid3v2-v24.mp3
run mid3v2 -a "テスト" -t "夜明けのうた😀" -A "Café" -T 5 -y 2020 -g Blues mid3v2-v24.mp3
run lame --quiet -m m -b 24 --resample 16 tone.wav mid3v2-over-id3v2.mp3
run id3v2 -a "Old Artist" -t "Old Title" -A "Old Album" -y 1990 -T 1 -g 13 mid3v2-over-id3v2.mp3
run mid3v2 -t "夜明け" -T 9 mid3v2-over-id3v2.mp3
# Genres whose names the stored table spells otherwise, and a text in parentheses.
run lame --quiet -m m -b 32 --resample 16 tone.wav id3v2-genre-133.mp3
run id3v2 -a "Genre Number" -g 133 id3v2-genre-133.mp3
run lame --quiet -m m -b 32 --resample 16 tone.wav mid3v2-genre-text.mp3
run mid3v2 -a "Genre Text" -g "(Rap & Hip-Hop)" mid3v2-genre-text.mp3
files+=(mid3v2-v24.mp3 mid3v2-over-id3v2.mp3 id3v2-genre-133.mp3 mid3v2-genre-text.mp3)

# eyeD3: ID3v2.3, the default ID3v2.4 (UTF-8), and UTF-16.
run lame --quiet -m m -V 4 tone48-mono.wav eyed3-v23.mp3
cp eyed3-v23.mp3 eyed3-v24.mp3
cp ffmpeg-mp2.mp3 eyed3-utf16.mp3
run eyeD3 -Q --to-v2.3 -a "Café" -t "夜明けのうた" -A "テスト" -n 2 \
  --recording-date 2003-05-06 -G Jazz eyed3-v23.mp3
run eyeD3 -Q -a "テスト" -t "é and 😀" -n 12 --recording-date 2004-11 \
  -G Pop eyed3-v24.mp3
run eyeD3 -Q --encoding utf16 -a "UTF-16 テスト" -t "夜明けのうた 😀" -n 1 \
  --recording-date 2005 eyed3-utf16.mp3
files+=(eyed3-v23.mp3 eyed3-v24.mp3 eyed3-utf16.mp3)

# kid3-cli: ID3v2.3, UTF-16 for a text Latin-1 lacks.
run lame --quiet -m s -b 96 tone32.wav kid3.mp3
run kid3-cli -c "set title 'テスト é'" -c "set artist 'Kid Artist'" -c "set album '夜明けのうた'" \
  -c "set track 6" -c "set date 2007" kid3.mp3
files+=(kid3.mp3)

"$python" "$compare" "${runner[@]}" "$tunlex" "${files[@]}" || status=1

# Where the VBR header is missing or cannot be true, the peers guess: the frames decide
# (compare_with_frame_walk.py). VBR without a header (lame -t), two VBR files joined (the first
# one's header stays), free format without a header.
run sox -D -n -r 44100 -c 2 -b 16 tone2.wav synth 2 sine 300 vol 0.5
run lame --quiet -t -V 2 tone.wav lame-vbr-no-header.mp3
run lame --quiet -V 2 tone.wav piece1.mp3
run lame --quiet -V 0 tone2.wav piece2.mp3
cat piece1.mp3 piece2.mp3 >lame-vbr-joined.mp3
run lame --quiet -t --freeformat -b 400 tone.wav lame-free-format.mp3
"$python" "$(dirname "$compare")/compare_with_frame_walk.py" "${runner[@]}" "$tunlex" \
  lame-vbr-no-header.mp3 lame-vbr-joined.mp3 lame-free-format.mp3 || status=1
exit "${status:-0}"
