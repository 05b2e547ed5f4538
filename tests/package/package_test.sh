#!/usr/bin/env bash
# Builds the .deb, checks what it carries and has lintian check it as Debian would, unpacks it
# into a scratch root and runs the program from there in tmux as a user would; then the same
# for `cmake --install --prefix`. The man pages must read without a warning from groff, both
# installed and in the source tree.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in cpack cmake dpkg-deb dpkg-parsechangelog lintian readelf tmux man perl; do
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

no_man_warnings() {
  local warnings
  warnings=$(man --warnings -l "$1" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "man warns about $1: $warnings"
}

# The tag of each item (the text line after .TP) stands apart from the item's text.
tags_stand_apart() {
  local page=$1 source=$2 shown tag
  shown=$(man -l "$page" 2>/dev/null)
  while IFS= read -r tag; do
    grep -qP "^\s*\Q$tag\E(\s|\$)" <<<"$shown" || fail "the tag '$tag' runs into its text in $page"
  done < <(perl -ne 'print if $tag && !/^\./; $tag = /^\.TP/' "$source")
}

# At any width, no line breaks inside a name with a hyphen (Ctrl-A, EUC-JP), after an opening
# bracket, or between a key and the bracket of its gloss (Ctrl-H（Backspace）), as groff's
# Japanese rules would otherwise allow.
no_bad_breaks() {
  local page=$1 bad_breaks=$2 width bad
  for width in 50 56 60 64 68 72 76 78 80 90 100; do
    bad=$(MANWIDTH=$width LANG=C.UTF-8 man -l "$page" 2>/dev/null | grep -nE "$bad_breaks") &&
      fail "at width $width, $page breaks badly: $bad"
  done
  return 0
}

check_man_pages() {
  local root=$1
  for page in "$root/man/man1/squaring-aid.1.gz" "$root/man/ja/man1/squaring-aid.1.gz"; do
    [[ -f $page ]] || fail "no man page $page"
    gzip -t "$page" || fail "$page is not gzip-compressed"
    no_man_warnings "$page"
  done
  tags_stand_apart "$root/man/ja/man1/squaring-aid.1.gz" "$source_dir/docs/ja/squaring-aid.1"
  no_bad_breaks "$root/man/ja/man1/squaring-aid.1.gz" '[A-Za-z]-$|[（「]$|^ *（Backspace'
  # English may break its own compounds (full-width), not a key's name.
  no_bad_breaks "$root/man/man1/squaring-aid.1.gz" '(Ctrl|EUC|UTF)-$'
}

# Errors and warnings fail, and so does any hardening flag lintian finds missing; lintian does
# not look for the stack protector, so that is checked here.
check_lintian() {
  local report status=0
  report=$(lintian --display-info "$1" 2>&1) || status=$?
  # Status 2 is lintian's verdict of an error, 1 that it could not check at all.
  ((status == 0 || status == 2)) || fail "lintian could not check $1: $report"
  if grep -qE '^[EW]: |^I: .* hardening-' <<<"$report"; then fail "lintian: $report"; fi
  [[ $(readelf --dyn-syms --wide "$2") == *" __stack_chk_fail@"* ]] ||
    fail "$2 is built without the stack protector"
}

for page in "$source_dir/docs/squaring-aid.1" "$source_dir/docs/ja/squaring-aid.1"; do
  no_man_warnings "$page"
done

cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >/dev/null
deb=$(ls "$work"/pkg/*.deb)
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/squaring-aid ./usr/share/man/man1/squaring-aid.1.gz \
  ./usr/share/man/ja/man1/squaring-aid.1.gz ./usr/share/doc/squaring-aid/copyright \
  ./usr/share/doc/squaring-aid/changelog.gz; do
  grep -q " $f\$" <<<"$contents" || fail "the package lacks $f"
done
[[ $(dpkg-deb -f "$deb" Depends) == *libtinfo6* ]] || fail "Depends does not name libtinfo6"
[[ -n $(dpkg-deb -f "$deb" Maintainer) ]] || fail "no Maintainer field"
version=$(dpkg-deb -f "$deb" Version)
logged=$(dpkg-parsechangelog -l "$source_dir/docs/changelog" -S Version)
[[ $logged == "$version" ]] || fail "the changelog's last entry is $logged, the package $version"
dpkg-deb -x "$deb" "$work/root"
check_lintian "$deb" "$work/root/usr/bin/squaring-aid"
check_man_pages "$work/root/usr/share"
run_in_tmux "$work/root/usr/bin/squaring-aid"
echo "package: $(basename "$deb") installs and runs"

cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_man_pages "$work/prefix/share"
run_in_tmux "$work/prefix/bin/squaring-aid"
echo "cmake --install: installs and runs"
