#!/usr/bin/env bash
# Builds the .deb, checks what it carries, unpacks it into a scratch root and runs the
# program from there in tmux as a user would; then the same for `cmake --install --prefix`.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$1

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in cpack cmake dpkg-deb tmux man; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

work=$(mktemp -d)
trap 'tmux -S "$work/sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

# Runs the program in a fresh tmux pane: one pass of "2", then "*" and "1" to end it.
run_in_tmux() {
  local program=$1 status="$work/status"
  rm -f "$status"
  tmux -S "$work/sock" -f /dev/null new-session -d -x 80 -y 24 \
    "env LC_ALL=C.UTF-8 '$program'; echo \$? > '$status'; sleep 30"
  wait_for_screen '２乗する数'
  tmux -S "$work/sock" send-keys 2 Enter
  wait_for_screen '8.41'
  tmux -S "$work/sock" send-keys '*' Enter
  wait_for_screen '終了しますか'
  tmux -S "$work/sock" send-keys 1
  for _ in $(seq 100); do [[ -s $status ]] && break; sleep 0.05; done
  [[ $(cat "$status" 2>/dev/null) == 0 ]] || fail "$program did not end with status 0"
  tmux -S "$work/sock" kill-server
}

wait_for_screen() {
  for _ in $(seq 100); do
    tmux -S "$work/sock" capture-pane -p | grep -q -- "$1" && return 0
    sleep 0.05
  done
  tmux -S "$work/sock" capture-pane -p >&2
  fail "timed out waiting for '$1'"
}

check_man_pages() {
  local root=$1
  for page in "$root/man/man1/squaring-aid.1.gz" "$root/man/ja/man1/squaring-aid.1.gz"; do
    [[ -f $page ]] || fail "no man page $page"
    gzip -t "$page" || fail "$page is not gzip-compressed"
    warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "man warns about $page: $warnings"
  done
}

cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >/dev/null
deb=$(ls "$work"/pkg/*.deb)
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/squaring-aid ./usr/share/man/man1/squaring-aid.1.gz \
  ./usr/share/man/ja/man1/squaring-aid.1.gz; do
  grep -q " $f\$" <<<"$contents" || fail "the package lacks $f"
done
[[ $(dpkg-deb -f "$deb" Depends) == *libncursesw6* ]] || fail "Depends does not name libncursesw6"
[[ -n $(dpkg-deb -f "$deb" Maintainer) ]] || fail "no Maintainer field"
dpkg-deb -x "$deb" "$work/root"
check_man_pages "$work/root/usr/share"
run_in_tmux "$work/root/usr/bin/squaring-aid"
echo "package: $(basename "$deb") installs and runs"

cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_man_pages "$work/prefix/share"
run_in_tmux "$work/prefix/bin/squaring-aid"
echo "cmake --install: installs and runs"
