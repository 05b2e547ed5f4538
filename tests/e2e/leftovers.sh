#!/usr/bin/env bash
# After the end-to-end tests: none of their folders is left, and no process of theirs runs,
# whether it runs one of the programs they start or names one of their folders (tmux servers).
#   leftovers.sh TMP_PREFIX PROGRAM...
set -euo pipefail
prefix=$1
shift

found=()
for dir in "$prefix".*; do
  [[ -e $dir ]] && found+=("folder $dir")
done
for proc in /proc/[0-9]*; do
  pid=${proc#/proc/}
  ((pid != $$)) || continue
  exe=$(readlink "$proc/exe" 2>/dev/null) || continue
  args=$(tr '\0' ' ' <"$proc/cmdline" 2>/dev/null) || continue
  left=false
  for program in "$@"; do
    [[ $exe == "$program" || $exe == "$program (deleted)" ]] && left=true
  done
  [[ $args == *"$prefix".* ]] && left=true
  if $left; then found+=("process $pid: $args"); fi
done

if ((${#found[@]})); then
  printf 'left behind: %s\n' "${found[@]}" >&2
  exit 1
fi
echo "no process and no folder left behind (${prefix}.*)"
