#!/usr/bin/env bash
# Builds the generator against ICU and rewrites src/core/PinyinTable.inc.
set -euo pipefail
cd "$(dirname "$0")/../.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++17 -O1 -Wall -Wextra tools/pinyin/gen_pinyin_table.cpp \
  $(pkg-config --cflags --libs icu-uc icu-i18n) -o "$tmp/gen_pinyin_table"
"$tmp/gen_pinyin_table" src/core/PinyinTable.inc
echo "wrote src/core/PinyinTable.inc"
