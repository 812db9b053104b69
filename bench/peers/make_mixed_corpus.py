#!/usr/bin/python3
"""Writes the mixed benchmark corpus: N files of every format full reading reads, encoded by
the formats' own tools, tagged by mutagen or kid3-cli, one in four with a cover picture; and a
JSON index beside it.

    make_mixed_corpus.py --files N --out DIR --sources DIR

Each format has a few encodings made once (cached in --sources, with the cover pictures), and
every corpus file is a copy of one with its own tags. Output is deterministic for N: the
encoders' random parts (Ogg serial numbers, sox's synthesis, the pictures' noise) are seeded.
Monkey's Audio and DSF are left out: no Debian tool writes either.
"""

import base64
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

import mutagen
from mutagen.apev2 import APEv2, APEValue, BINARY
from mutagen.asf import ASF, ASFByteArrayAttribute
from mutagen.flac import Picture
from mutagen.id3 import APIC, COMM, ID3, TALB, TCON, TDRC, TIT2, TPE1, TRCK
from mutagen.mp4 import MP4, MP4Cover

from make_corpus import add_to_index, arguments, publish

# Bump when the output changes, so cached corpora are rebuilt.
GENERATOR_VERSION = 2

FFMPEG = ["ffmpeg", "-v", "error", "-nostdin", "-y", "-fflags", "+bitexact"]


def ffmpeg(*options):
    return lambda wav, out: FFMPEG + ["-i", wav] + list(options) + [out]


