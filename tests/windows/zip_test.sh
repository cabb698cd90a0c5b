#!/usr/bin/env bash
# The .zip made from this build holds one folder with combperm.exe, the README for Windows
# users and the licence, and nothing else; the two texts have CR LF line ends, the README is
# code page 932 with no byte order mark, at most 80 columns a line, and names the processor
# that the program is built for, and the program unpacked runs a session under Wine.
# Usage: zip_test.sh BUILD_DIR WINE_RUN VERSION PROCESSOR
set -euo pipefail
build=$1 wine_run=$2 version=$3 processor=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

cpack -G ZIP -B "$scratch/package" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" ||
  { cat "$scratch/cpack.log"; exit 1; }
archive=$scratch/package/combperm-$version-windows-$processor.zip
[ -f "$archive" ] || { echo "no $archive:"; ls "$scratch/package"; exit 1; }

folder=combperm-$version-windows-$processor
listing=$(cd "$scratch" && cmake -E tar tf "$archive" | sort)
expected=$(printf '%s\n' "$folder/LICENSE.txt" "$folder/README.txt" "$folder/combperm.exe")
[ "$listing" = "$expected" ] || fail "the archive holds:" $'\n'"$listing"$'\n'"not:"$'\n'"$expected"

mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && cmake -E tar xf "$archive")
unpacked=$scratch/unpacked/$folder

# Every line ends in CR LF, the last one too: no LF without a CR before it, no CR without an LF
# after it.
for text in README.txt LICENSE.txt; do
  file=$unpacked/$text
  [ -s "$file" ] || { fail "$text is missing or empty"; continue; }
  lines=$(tr -cd '\n' <"$file" | wc -c)
  crlf=$(grep -c $'\r$' "$file" || true)
  crs=$(tr -cd '\r' <"$file" | wc -c)
  end=$(tail -c 2 "$file" | od -An -tx1 | tr -d ' ')
  [ "$lines" -eq "$crlf" ] && [ "$crs" -eq "$crlf" ] && [ "$end" = 0d0a ] ||
    fail "$text: $lines LFs, $crlf lines ending in CR LF, $crs CRs, the last two bytes $end"
done

readme=$unpacked/README.txt
[ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" != efbbbf ] || fail "README.txt has a UTF-8 BOM"
iconv -f CP932 -t UTF-8 "$readme" >"$scratch/readme-utf-8" 2>/dev/null ||
  fail "README.txt is not code page 932"
grep -q "combperm $version" "$scratch/readme-utf-8" || fail "README.txt does not name the version"
grep -q '終了コード' "$scratch/readme-utf-8" || fail "README.txt lacks its Japanese part"
# Columns as a console counts them: a Japanese character takes two.
wide=$(tr -d '\r' <"$scratch/readme-utf-8" | while IFS= read -r line; do
  [ "$(LC_ALL=C.UTF-8 wc -L <<<"$line")" -le 80 ] || printf '%s\n' "$line"
done)
[ -z "$wide" ] || fail "README.txt has lines wider than 80 columns:"$'\n'"$wide"

# The PE machine of the program, and the processor that the README's first line names for it.
case $processor in
  x86_64) machine=8664 named='(x86-64)' ;;
  i686) machine=014c named='(x86, 32-bit)' ;;
  *) echo "no Windows processor $processor"; exit 1 ;;
esac
exe=$unpacked/combperm.exe
header=$(od -An -j 60 -N 4 -t u4 "$exe" | tr -d ' ')
found=$(od -An -j $((header + 4)) -N 2 -t x2 "$exe" | tr -d ' ')
[ "$found" = "$machine" ] || fail "combperm.exe is of PE machine $found, not $machine ($processor)"
first_line=$(head -n 1 "$scratch/readme-utf-8" | tr -d '\r')
[ "$first_line" = "combperm $version for Windows $named" ] ||
  fail "README.txt begins '$first_line', not 'combperm $version for Windows $named'"

printf '5\r\n2\r\n0\r\n0\r\n' >"$scratch/input"
"$wine_run" "$unpacked/combperm.exe" <"$scratch/input" >"$scratch/output"
grep -qa '5 P 2 = 20' "$scratch/output" || fail "the unpacked program miscounts"

[ "$failures" -eq 0 ] || exit 1
echo "the archive holds one folder of three files, and unpacks and runs"
