# shellcheck shell=bash
# What the Windows tests that drive the program in a tmux pane share. The script that sources
# this sets tmux (the tmux command for its server, as an array) and pane (the pane's target).
# shellcheck disable=SC2154

fail() {
  echo "FAIL: $*" >&2
  echo "--- the pane:" >&2
  "${tmux[@]}" capture-pane -p -t "$pane" >&2 || true
  exit 1
}

row() { "${tmux[@]}" capture-pane -p -t "$pane" -S "$1" -E "$1" | sed 's/ *$//'; }

# Waits up to 60 s for row $1 to read $2.
wait_for_row() {
  for _ in $(seq 600); do
    [[ $(row "$1") == "$2" ]] && return 0
    sleep 0.1
  done
  fail "row $1 is '$(row "$1")', not '$2'"
}
