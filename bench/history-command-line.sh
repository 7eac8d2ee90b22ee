#!/usr/bin/env bash
# What --history adds to `kelvor make --all 250 --seed 1` over the 5,000 generated songs
# (songs5k/ of command-line-trees.sh), run alternately with and without it by
# alternate.py. Each run first copies the saved history into place and flushes it to
# the disk, on both sides, so the copy cancels out (unflushed, the history run's own
# fsync would write the copy too, which a history written a week before never asks).
# A history as a weekly make leaves it, and three of 200,000 paths:
#   steady  4,000 of the library's paths (the songs drawn so far in this round)
#   gone    4,000 of the library's paths and 196,000 under a folder that is not there
#   kept    the same 4,000, 195,000 files outside the scan that are there (history-kept/,
#           10 to a folder, made once) and 1,000 gone
#   library the same make over t200k/ (180,000 songs, empty files): 174,000 of its paths
#           in the order a make writes them (all but 300 of each category, so no round
#           ends) and 26,000 gone, as forty weeks of a large library leave it
# Usage: history-command-line.sh KELVOR [ROUNDS]   (builds the trees when missing)
set -euo pipefail
here=$(dirname "$(realpath "$0")")
root=$("$here/command-line-trees.sh" "$1")
rounds=${2:-20}
work="$root/history-runs"
mkdir -p "$work"

python3 - "$root" "$work" <<'PY'
import os, sys
root, work = sys.argv[1], sys.argv[2]
kept = f"{root}/history-kept"
def kept_path(k):
    return f"{kept}/Artist {k // 100:04d}/Album {k // 10 % 10}/Song {k} of a typical length.mp3"
if not os.path.exists(f"{kept}.complete"):
    for k in range(195000):
        if k % 10 == 0:
            os.makedirs(os.path.dirname(kept_path(k)), exist_ok=True)
        open(kept_path(k), "wb").close()
    open(f"{kept}.complete", "wb").close()
drawn = [f"{root}/songs5k/Cat{c:02d}/{s:03d} - Song {s:03d}.mp3"
         for c in range(1, 21) for s in range(1, 251) if s % 5 != 0]
def gone(n):
    return [f"{root}/history-gone/Artist {k // 10:04d}/Song {k}.mp3" for k in range(n)]
for name, paths in (("steady", drawn), ("gone", drawn + gone(196000)),
                    ("kept", drawn + [kept_path(k) for k in range(195000)] + gone(1000))):
    with open(f"{work}/{name}.saved", "w", encoding="utf-8") as f:
        f.write("kelvor drawn history 1\n" + "".join(p + "\n" for p in paths))
PY

# The large library's songs in list order, as `kelvor scan --list` gives them.
"$root/prog-t200k/kelvor" scan --list 2>/dev/null | python3 -c '
import sys
work = sys.argv[1]
cats, paths = [], []
for line in sys.stdin:
    line = line.rstrip("\n")
    if line.startswith("/"):
        cats[-1].append(line)
    else:
        cats.append([])
for c in cats:
    paths += c[:len(c) - 300]
paths += [f"{work}/history-gone/Artist {k // 10:04d}/Song {k}.mp3" for k in range(26000)]
with open(f"{work}/library.saved", "w", encoding="utf-8") as f:
    f.write("kelvor drawn history 1\n" + "".join(p + "\n" for p in paths))
' "$work"

for name in steady gone kept library; do
    h="$work/$name.txt"
    prog="$root/prog-songs5k"
    [ "$name" = library ] && prog="$root/prog-t200k"
    "$here/alternate.py" "$rounds" "make --history ($name) / make" \
        -- /bin/sh -c "cp '$work/$name.saved' '$h' && sync '$h' && '$prog/kelvor' make --all 250 --seed 1 --history '$h'" \
        -- /bin/sh -c "cp '$work/$name.saved' '$h' && sync '$h' && '$prog/kelvor' make --all 250 --seed 1"
    cp "$work/$name.saved" "$h"
    "$prog/kelvor" make --all 250 --seed 1 --history "$h" >/dev/null
    echo "  $name: $(($(wc -l <"$h") - 1)) paths after one make (of $(($(wc -l <"$work/$name.saved") - 1)))"
done
# What replacing the large library's history costs with nothing else: its write, flush
# and rename alone.
"$here/replace-floor.py" "$work/library.saved" "$rounds"
