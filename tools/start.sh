#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Arguments go to kelvor.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target kelvor kelvor-window
exec build/bin/kelvor "$@"