# format: (extension, how its tags are written, [(rate, channels, bits, name, command(wav, out))])
FORMATS = {
    "mp3": (".mp3", "id3", [
        (44100, 2, 16, "cbr192", lambda w, o: ["lame", "--quiet", "-b", "192", "--cbr", w, o]),
        (44100, 2, 16, "vbr-v2", lambda w, o: ["lame", "--quiet", "-V", "2", w, o]),
        (48000, 1, 16, "vbr-v5-mono", lambda w, o: ["lame", "--quiet", "-m", "m", "-V", "5", w, o]),
    ]),
    "flac": (".flac", "flac", [
        (44100, 2, 16, "16-44k", lambda w, o: ["flac", "-s", "-5", w, "-o", o]),
        (48000, 2, 24, "24-48k", lambda w, o: ["flac", "-s", "-8", w, "-o", o]),
        (44100, 1, 16, "mono", lambda w, o: ["flac", "-s", w, "-o", o]),
    ]),
    "vorbis": (".ogg", "ogg", [
        (44100, 2, 16, "q3", lambda w, o: ["oggenc", "-Q", "-q", "3", "-s", "11", w, "-o", o]),
        (48000, 2, 16, "q6", lambda w, o: ["oggenc", "-Q", "-q", "6", "-s", "12", w, "-o", o]),
        (44100, 1, 16, "q1-mono", lambda w, o: ["oggenc", "-Q", "-q", "1", "-s", "13", w, "-o", o]),
    ]),
    "opus": (".opus", "ogg", [
        (48000, 2, 16, "96k", lambda w, o: ["opusenc", "--quiet", "--serial", "21", "--bitrate",
                                            "96", w, o]),
        (44100, 2, 16, "64k-44k", lambda w, o: ["opusenc", "--quiet", "--serial", "22",
                                                "--bitrate", "64", w, o]),
        (48000, 1, 16, "32k-mono", lambda w, o: ["opusenc", "--quiet", "--serial", "23",
                                                 "--bitrate", "32", w, o]),
    ]),
    "oggflac": (".oga", "ogg", [
        (44100, 2, 16, "16-44k", lambda w, o: ["flac", "-s", "--ogg", "--serial-number=31", w,
                                               "-o", o]),
        (48000, 2, 24, "24-48k", lambda w, o: ["flac", "-s", "--ogg", "--serial-number=32", w,
                                               "-o", o]),
        (44100, 1, 16, "mono", lambda w, o: ["flac", "-s", "--ogg", "--serial-number=33", w,
                                             "-o", o]),
    ]),
    # ffmpeg writes moov after mdat unless told to move it.
    "aac": (".m4a", "mp4", [
        (44100, 2, 16, "128k", ffmpeg("-c:a", "aac", "-b:a", "128k")),
        (48000, 2, 16, "256k-faststart", ffmpeg("-c:a", "aac", "-b:a", "256k", "-movflags",
                                                "+faststart")),
        (44100, 1, 16, "64k-mono", ffmpeg("-c:a", "aac", "-b:a", "64k")),
    ]),
    "alac": (".m4a", "mp4", [
        (44100, 2, 16, "16-44k", ffmpeg("-c:a", "alac")),
        (48000, 2, 24, "24-48k-faststart", ffmpeg("-c:a", "alac", "-movflags", "+faststart")),
        (44100, 1, 16, "mono", ffmpeg("-c:a", "alac")),
    ]),
    "wma": (".wma", "asf", [
        (44100, 2, 16, "wmav2-128k", ffmpeg("-c:a", "wmav2", "-b:a", "128k")),
        (48000, 2, 16, "wmav2-192k", ffmpeg("-c:a", "wmav2", "-b:a", "192k")),
        (44100, 1, 16, "wmav1-64k-mono", ffmpeg("-c:a", "wmav1", "-b:a", "64k")),
    ]),
    "wav": (".wav", "id3-chunk", [
        (44100, 2, 16, "16-44k", lambda w, o: ["sox", "-D", w, o]),
        (48000, 2, 24, "24-48k-extensible", lambda w, o: ["sox", "-D", w, o]),
        (44100, 1, 16, "mono", ffmpeg("-c:a", "pcm_s16le")),
    ]),
    "aiff": (".aiff", "id3-chunk", [
        # Not sox: it stamps the time of writing into a comment chunk.
        (44100, 2, 16, "16-44k", ffmpeg("-c:a", "pcm_s16be")),
        (48000, 2, 24, "24-48k", ffmpeg("-c:a", "pcm_s24be")),
        (44100, 1, 16, "mono", ffmpeg("-c:a", "pcm_s16be")),
    ]),
    "wavpack": (".wv", "apev2", [
        (44100, 2, 16, "lossless", lambda w, o: ["wavpack", "-q", "-y", w, "-o", o]),
        (48000, 2, 24, "high", lambda w, o: ["wavpack", "-q", "-y", "-h", w, "-o", o]),
        (44100, 2, 16, "hybrid", lambda w, o: ["wavpack", "-q", "-y", "-b256", w, "-o", o]),
    ]),
    "musepack": (".mpc", "apev2", [
        (44100, 2, 16, "q5", lambda w, o: ["mpcenc", "--silent", "--overwrite", w, o]),
        (48000, 2, 16, "q7", lambda w, o: ["mpcenc", "--silent", "--overwrite", "--quality",
                                           "7", w, o]),
        (44100, 1, 16, "q5-mono", lambda w, o: ["mpcenc", "--silent", "--overwrite", w, o]),
    ]),
}
# (name, size, ffmpeg -q:v for a JPEG or None for a PNG, noise strength): 100-500 KB each.
PICTURES = [("cover-a.jpg", 640, 2, 20), ("cover-b.jpg", 800, 2, 30), ("cover-c.jpg", 1000, 3, 25),
            ("cover-d.png", 360, None, 8), ("cover-e.png", 480, None, 10)]

JAPANESE = ["山田太郎", "海の表情", "テスト盤", "鈴木花子", "夜明けのうた", "ソナタ第十番",
            "東京ブルース", "さくら（独唱）", "風の谷", "Café テスト"]
ASCII = ["The Example Band", "Quiet Rooms", "Field Recordings", "Kana Sato", "Night Drive",
         "Blue in Green (Live)", "Untitled 12", "A Rather Long Album Title For Testing"]
GENRES = ["Rock", "Jazz", "Classical", "Ambient", "Pop", "Soundtrack"]


def run(argv):
    """Runs a tool, its chatter shown only when it fails."""
    done = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"make_mixed_corpus: {' '.join(argv)} failed: {done.stderr.strip()}")


