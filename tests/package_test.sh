#!/usr/bin/env bash
# The Debian package installs into a scratch root, and the program it installs runs a session as
# PROGRAM, built from the same sources, does, with its manual pages beside it.
# Usage: package_test.sh PACKAGE.deb PROGRAM
set -euo pipefail
package=$1 program=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

dpkg-deb --field "$package" Package Version Depends
dpkg -x "$package" "$scratch/root"

for file in usr/bin/combperm usr/share/man/man1/combperm.1.gz usr/share/man/ja/man1/combperm.1.gz \
  usr/share/doc/combperm/copyright usr/share/doc/combperm/README.md.gz; do
  [ -e "$scratch/root/$file" ] || { echo "the package lacks /$file"; exit 1; }
done
zcat "$scratch/root/usr/share/man/ja/man1/combperm.1.gz" | grep -q '組み合わせ' ||
  { echo "the Japanese manual page is not the Japanese one"; exit 1; }

printf '5\r\n2\r\n$1F\r\n2\r\n0\r\n0\r\n' >"$scratch/input"
"$scratch/root/usr/bin/combperm" <"$scratch/input" >"$scratch/installed" ||
  { echo "the installed program ended with status $?"; exit 1; }
"$program" <"$scratch/input" >"$scratch/built"
cmp "$scratch/built" "$scratch/installed" || { echo "the installed program writes otherwise"; exit 1; }
grep -qa '31 P 2 = 930' "$scratch/installed" || { echo "the installed program miscounts"; exit 1; }
echo "the package installs and runs"
