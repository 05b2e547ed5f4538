#!/usr/bin/env bash
# What a Windows user is handed: the zip holds the .exe, README.txt and LICENSE.txt, the texts
# as Notepad reads them (UTF-8 with a byte order mark, CR LF); the installer, run silently
# (/S) under wine, puts them in the user's programs with Start-menu entries for the program
# and its README, its folder on the user's PATH (after what was there) and its size in the
# uninstall entry, and the uninstaller takes everything away again, the PATH as it was. The
# .exe carries its icon, version information and manifest.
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

# Its resources, as the linker put them in: icons (3) and their group (14), the version (16)
# and the manifest (24).
exe=$work/unzipped/squaring-aid.exe
types=$(x86_64-w64-mingw32-objdump -x "$exe" | sed -n 's/^0[0-9a-f][0-9a-f]   Entry: ID: 0x0*\([0-9a-f]*\),.*/\1/p' | xargs)
[[ $types == "3 e 10 18" ]] || fail "the .exe's resource types are '$types', not icon, group icon, version and manifest"
strings -el "$exe" | grep -qx "squaring-aid: square roots digit by digit" || fail "no file description"
version_info=$(strings -el "$exe" | grep -A1 -x ProductVersion | tail -1)
[[ $version_info == "$(basename "$setup" | sed 's/^squaring-aid-\(.*\)-setup\.exe$/\1/')" ]] ||
  fail "the .exe's product version is '$version_info'"
grep -aq '<requestedExecutionLevel level="asInvoker"' "$exe" || fail "no manifest in the .exe"
echo "the .exe: icon, version $version_info and manifest"

# The wine prefix is shared with the other tests; the install goes to its user's folders.
path_value() {
  "$wine_run" "$prefix" reg query 'HKCU\Environment' /v Path 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *Path *REG_[A-Z_]*SZ *//p'
}
users_path='C:\keep\this;%USERPROFILE%\bin'
"$wine_run" "$prefix" reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$users_path" /f >/dev/null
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
installed_dir="C:\\users\\$(id -un)\\AppData\\Local\\Programs\\squaring-aid"
[[ $(path_value) == "$users_path;$installed_dir" ]] || fail "the PATH is '$(path_value)'"
size=$("$wine_run" "$prefix" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\squaring-aid' \
  /v EstimatedSize | tr -d '\r' | sed -n 's/^ *EstimatedSize *REG_DWORD *//p')
kib=$(du -sk --apparent-size "$dir" | cut -f1)
((size > 0 && size >= kib - 8 && size <= kib + 8)) || fail "the uninstall entry's size is '$size', the folder's ${kib} KiB"
echo "the PATH ends in $installed_dir; the uninstall entry gives $((size)) KiB"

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
[[ $(path_value) == "$users_path" ]] || fail "the PATH after uninstalling is '$(path_value)'"
echo "uninstaller /S: all of it gone, the PATH as it was"
