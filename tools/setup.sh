#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Quiet when everything is already there; uses sudo when not run as root.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev qt6-svg-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libtag1-dev
  desktop-file-utils appstream libxml2-utils shared-mime-info
  dpkg-dev file lintian
  fonts-liberation2 fonts-ipafont-gothic
  findutils
  acl
  groff-base
  locales
  mpv
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# The tests show sizes in a locale whose decimal separator is a comma.
need_locale=true
locale -a 2>/dev/null | grep -qix 'fr_FR.utf8' && need_locale=false

[ ${#missing[@]} -eq 0 ] && [ "$need_locale" = false ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  [ "$need_locale" = true ] && missing+=("the fr_FR.UTF-8 locale")
  echo "setup: missing, and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq >/dev/null
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ "$need_locale" = true ]; then
  echo "setup: generating the fr_FR.UTF-8 locale" >&2
  "${as_root[@]}" localedef -i fr_FR -c -f UTF-8 fr_FR.UTF-8
fi
