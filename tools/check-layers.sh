#!/usr/bin/env bash
# Fails when a file under src/ includes a folder it may not use, or when a Qt header is
# included outside src/app/. The two programs' folders, app (the window) and cli (the
# command line), each use playlistfile -> playlist -> library -> finder, settings, and
# neither uses the other: the command line links no GUI toolkit, and the window needs
# nothing of the command line. playlist and playlistfile also use tags; every folder may
# use text and platform, which use nothing of ours.
set -euo pipefail
cd "$(dirname "$0")/../src"

allowed() {
    case "$1" in
        text | platform) echo "" ;;
        settings | finder | tags) echo "text platform" ;;
        library) echo "finder settings text platform" ;;
        playlist) echo "library finder settings tags text platform" ;;
        playlistfile) echo "playlist library finder settings tags text platform" ;;
        cli) echo "playlistfile playlist library finder settings tags text platform" ;;
        app) echo "playlistfile playlist library finder settings tags text platform" ;;
        *) echo "UNKNOWN" ;;
    esac
}

status=0
for dir in */; do
    dir=${dir%/}
    uses=$(allowed "$dir")
    if [ "$uses" = UNKNOWN ]; then
        echo "check-layers: src/$dir is not a known folder; give it its place in tools/check-layers.sh" >&2
        status=1
        continue
    fi
    while IFS=: read -r file line include; do
        target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$include")
        [ "$target" = "$dir" ] && continue
        if [[ " $uses " != *" $target "* ]]; then
            echo "check-layers: src/$file:$line: $dir may not include $target ($include)" >&2
            status=1
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' "$dir" || true)
    if [ "$dir" != app ]; then
        while IFS= read -r hit; do
            echo "check-layers: src/$hit: a Qt header outside src/app/" >&2
            status=1
        done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$dir" || true)
    fi
done
[ $status -eq 0 ] && echo "check-layers: every include follows the layers"
exit $status
