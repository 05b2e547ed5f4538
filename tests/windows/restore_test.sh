#!/usr/bin/env bash
# The console as the program found it, once it has ended: under wine in a tmux pane, cmd.exe
# runs a probe, the program (*, Enter, 1: no number to leave) and the probe again, all three in
# the one console, and the two reports must agree: input and output modes, the user's own
# screen buffer active and untouched, both code pages.
#   tests/windows/restore_test.sh SQUARING-AID.EXE PROBE.EXE WINEPREFIX
set -euo pipefail
exe=$(realpath "$1")
probe=$(realpath "$2")
prefix=$(realpath -m "$3")
wine_run=$(realpath "$(dirname "$0")/../../windows/wine-run")
work=$(mktemp -d)
socket=squaring-aid-restore-$$
tmux=(tmux -L "$socket" -f /dev/null)
end_all() {
  "${tmux[@]}" kill-server 2>/dev/null || true
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"
  rm -rf "$work"
}
trap end_all EXIT
pane=restore
# shellcheck source=tests/windows/pane.sh
source "$(dirname "$0")/pane.sh"

cp "$exe" "$work/squaring-aid.exe"
cp "$probe" "$work/probe.exe"
cd "$work"
"${tmux[@]}" new-session -d -s restore -x 80 -y 24 -e LANG=C.UTF-8 \
  "'$wine_run' '$prefix' cmd /c 'probe.exe before.txt & squaring-aid.exe & probe.exe after.txt'; echo \$? >status; sleep 600"
wait_for_row 0 "          ２乗する数(39桁まで)を入力して下さい。(終了＝[*] １桁削除＝[-]）"
"${tmux[@]}" send-keys -t restore '*' Enter
wait_for_row 23 "     終了しますか。（Ｙ＝１，はじめに＝９）　　　　"
"${tmux[@]}" send-keys -t restore 1
for _ in $(seq 300); do
  [[ -s status ]] && break
  sleep 0.1
done
[[ -s status ]] || fail "cmd did not end"
[[ -s before.txt && -s after.txt ]] || fail "the probe left no report"
grep -qx 'output-is-active yes' before.txt || fail "the probe cannot tell the active buffer: $(xargs <before.txt)"
diff before.txt after.txt >&2 || fail "the console is not as it was (before, then after)"
echo "the console put back: $(xargs <after.txt)"
