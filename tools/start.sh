#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Arguments go to kelvor.
# With no autodj.ini beside the program yet, it first writes a demo library to try.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset default >/dev/null
# The first start: a demo library, and the settings beside the program that name it.
if [ ! -e build/bin/autodj.ini ] && [ ! -L build/bin/autodj.ini ]; then
  cmake --build --preset default --target kelvor-demo
  build/bin/kelvor-demo
fi
cmake --build --preset default --target kelvor kelvor-window
exec build/bin/kelvor "$@"
