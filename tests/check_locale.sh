#!/usr/bin/env bash
# The locale that tests need is installed; if not, says at once which it is and how to make it,
# before the tests that need it would fail slowly and without a word of it.
# Usage: check_locale.sh LOCALE (such as ja_JP.UTF-8)
set -uo pipefail
wanted=$1
if ! charmap=$(LC_ALL=$wanted locale charmap 2>&1) || [[ $charmap == *"Cannot set"* ]]; then
  echo "the locale $wanted is not installed: add '$wanted ${wanted#*.}' to /etc/locale.gen and" \
       "run locale-gen as root (Debian: apt-get install locales)"
  exit 1
fi
echo "the locale $wanted is installed"
