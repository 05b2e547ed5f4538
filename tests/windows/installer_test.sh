#!/usr/bin/env bash
# What a Windows user is handed: the zip holds the .exe, README.txt and LICENSE.txt, the texts
# as Notepad reads them (UTF-8 with a byte order mark, CR LF); the installer, run silently
# (/S) under wine, puts them in the user's programs with Start-menu entries for the program
# and its README, and the uninstaller takes everything away again.
#   tests/windows/installer_test.sh SETUP.EXE ZIP WINEPREFIX
set -euo pipefail
setup=$(realpath "$1")
zip=$(realpath "$2")
prefix=$(realpath -m "$3")
wine_run=$(realpath "$(dirname "$0")/../../windows/wine-run")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

[[ $(unzip -Z1 "$zip" | sort | xargs) == "LICENSE.txt README.txt squaring-aid.exe" ]] ||
  fail "the zip holds $(unzip -Z1 "$zip" | xargs)"
unzip -q "$zip" -d "$work/unzipped"
for text in README.txt LICENSE.txt; do
  file="$work/unzipped/$text"
  [[ $(head -c 3 "$file" | od -An -tx1 | tr -d ' ') == efbbbf ]] || fail "$text has no BOM"
  grep -q $'[^\r]$' "$file" && fail "$text has a line that does not end in CR LF"
  iconv -f UTF-8 -t UTF-8 "$file" >/dev/null || fail "$text is not UTF-8"
done
grep -q 'Windows 10' "$work/unzipped/README.txt" || fail "README.txt does not say Windows 10"
grep -q 'SmartScreen' "$work/unzipped/README.txt" || fail "README.txt does not warn of SmartScreen"
grep -q 'Permission is hereby granted' "$work/unzipped/LICENSE.txt" || fail "LICENSE.txt has no licence"
echo "zip: squaring-aid.exe, README.txt and LICENSE.txt, the texts UTF-8 with BOM and CR LF"

# The wine prefix is shared with the other tests; the install goes to its user's folders.
"$wine_run" "$prefix" "$setup" /S
users=$prefix/drive_c/users/$(id -un)
dir=$users/AppData/Local/Programs/squaring-aid
menu=$users/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs
links=("$menu/squaring-aid.lnk" "$menu/squaring-aid README.lnk")
for f in squaring-aid.exe README.txt LICENSE.txt Uninstall.exe; do
  [[ -f $dir/$f ]] || fail "the installer left no $f in $dir"
done
for link in "${links[@]}"; do
  [[ -f $link ]] || fail "no Start-menu entry at $link"
done
cmp -s "$dir/squaring-aid.exe" "$work/unzipped/squaring-aid.exe" || fail "the installed .exe differs"
version=$("$wine_run" "$prefix" "$dir/squaring-aid.exe" --version | tr -d '\r')
[[ $version == "squaring-aid "* ]] || fail "the installed program answers '$version'"
echo "installer /S: the program, its texts, the uninstaller and both Start-menu entries; it runs"

# The uninstaller copies itself away and goes on from there, so its end is waited for.
"$wine_run" "$prefix" "$dir/Uninstall.exe" /S
gone() {
  [[ ! -e $dir ]] || return 1
  for link in "${links[@]}"; do [[ ! -e $link ]] || return 1; done
}
for _ in $(seq 300); do
  gone && break
  sleep 0.1
done
[[ ! -e $dir ]] || fail "the uninstaller left $dir:$(find "$dir" -mindepth 1 -printf ' %P')"
for link in "${links[@]}"; do
  [[ ! -e $link ]] || fail "the uninstaller left the Start-menu entry $link"
done
echo "uninstaller /S: all of it gone"
