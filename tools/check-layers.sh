#!/usr/bin/env bash
# Fails when a file includes a folder it may not use, or a Qt header where Qt has no
# place. An include "folder/..." names a folder of src/ (or, from tests/, the folder's
# own test helpers in tests/folder/, which stand on the same layer).
#
# The table in allowed() below is the one statement of the layers: which folder of src/
# (and of tools/) may include which. README, DESIGN and src/CMakeLists.txt point here
# rather than restate it; a new folder gets its row here or the check fails.
# Beside the table:
# - A Qt header appears only in src/app/ (the core is standard C++ only).
# - tests/<folder> may use what src/<folder> (or tools/<folder>) may use, the folder
#   itself and support (the shared test doubles and builders); tests/support has a row
#   of its own below, low enough that any folder's tests may take it. A Qt header
#   appears only in tests/app/.
# - bench/: a benchmark measures any folder and may use them all, and support; its own
#   headers sit beside it. Only a benchmark of the window (one that includes app/) may
#   include a Qt header.
set -euo pipefail
cd "$(dirname "$0")/.."

allowed() {
    case "$1" in
        # Each folder and the folders it may include; every folder may use text and
        # platform, and text uses nothing of ours.
        text) echo "" ;;
        platform) echo "text" ;;
        settings | finder | tags) echo "text platform" ;;
        library) echo "finder settings text platform" ;;
        playlist) echo "library finder settings tags text platform" ;;
        playlistfile) echo "playlist library finder settings tags text platform" ;;
        history) echo "library finder settings playlist tags text platform" ;;
        # The two programs' folders never use each other: the command line links no GUI
        # toolkit, and the window needs nothing of the command line.
        cli) echo "playlistfile history playlist library finder settings tags text platform" ;;
        app) echo "playlistfile playlist library finder settings tags text platform" ;;
        # tools/: the MP3 builder (the tests' and the demo library's) and the demo maker.
        mp3builder) echo "text platform" ;;
        demo) echo "mp3builder tags settings text platform" ;;
        # tests/install: the installed tree, as a user's shell sees it.
        install) echo "text platform" ;;
        *) echo "UNKNOWN" ;;
    esac
}

status=0
fail() {
    echo "check-layers: $*" >&2
    status=1
}

# The folders that the quoted includes "folder/..." under $1 name, as file:line:folder.
includedFolders() {
    grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' "$1" |
        sed -E 's/^([^:]*):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1:\2:\3/' ||
        true
}

# Fails each include under $1 of a folder that is not in the list $2.
checkIncludes() {
    local where=$1 uses=$2
    while IFS=: read -r file line target; do
        if [[ " $uses " != *" $target "* ]]; then
            fail "$file:$line: ${where%/} may not include $target"
        fi
    done < <(includedFolders "$where")
}

qtIncludes() {
    grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$@" || true
}

for dir in src/*/; do
    name=$(basename "$dir")
    uses=$(allowed "$name")
    if [ "$uses" = UNKNOWN ]; then
        fail "$dir is not a known folder; give it its place in tools/check-layers.sh"
        continue
    fi
    checkIncludes "$dir" "$name $uses"
    if [ "$name" != app ]; then
        while IFS= read -r hit; do fail "$hit: a Qt header outside src/app/"; done < <(qtIncludes "$dir")
    fi
done

for dir in tests/*/; do
    name=$(basename "$dir")
    case "$name" in
        fixtures) continue ;;
        support) uses="mp3builder text platform" ;;
        *)
            uses=$(allowed "$name")
            if [ "$uses" = UNKNOWN ]; then
                fail "$dir mirrors no folder of src/; give it its place in tools/check-layers.sh"
                continue
            fi
            ;;
    esac
    checkIncludes "$dir" "$name $uses support"
    if [ "$name" != app ]; then
        while IFS= read -r hit; do fail "$hit: a Qt header outside tests/app/"; done < <(qtIncludes "$dir")
    fi
done

for dir in tools/*/; do
    name=$(basename "$dir")
    ls "$dir"*.cpp "$dir"*.h >/dev/null 2>&1 || continue
    uses=$(allowed "$name")
    if [ "$uses" = UNKNOWN ]; then
        fail "$dir is not a known folder; give it its place in tools/check-layers.sh"
        continue
    fi
    checkIncludes "$dir" "$name $uses"
    while IFS= read -r hit; do fail "$hit: a Qt header outside src/app/"; done < <(qtIncludes "$dir")
done

checkIncludes bench/ "$(allowed cli) app cli support"
for file in $(qtIncludes bench | cut -d: -f1 | sort -u); do
    if ! grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"app/' "$file"; then
        fail "$file: a Qt header in a benchmark that measures no part of the window"
    fi
done

[ $status -eq 0 ] && echo "check-layers: every include follows the layers"
exit $status
