#!/usr/bin/env bash
# The .zip made from this build holds combperm.exe, the README and the licence, and nothing
# else; unpacked anywhere, the program runs a session under Wine.
# Usage: zip_test.sh BUILD_DIR WINE_RUN
set -euo pipefail
build=$1 wine_run=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack -G ZIP -B "$scratch/package" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" ||
  { cat "$scratch/cpack.log"; exit 1; }
mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && cmake -E tar xf "$scratch"/package/combperm-*.zip)
listing=$(cd "$scratch/unpacked" && find . -type f | sort | tr '\n' ' ')
[ "$listing" = "./LICENSE ./README.md ./combperm.exe " ] ||
  { echo "the archive holds: $listing"; exit 1; }

printf '5\r\n2\r\n0\r\n0\r\n' >"$scratch/input"
"$wine_run" "$scratch/unpacked/combperm.exe" <"$scratch/input" >"$scratch/output"
grep -qa '5 P 2 = 20' "$scratch/output" || { echo "the unpacked program miscounts"; exit 1; }
echo "the archive unpacks and runs"
