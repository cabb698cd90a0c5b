#!/usr/bin/env bash
# A manual page sets well at 80 columns under groff, man and, where it is installed, mandoc,
# and a Japanese page (one under ja/) also as man-db sets it under a Japanese locale, with
# groff's Japanese macros (-mja) and by man itself under ja_JP.UTF-8: each prompt stands whole
# on one line as the program shows it, no quoted text is broken, no line is wider than 80
# columns, no space follows 。 or 、, and no line begins with 。 or 、.
# Usage: check_manual_page_layout.sh PAGE
set -uo pipefail
page=$1
status=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
japanese=false
[[ $page == */ja/* ]] && japanese=true
# The checks count columns and match characters, so they need a UTF-8 locale.
export LC_ALL=C.UTF-8
prompts=('“全体の個数 (0 を入れると終了) [ｎ] ? ”' '“取り出す個数 [ｋ] ? ”')

# Drops bold and underline, as overstrikes or as SGR sequences; mandoc shows an unbreakable
# space as a no-break space, which reads as a space.
plain() {
  sed 's/.\x08//g; s/\x1b\[[0-9;]*m//g; s/\xc2\xa0/ /g'
}

# Prints the lines wider than 80 columns, wide characters counting two.
wide_lines() {
  local line
  while IFS= read -r line; do
    [ "$(wc -L <<<"$line")" -gt 80 ] && printf '%s\n' "$line"
  done
  return 0
}

# Makes the ja_JP.UTF-8 locale in the scratch folder where the system has not generated it, or
# says at once how to make it.
japanese_locale() {
  LC_ALL=ja_JP.UTF-8 locale charmap 2>/dev/null | grep -qx UTF-8 && return 0
  export LOCPATH="$scratch/locales"
  mkdir -p "$LOCPATH"
  localedef -i ja_JP -f UTF-8 "$LOCPATH/ja_JP.UTF-8" >/dev/null 2>&1 && return 0
  echo "the ja_JP.UTF-8 locale is not installed, and it cannot be made here: add" \
       "'ja_JP.UTF-8 UTF-8' to /etc/locale.gen and run locale-gen (Debian: the locales package)"
  exit 1
}

render() {
  case $1 in
    groff) groff -k -man -Tutf8 -rLL=80n "$page" ;;
    groff-mja) groff -k -mja -man -Tutf8 -rLL=80n "$page" ;;
    man) MANWIDTH=80 MANPAGER=cat man -l "$page" ;;
    man-ja) LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 MANWIDTH=80 MANPAGER=cat man -l "$page" ;;
    mandoc) mandoc -Tutf8 -Owidth=80 "$page" ;;
  esac
}

fail() {
  printf '%s under %s: %s\n' "$page" "$renderer" "$1"
  [ $# -gt 1 ] && printf '%s\n' "$2"
  status=1
}

renderers=(groff)
$japanese && renderers+=(groff-mja)
command -v man >/dev/null && renderers+=(man)
if $japanese && command -v man >/dev/null; then
  japanese_locale
  renderers+=(man-ja)
fi
command -v mandoc >/dev/null && renderers+=(mandoc)
for renderer in "${renderers[@]}"; do
  if ! text=$(render "$renderer" 2>&1 | plain) || [ -z "$text" ]; then
    fail "does not render" "$text"
    continue
  fi
  for prompt in "${prompts[@]}"; do
    if ! grep -qF -- "$prompt" <<<"$text"; then
      fail "the prompt $prompt does not stand on one line" "$(grep -F -- "${prompt:0:4}" <<<"$text")"
    fi
  done
  broken=$(grep -n -e '“[^”]*$' -e '^[^“]*”' <<<"$text")
  [ -n "$broken" ] && fail "a quoted text is broken" "$broken"
  wide=$(wide_lines <<<"$text")
  [ -n "$wide" ] && fail "a line is wider than 80 columns" "$wide"
  spaced=$(grep -n '[。、] ' <<<"$text")
  [ -n "$spaced" ] && fail "a space follows 。 or 、" "$spaced"
  leading=$(grep -n '^ *[。、]' <<<"$text")
  [ -n "$leading" ] && fail "a line begins with 。 or 、" "$leading"
done
[ "$status" -eq 0 ] && echo "$page sets well at 80 columns under ${renderers[*]}"
exit "$status"
