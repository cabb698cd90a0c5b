#!/usr/bin/env bash
# The Windows program at a console under Wine: a terminal in tmux, typed at with send-keys and
# read from its screen, since Wine's console wraps every write in escape sequences.
# Usage: console_test.sh WINE_RUN PROGRAM LANGUAGE
set -uo pipefail
wine_run=$1 program=$2 language=$3
failures=0
sessions=0
# The tmux servers have their sockets in a folder of this run's, removed however the run ends,
# since tmux leaves a server's socket behind when the server ends.
sockets=$(mktemp -d)
socket=
scratch=$(mktemp -d)

tmux_() { tmux -S "$sockets/$socket" -f /dev/null "$@"; }
trap '[ -n "$socket" ] && tmux_ kill-server 2>/dev/null; rm -rf "$sockets" "$scratch"' EXIT

# Waits up to 30 s by the clock for the screen to hold the text, which ends in no blank: the
# screen as captured has none at the end of a line. Fails showing the screen. Seven waits that
# all fail take well under the test's time-out, so the run always ends itself and cleans up.
expect_screen() {
  local text=$1 what=$2
  local deadline=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$deadline" ]; do
    tmux_ capture-pane -p 2>/dev/null | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  echo "FAILED: $what: the screen never showed: $text"
  echo "--- screen ---"
  tmux_ capture-pane -p
  echo "--------------"
  failures=$((failures + 1))
  return 1
}

# wine-run reads the screen with the pane's own tmux to see whether Wine started the program,
# and says on it when it started it once more; that note is passed on here.
pass_on_notes() { tmux_ capture-pane -p -J 2>/dev/null | grep -F 'wine-run: ' || true; }

# Starts the program, or the one given, at a fresh console, a tmux server of its own, since a
# server that is being killed may still take a new session with it; "stty susp undef" lets
# Ctrl+Z through.
start() {
  local started=${1-$program}
  if [ -n "$socket" ]; then
    pass_on_notes
    tmux_ kill-server 2>/dev/null
  fi
  sessions=$((sessions + 1))
  socket=console-$sessions
  tmux_ -u new-session -d -x 120 -y 40 \
    "export LANG=$language LC_ALL=$language WINE_RUN_SCREEN='tmux capture-pane -p'; stty susp undef; '$wine_run' '$started'; echo \"status \$?\"; sleep 600"
}

start
expect_screen '順列 nＰk と組み合わせ nＣk' 'the title' &&
  expect_screen '全体の個数 (0 を入れると終了) [ｎ] ?' 'the n prompt'
tmux_ send-keys 5 Enter
expect_screen '取り出す個数 [ｋ] ?' 'Enter brings the k prompt'
tmux_ send-keys 2 Enter
expect_screen '5 C 2 = 10' 'nCk' && expect_screen '5 P 2 = 20' 'nPk'
# Ctrl+Z and Enter end the input: n and k are 0, and the pass is the last.
tmux_ send-keys C-z Enter
expect_screen '0 P 0 = 1' 'Ctrl+Z ends the input' && expect_screen 'status 0' 'status 0'

# Ctrl+J types a lone LF, which ends no line: the discard after the 5 drops the LF, the 3 and
# the CR LF of Enter, and k is the 7 of the next line.
start
expect_screen '[ｎ] ?' 'the n prompt'
tmux_ send-keys 5 C-j 3 Enter
expect_screen '[ｋ] ?' 'Enter after Ctrl+J brings the k prompt'
tmux_ send-keys 7 Enter
expect_screen '5 C 7 = 0' 'a lone LF ends no line' && expect_screen '5 P 7 = 0' 'nPk of 5 and 7'
tmux_ send-keys 0 Enter 0 Enter
expect_screen 'status 0' 'status 0 after Ctrl+J'

start
expect_screen '[ｎ] ?' 'the n prompt'
tmux_ send-keys 30 Enter
expect_screen '[ｋ] ?' 'the k prompt'
tmux_ send-keys 15 Enter
expect_screen 'EIntOverflowがモジュール combperm.exe の ' 'the report names the program' &&
  expect_screen '整数のオーバーフロー.' 'the report says what went wrong' &&
  expect_screen 'status 1' 'status 1'

# With a name of 73 bytes the report's first 128-byte block ends on the lead byte of 入, which
# must wait for its second byte to be shown.
long_name=$scratch/$(printf 'c%.0s' $(seq 69)).exe
cp "$program" "$long_name"
start "$long_name"
expect_screen '[ｎ] ?' 'the n prompt'
tmux_ send-keys abc Enter
expect_screen '入力値が数値ではありません.' 'a character cut by a block end shows whole' &&
  expect_screen 'status 1' 'status 1'

pass_on_notes
if [ "$failures" -ne 0 ]; then
  echo "$failures failed ($language)"
  exit 1
fi
echo "the console under $language shows everything"
