#!/usr/bin/env bash
# The command line beside its yardsticks, each pair run alternately by alternate.py:
#   kelvor scan on an empty autodj.ini       vs  find on an empty folder
#   kelvor scan --list on 20,000 files        vs  find ROOT -iname '*.mp*'
#   kelvor scan --list on 200,000 files       vs  find ROOT -iname '*.mp*'
#   kelvor make of all 5,000 songs            vs  kelvor info over the same files
# Usage: compare-command-line.sh KELVOR [ROUNDS]   (builds the trees when missing)
set -euo pipefail
here=$(dirname "$(realpath "$0")")
root=$("$here/command-line-trees.sh" "$1")
rounds=${2:-40}
find=$(command -v find)
alt="$here/alternate.py"

"$alt" "$rounds" "scan, empty settings / find, empty folder" \
    -- "$root/prog-empty/kelvor" scan -- "$find" "$root/empty"
"$alt" "$rounds" "scan --list, 20,000 files / find -iname" \
    -- "$root/prog-t20k/kelvor" scan --list -- "$find" "$root/t20k" -iname '*.mp*'
"$alt" "$((rounds / 4 + 1))" "scan --list, 200,000 files / find -iname" \
    -- "$root/prog-t200k/kelvor" scan --list -- "$find" "$root/t200k" -iname '*.mp*'
mapfile -t songs < <(find "$root/songs5k" -name '*.mp3' | sort)
"$alt" "$((rounds / 2 + 1))" "make, 5,000 songs / info, the same 5,000" \
    -- "$root/prog-songs5k/kelvor" make --all 250 --seed 1 \
    -- "$root/prog-songs5k/kelvor" info "${songs[@]}"
