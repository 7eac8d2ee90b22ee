#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Arguments go to kelvor.
# When the program finds no autodj.ini where it reads its settings, it first writes a
# demo library to try and the settings naming it there.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target kelvor kelvor-window
# The first start: `kelvor --version` names the settings file the program reads, beside
# it or in ~/.config/kelvor, and says when it is not there yet.
version=$(build/bin/kelvor --version)
if [[ $version == *$'\nSettings: '*' (not there yet)'* ]]; then
  cmake --build --preset default --target kelvor-demo
  build/bin/kelvor-demo
fi
exec build/bin/kelvor "$@"
