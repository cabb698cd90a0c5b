#!/usr/bin/env bash
# A Debian package of the program has the fields, changelog and lintian override that Debian
# asks for, judged against the program it holds: its Depends names the package of every shared
# library the program needs, its changelog's latest entry is the package's version, and the
# fortify tag is overridden exactly when the program calls no checked libc function.
# Usage: check_debian_package.sh PACKAGE.deb [VERSION]
set -uo pipefail
package=$1 version=${2-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

dpkg-deb -x "$package" "$scratch/root" || { echo "cannot unpack $package"; exit 1; }
field() { dpkg-deb --field "$package" "$1"; }

[ "$(field Package)" = combperm ] || fail "Package is '$(field Package)', not combperm"
package_version=$(field Version)
# A Debian revision may follow the program's version.
if [ -n "$version" ] && [[ $package_version != "$version" && $package_version != "$version"-* ]]; then
  fail "Version is '$package_version', not $version"
fi
for name in Architecture Maintainer Section Priority Description Depends; do
  [ -n "$(field "$name")" ] || fail "the package has no $name"
done

# Every shared library the program needs is in a package that Depends names.
program=$scratch/root/usr/bin/combperm
architecture=$(field Architecture)
# Debian 12 has no C library package for every architecture (none for riscv64): then no package
# holds the program's libraries, and that is not judged.
libraries_judged=no
if dpkg-query -W "libc6:$architecture" >/dev/null 2>&1; then
  libraries_judged=yes
  triplet=$(dpkg-architecture -a "$architecture" -qDEB_HOST_MULTIARCH 2>/dev/null)
  depends=" $(field Depends | sed 's/([^)]*)//g; s/[,|]/ /g') "
  needed=$(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }')
  [ -n "$needed" ] || fail "the program needs no shared library, so none of this is judged"
  for library in $needed; do
    owners=$(dpkg -S "/lib/$triplet/$library" "/usr/lib/$triplet/$library" 2>/dev/null |
      sed 's/:.*//' | sort -u)
    [ -n "$owners" ] || { fail "no installed package holds $library"; continue; }
    named=no
    for owner in $owners; do
      [[ $depends == *" $owner "* ]] && named=yes
    done
    [ "$named" = yes ] || fail "Depends ($(field Depends)) names none of $owners, which hold $library"
  done
fi

# The changelog, compressed, its latest entry for this package at this version.
documents=$scratch/root/usr/share/doc/combperm
changelog=
for name in changelog.Debian.gz changelog.gz; do
  [ -f "$documents/$name" ] && { changelog=$documents/$name; break; }
done
if [ -z "$changelog" ]; then
  fail "the package has no /usr/share/doc/combperm/changelog.gz or changelog.Debian.gz"
elif ! gzip -dc "$changelog" >"$scratch/changelog" 2>/dev/null; then
  fail "the changelog is not gzip-compressed"
else
  [ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Source 2>/dev/null)" = combperm ] ||
    fail "the changelog's latest entry is not for combperm"
  [ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version 2>/dev/null)" = "$package_version" ] ||
    fail "the changelog's latest version is not the package's $package_version"
fi

# The override is named for the package, and each of its lines overrides a tag of it.
override=$scratch/root/usr/share/lintian/overrides/combperm
overrides_fortify=no
if [ -f "$override" ]; then
  while IFS= read -r line; do
    [[ -z $line || $line == \#* ]] && continue
    [[ $line =~ ^combperm:\ [a-z0-9-]+ ]] || fail "the override line '$line' names no tag of combperm"
    [[ $line =~ ^combperm:\ hardening-no-fortify-functions ]] && overrides_fortify=yes
  done <"$override"
fi
# Lintian gives the tag to a program built with fortify that calls no checked function.
calls_checked=no
objdump -T "$program" | grep -q '__[a-z_]*_chk\b' && calls_checked=yes
if [ "$calls_checked" = no ] && [ "$overrides_fortify" = no ]; then
  fail "the program calls no checked libc function, and no lintian override says why"
elif [ "$calls_checked" = yes ] && [ "$overrides_fortify" = yes ]; then
  fail "the program calls checked libc functions, yet the fortify tag is overridden"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failed for $package"
  exit 1
fi
if [ "$libraries_judged" = no ]; then
  echo "skipped: no libc6:$architecture is installed to hold the program's libraries"
  exit 77
fi
echo "the package's fields, changelog and override are right"
