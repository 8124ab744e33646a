#!/usr/bin/env bash
# Builds the program, then the Debian package in the build folder, and lists
# what the package installs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd "${BUILD_DIR:-build}"
rm -f hengzhan-addesk_*.deb
cpack -G DEB
dpkg -c hengzhan-addesk_*.deb
