#!/usr/bin/env bash
# Builds the trees that the command line is measured on, under ROOT (default
# $TMPDIR/kelvor-cli-bench), each beside a folder holding a copy of `kelvor` and the
# autodj.ini that names the tree's categories:
#   empty/      an empty folder; prog-empty/ with an empty autodj.ini
#   t20k/       20,000 files: Cat01..20/Artist 01..10/ 100 files, nine in ten *.mp3
#   t200k/      200,000 files: Cat01..20/Artist 01..10/Album 01..10/ 100 files, alike
#   songs5k/    5,000 generated MP3 songs (ID3v2.3 artist and title, three MPEG frames),
#               Cat01..20/ 250 each
# A tree that is complete already is kept. Usage: command-line-trees.sh KELVOR [ROOT]
set -euo pipefail
kelvor=$(realpath "$1")
root=${2:-${TMPDIR:-/tmp}/kelvor-cli-bench}
mkdir -p "$root"

program() {  # program NAME INI-TEXT
    mkdir -p "$root/prog-$1"
    cp "$kelvor" "$root/prog-$1/kelvor"
    printf '%s' "$2" >"$root/prog-$1/autodj.ini"
}

styles() {  # styles TREE: the [style] section naming TREE/Cat01..20
    printf '[style]\n'
    for c in $(seq 1 20); do printf '%d=%s/Cat%02d\n' "$c" "$root/$1" "$c"; done
}

mkdir -p "$root/empty"
program empty ""

# The finder trees, made by python for speed: nine in ten names "*.mp3" (one in seven
# of them "*.MP3"), the tenth a .jpg or .txt.
tree() {  # tree NAME ALBUMS
    [ -e "$root/$1.complete" ] && return
    rm -rf "${root:?}/$1"
    python3 - "$root/$1" "$2" <<'PY'
import os, sys
root, albums = sys.argv[1], int(sys.argv[2])
for c in range(1, 21):
    for a in range(1, 11):
        for b in range(1, albums + 1):
            d = f"{root}/Cat{c:02d}/Artist {a:02d}" + (f"/Album {b:02d}" if albums > 1 else "")
            os.makedirs(d, exist_ok=True)
            for t in range(100):
                if t % 10 == 9:
                    name = f"cover {t:02d}.jpg" if t % 20 == 9 else f"notes {t:02d}.txt"
                else:
                    name = f"{t+1:02d} - Artist {a:02d} - Song {t+1:02d}" + (".MP3" if t % 7 == 0 else ".mp3")
                open(f"{d}/{name}", "wb").close()
PY
    touch "$root/$1.complete"
}
tree t20k 1
tree t200k 10
program t20k "$(styles t20k)"
program t200k "$(styles t200k)"

if [ ! -e "$root/songs5k.complete" ]; then
    rm -rf "${root:?}/songs5k"
    python3 - "$root/songs5k" <<'PY'
import os, struct, sys
root = sys.argv[1]
def frame(fid, text):
    data = b"\0" + text.encode("latin-1")
    return fid.encode() + struct.pack(">I", len(data)) + b"\0\0" + data
def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])
audio = (b"\xFF\xFB\x90\x64" + b"\x2A" * 413) * 3
for c in range(1, 21):
    d = f"{root}/Cat{c:02d}"
    os.makedirs(d, exist_ok=True)
    for s in range(1, 251):
        frames = frame("TPE1", f"Artist {c:02d}-{s % 40:02d}") + frame("TIT2", f"Song {s:03d}")
        tag = b"ID3\x03\x00\x00" + syncsafe(len(frames) + 64) + frames + b"\0" * 64
        with open(f"{d}/{s:03d} - Song {s:03d}.mp3", "wb") as f:
            f.write(tag + audio)
PY
    touch "$root/songs5k.complete"
fi
program songs5k "$(styles songs5k)"
echo "$root"
