#!/usr/bin/env bash
# The Windows program end to end, under wine in a tmux pane of 80x24: typing 1.41 and Enter
# draws the ten candidates with their exact squares and rings ten bells, "*" and Enter brings
# the quit prompt and "1" ends it with the screen put back and the number left on it, a key
# closing it with status 0; a pasted long line rings one bell; Ctrl-C ends a run
# with STATUS_CONTROL_C_EXIT, typed and sent from outside; --help answers through a pipe in
# UTF-8.
#   tests/windows/smoke_test.sh SQUARING-AID.EXE WINEPREFIX
set -euo pipefail
exe=$(realpath "$1")
prefix=$(realpath -m "$2")
wine_run=$(realpath "$(dirname "$0")/../../windows/wine-run")
work=$(mktemp -d)
# A tmux server of its own for each run, ended at the end.
runs=0
tmux=()
sockets=()
socket_dir=${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)
end_all() {
  for s in "${sockets[@]}"; do
    tmux -L "$s" kill-server 2>/dev/null || true
    rm -f "$socket_dir/$s"
  done
  rm -rf "$work"
}
trap end_all EXIT

pane=smoke
# shellcheck source=tests/windows/pane.sh
source "$(dirname "$0")/pane.sh"

wait_for_status() {
  for _ in $(seq 300); do
    [[ -s $work/status ]] && { cat "$work/status"; return 0; }
    sleep 0.1
  done
  fail "the program did not end"
}

# A run in a new pane; what reaches the terminal is logged, for counting the bells.
start() {
  rm -f "$work/status" "$work/pane.log"
  ((${#tmux[@]} == 0)) || "${tmux[@]}" kill-server 2>/dev/null || true
  runs=$((runs + 1))
  sockets+=("squaring-aid-smoke-$$-$runs")
  tmux=(tmux -L "${sockets[-1]}" -f /dev/null)
  "${tmux[@]}" new-session -d -s smoke -x 80 -y 24 -e LANG=C.UTF-8 \
    "'$wine_run' '$prefix' '$exe'; echo \$? >'$work/status'; sleep 600"
  "${tmux[@]}" pipe-pane -t smoke -o "cat >>'$work/pane.log'"
}

prompt="          ２乗する数(39桁まで)を入力して下さい。(終了＝[*] １桁削除＝[-]）"
progress="          次の桁を加え、結果を出力します。"
quit="     終了しますか。（Ｙ＝１，はじめに＝９）　　　　"

start
wait_for_row 0 "$prompt"
"${tmux[@]}" send-keys -t smoke 1.41 Enter
# The squares worked out here, apart from the program: 1.41d squared is (1410 + d)^2 / 10^6.
wait_for_row 23 "2.013561"
for d in $(seq 0 9); do
  n=$((1410 + d))
  wait_for_row $((4 + 2 * d)) "1.41$d"
  wait_for_row $((5 + 2 * d)) "$(printf '%d.%06d' $((n * n / 1000000)) $((n * n % 1000000)))"
done
[[ $(row 1) == "1.41" ]] || fail "the number row is '$(row 1)'"
[[ $(row 3) == "$progress" ]] || fail "the progress row is '$(row 3)'"
# The squares in the highlight, the candidates not.
"${tmux[@]}" capture-pane -p -e -t smoke -S 5 -E 5 | grep -q $'\e\[38;5;136m1\.988100' ||
  fail "the first square is not highlighted"
"${tmux[@]}" capture-pane -p -e -t smoke -S 4 -E 4 | grep -q $'\e\[38;5;136m' &&
  fail "the first candidate is highlighted"
sleep 1
bells=$(tr -cd '\a' <"$work/pane.log" | wc -c)
[[ $bells == 10 ]] || fail "$bells bells for one table, not 10"
echo "table of 1.41: 20 rows as worked out, $bells bells"

"${tmux[@]}" send-keys -t smoke '*' Enter
wait_for_row 23 "$quit"
"${tmux[@]}" send-keys -t smoke 1
# Alone in its console (as under wine it is), the program leaves the number on a line of its
# own, says so, and waits for a key before its window would close.
closing="何かキーを押すとウィンドウを閉じます。 / Press any key to close this window."
for _ in $(seq 300); do
  "${tmux[@]}" capture-pane -p -t smoke | grep -qF "$closing" && break
  sleep 0.1
done
shown=$("${tmux[@]}" capture-pane -p -t smoke | sed 's/ *$//')
grep -qF "$closing" <<<"$shown" || fail "no word of the window closing"
grep -qx '1\.41' <<<"$shown" || fail "the number 1.41 is not left on a line of its own"
grep -q '1\.988100' <<<"$shown" && fail "the table is left on the screen"
[[ -s $work/status ]] && fail "the program ended before a key was pressed"
"${tmux[@]}" send-keys -t smoke x
status=$(wait_for_status)
[[ $status == 0 ]] || fail "status $status after 1 at the quit prompt"
echo "* then 1: the screen put back, 1.41 left on it, a key closes it with status 0"

# A pasted line of 302 digits: the line takes what fits and refuses the rest, which rings one
# bell, not one a key.
start
wait_for_row 0 "$prompt"
"${tmux[@]}" send-keys -t smoke -l "$(printf '1%.0s' $(seq 302))"
for _ in $(seq 300); do
  [[ $(row 1) =~ ^1{70,}$ ]] && break
  sleep 0.1
done
sleep 1
bells=$(tr -cd '\a' <"$work/pane.log" | wc -c)
[[ $bells == 1 ]] || fail "$bells bells for a pasted line of 302 digits, not 1"
row1=$(row 1)
echo "a pasted line of 302 digits: ${#row1} digits taken, $bells bell"
"${tmux[@]}" send-keys -t smoke C-c
status=$(wait_for_status)
# STATUS_CONTROL_C_EXIT, 0xC000013A, of which a Unix status keeps the low byte.
[[ $status == $((0xC000013A & 0xFF)) ]] || fail "status $status after Ctrl-C"
"${tmux[@]}" capture-pane -p -t smoke | grep -q '２乗する数' && fail "the screen is left after Ctrl-C"
echo "Ctrl-C: status $status (STATUS_CONTROL_C_EXIT), the screen put back"

# Ctrl-C from outside comes through the console's handler, as Ctrl-Break and a closed window
# do: wine turns SIGINT into CTRL_C_EVENT, and its console makes one of a typed Ctrl-C.
start
wait_for_row 0 "$prompt"
program=$(pgrep -P "$("${tmux[@]}" display -p -t smoke '#{pane_pid}')")
kill -INT "$program"
status=$(wait_for_status)
[[ $status == $((0xC000013A & 0xFF)) ]] || fail "status $status after CTRL_C_EVENT"
"${tmux[@]}" capture-pane -p -t smoke | grep -q '２乗する数' && fail "the screen is left after CTRL_C_EVENT"
echo "CTRL_C_EVENT: status $status, the screen put back"

help=$("$wine_run" "$prefix" "$exe" --help | tr -d '\r')
grep -q '^Usage: squaring-aid' <<<"$help" || fail "--help did not answer"
grep -q '^使い方: squaring-aid' <<<"$help" || fail "--help's Japanese is not UTF-8 in a pipe"
echo "--help through a pipe: UTF-8"
