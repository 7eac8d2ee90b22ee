#!/usr/bin/env bash
# CI's short fuzz run: every libFuzzer target for about a minute, as many at once as
# there are cores.
set -euo pipefail
cd "$(dirname "$0")/.."
exec tools/fuzz.sh "${FUZZ_SECONDS:-60}" "$@"
