#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-charts-dev qt6-webengine-dev libqt6sql6-sqlite libqt6sql6-psql libpq-dev libgl1-mesa-dev
  libxlsxwriter-dev libfreexl-dev libzip-dev libicu-dev libsqlite3-dev libargon2-dev
  fonts-noto-cjk qt6-translations-l10n sqlite3 xdg-utils poppler-utils
  postgresql-15 ccache lld libjs-leaflet
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