def encode(job, sources):
    index, fmt, (rate, channels, bits, name, command) = job
    seconds = 2 + index % 4  # 2..5 s
    wav = os.path.join(sources, f"{fmt}-{name}.source.wav")
    base = 110 + 37 * index
    synth = ["synth", str(seconds), ["pluck", "sine", "square"][index % 3], str(base)]
    if channels == 2:
        synth += ["sine", str(base * 3 // 2)]
    run(["sox", "-D", "-R", "-n", "-r", str(rate), "-c", str(channels), "-b", str(bits), wav]
        + synth + ["vol", "0.5"])
    out = os.path.join(sources, f"{fmt}-{name}{FORMATS[fmt][0]}")
    run(command(wav, out))
    os.unlink(wav)


def draw(name, size, quality, noise, sources):
    quality_option = ["-q:v", str(quality)] if quality is not None else []
    run(FFMPEG + ["-f", "lavfi", "-i", f"testsrc2=s={size}x{size}:d=1", "-vf",
                  f"noise=alls={noise}:allf=u:all_seed={size}", "-frames:v", "1"]
        + quality_option + [os.path.join(sources, name)])


def load_sources(sources):
    """{format: [(encoding name, bytes)]} and [(picture name, bytes)]."""
    marker = os.path.join(sources, ".complete")
    if not os.path.exists(marker):
        shutil.rmtree(sources, ignore_errors=True)
        os.makedirs(sources)
        jobs = [(i, fmt, encoding) for i, (fmt, encoding) in enumerate(
            (fmt, e) for fmt, (_, _, encodings) in FORMATS.items() for e in encodings)]
        with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            list(pool.map(lambda job: encode(job, sources), jobs))
            list(pool.map(lambda p: draw(*p, sources), PICTURES))
        with open(marker, "w") as f:
            f.write(f"{len(jobs)}\n")

    def read(name):
        with open(os.path.join(sources, name), "rb") as f:
            return f.read()

    encoded = {fmt: [(e[3], read(f"{fmt}-{e[3]}{ext}")) for e in encodings]
               for fmt, (ext, _, encodings) in FORMATS.items()}
    pictures = [(name, read(name)) for name, _, _, _ in PICTURES]
    for name, data in pictures:
        if not 100_000 <= len(data) <= 500_000:
            sys.exit(f"make_mixed_corpus: {name} is {len(data)} bytes, not 100-500 KB")
    return encoded, pictures


def mime(picture_name):
    return "image/png" if picture_name.endswith(".png") else "image/jpeg"


def flac_picture(name, data):
    picture = Picture()
    picture.type, picture.mime, picture.desc, picture.data = 3, mime(name), "cover", data
    return picture


def tag_id3(tags, fields, picture):
    tags.add(TPE1(encoding=3, text=[fields["artist"]]))
    tags.add(TIT2(encoding=3, text=[fields["title"]]))
    tags.add(TALB(encoding=3, text=[fields["album"]]))
    tags.add(TRCK(encoding=0, text=[fields["track"]]))
    tags.add(TDRC(encoding=0, text=[fields["date"]]))
    tags.add(TCON(encoding=0, text=[fields["genre"]]))
    tags.add(COMM(encoding=3, lang="eng", desc="", text=["bench corpus"]))
    if picture:
        tags.add(APIC(encoding=0, mime=mime(picture[0]), type=3, desc="cover", data=picture[1]))


def tag_with_mutagen(path, kind, fields, picture, version):
    if kind == "id3":
        tags = ID3()
        tag_id3(tags, fields, picture)
        tags.save(path, v1=0, v2_version=version)
        return
    if kind == "id3-chunk":
        audio = mutagen.File(path)
        audio.add_tags()
        tag_id3(audio.tags, fields, picture)
        audio.save(v2_version=version)
        return
    if kind == "apev2":
        tag = APEv2()
        for key in ("Artist", "Title", "Album", "Track", "Genre"):
            tag[key] = fields[key.lower()]
        tag["Year"] = fields["date"]
        if picture:
            tag["Cover Art (Front)"] = APEValue(picture[0].encode() + b"\0" + picture[1], BINARY)
        tag.save(path)
        return
    if kind == "mp4":
        audio = MP4(path)
        number, _, total = fields["track"].partition("/")
        audio.update({"\xa9ART": fields["artist"], "\xa9nam": fields["title"],
                      "\xa9alb": fields["album"], "\xa9day": fields["date"],
                      "\xa9gen": fields["genre"], "trkn": [(int(number), int(total or 0))]})
        if picture:
            image = MP4Cover.FORMAT_PNG if picture[0].endswith(".png") else MP4Cover.FORMAT_JPEG
            audio["covr"] = [MP4Cover(picture[1], imageformat=image)]
        audio.save()
        return
    if kind == "asf":
        audio = ASF(path)
        audio.update({"Author": fields["artist"], "Title": fields["title"],
                      "WM/AlbumTitle": fields["album"], "WM/TrackNumber": fields["track"],
                      "WM/Year": fields["date"][:4], "WM/Genre": fields["genre"]})
        if picture:
            # WM/Picture: type, data size, MIME and description (UTF-16LE, NUL-ended), data.
            text = (mime(picture[0]) + "\0cover\0").encode("utf-16-le")
            value = struct.pack("<BI", 3, len(picture[1])) + text + picture[1]
            audio["WM/Picture"] = [ASFByteArrayAttribute(value)]
        audio.save()
        return
    audio = mutagen.File(path)  # a Vorbis comment, in FLAC or in Ogg
    for key in ("artist", "title", "album", "genre"):
        audio[key] = fields[key]
    audio["tracknumber"], audio["date"] = fields["track"], fields["date"]
    if picture:
        block = flac_picture(*picture)
        if kind == "flac":
            audio.add_picture(block)
        else:
            audio["metadata_block_picture"] = base64.b64encode(block.write()).decode("ascii")
    audio.save()


def tag_with_kid3(path, fields, picture, scratch):
    commands = [f"set {key} '{fields[key]}'" for key in ("artist", "title", "album", "genre")]
    commands += [f"set track '{fields['track']}'", f"set date '{fields['date']}'"]
    if picture:
        image = os.path.join(scratch, picture[0])
        if not os.path.exists(image):
            with open(image, "wb") as f:
                f.write(picture[1])
        commands.append(f"set picture:'{image}' 'cover'")
    run(["kid3-cli"] + [arg for c in commands for arg in ("-c", c)] + [path])


def pick(rng, texts_japanese):
    return rng.choice(JAPANESE if texts_japanese else ASCII)


def plan_file(i, encoded, pictures):
    """What file i holds: its format, encoding, tagger, fields and picture, drawn from a
    generator seeded by i."""
    rng = random.Random(i * 7919 + GENERATOR_VERSION)
    names = list(FORMATS)
    fmt = names[i % len(names)]
    round_number = i // len(names)
    encoding, audio = encoded[fmt][round_number % len(encoded[fmt])]
    japanese = rng.random() < 0.5
    track = str(rng.randrange(1, 20))
    fields = {"artist": pick(rng, japanese), "title": pick(rng, japanese),
              "album": pick(rng, rng.random() < 0.5), "genre": rng.choice(GENRES),
              "track": track + (f"/{int(track) + 7}" if rng.random() < 0.4 else ""),
              "date": f"{rng.randrange(1960, 2024)}" + ("-04-01" if rng.random() < 0.3 else "")}
    picture = pictures[rng.randrange(len(pictures))] if round_number % 4 == 1 else None
    tagger = "kid3-cli" if rng.random() < 0.15 else "mutagen"
    return fmt, encoding, audio, tagger, fields, picture, 3 if rng.random() < 0.5 else 4


def write_file(i, width, work, encoded, pictures):
    fmt, encoding, audio, tagger, fields, picture, version = plan_file(i, encoded, pictures)
    ext, kind, _ = FORMATS[fmt]
    name = f"m{i:0{width}d}-{fmt}{ext}"
    path = os.path.join(work, name)
    with open(path, "wb") as f:
        f.write(audio)
    if tagger == "kid3-cli":
        tag_with_kid3(path, fields, picture, os.path.join(work, ".pictures"))
    else:
        tag_with_mutagen(path, kind, fields, picture, version)
    return name, fmt, f"{fmt} {encoding} {tagger}", picture is not None


def main():
    args = arguments("make_mixed_corpus")

    encoded, pictures = load_sources(args.sources)
    parent = os.path.dirname(os.path.abspath(args.out))
    os.makedirs(parent, exist_ok=True)
    work = tempfile.mkdtemp(prefix=".mixed-", dir=parent)
    os.makedirs(os.path.join(work, ".pictures"))
    width = max(5, len(str(args.files - 1)))
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        made = list(pool.map(lambda i: write_file(i, width, work, encoded, pictures),
                             range(args.files)))
    shutil.rmtree(os.path.join(work, ".pictures"))
    index = {"generator": GENERATOR_VERSION, "files": [], "pictures": [], "formats": {},
             "kinds": {}}
    for name, fmt, kind, picture in made:
        add_to_index(index, name, kind, picture)
        index["formats"][name] = fmt
    publish(work, args.out, index)

if __name__ == "__main__":
    main()
