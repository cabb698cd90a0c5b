#!/usr/bin/env bash
# The README's examples hold for a program built here: its terminal session is what the program
# shows for those replies, and its commands from a failure's offset to its line of code, run on
# this program as the README says, name the line of a check site in the sources.
# Usage: check_readme.sh README.md PROGRAM SOURCES [ADDR2LINE]
set -uo pipefail
readme=$1 program=$2 sources=$3 addr2line=${4:-addr2line}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export LC_ALL=C.UTF-8
status=0

# The session: the block that begins with "$ combperm". A prompt line holds the reply typed
# after "? ", which a terminal echoes with its line end; from a file nothing is echoed.
awk '/^```/ { if (inside) exit; next } /^\$ combperm$/ { inside = 1; next } inside' "$readme" \
  >"$scratch/session"
[ -s "$scratch/session" ] || { echo "the README shows no session"; exit 1; }
: >"$scratch/replies"
: >"$scratch/expected"
while IFS= read -r line; do
  if [[ $line == *' ? '* ]]; then
    printf '%s\r\n' "${line##*' ? '}" >>"$scratch/replies"
    printf '%s' "${line%' ? '*} ? " >>"$scratch/expected"
  else
    printf '%s\r\n' "$line" >>"$scratch/expected"
  fi
done <"$scratch/session"
"$program" <"$scratch/replies" | iconv -f CP932 -t UTF-8 >"$scratch/shown"
if ! cmp -s "$scratch/expected" "$scratch/shown"; then
  echo "the README's session is not what the program shows; expected, then shown:"
  od -A x -t x1z "$scratch/expected"
  od -A x -t x1z "$scratch/shown"
  status=1
fi

# The location commands: the block that runs addr2line on the installed program, given this one.
awk '/^```/ { if (block ~ /addr2line -e \/usr\/bin\/combperm/) { printf "%s", block; exit }
              block = ""; next }
     { block = block $0 "\n" }' "$readme" >"$scratch/location.sh"
[ -s "$scratch/location.sh" ] || { echo "the README shows no addr2line command"; exit 1; }
# It is run, so it may hold nothing but the offset's assignment and addr2line.
others=$(grep -vE '^(location=|addr2line |  )' "$scratch/location.sh")
[ -z "$others" ] || { printf 'the README'"'"'s addr2line block runs more:\n%s\n' "$others"; exit 1; }
sed -i "s|/usr/bin/combperm|$program|g; s/| combperm |/| $(sed 's/[\/&|]/\\&/g' <<<"$program") |/
        s|^addr2line |$addr2line |" "$scratch/location.sh"
place=$(bash "$scratch/location.sh" 2>&1)
if [[ $place =~ ^\./(calculator/[a-z_]+\.(cpp|h)):([0-9]+)$ ]]; then
  file=${BASH_REMATCH[1]} number=${BASH_REMATCH[3]}
  if ! sed -n "${number}p" "$sources/$file" | grep -q '_CHECK_SITE'; then
    echo "the README's commands name $file:$number, which holds no check site:"
    sed -n "${number}p" "$sources/$file"
    status=1
  fi
else
  echo "the README's commands name no line of calculator/ but:"
  printf '%s\n' "$place"
  cat "$scratch/location.sh"
  status=1
fi
[ "$status" -eq 0 ] && echo "the README's session and its commands to a line of code hold"
exit "$status"
