#!/usr/bin/env bash
# The layer check on includes it must refuse, in each form the compiler would take, and on a
# few it must let through: each case a file alone in a repository of its own, tracked unless
# the case says it is new, checked as `scripts/check-layers` checks a checkout.
#   check_layers_test.sh SOURCE_DIR
set -uo pipefail
check=$1/scripts/check-layers
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
# NAME EXPECTED(refused|allowed) TRACKED(yes|no) FILE LINE
probe() {
  local name=$1 expected=$2 tracked=$3 file=$4 line=$5 repo="$work/$1" got
  mkdir -p "$repo/$(dirname "$file")"
  git -C "$repo" init -q
  printf '%s\n' "$line" >"$repo/$file"
  [[ $tracked == yes ]] && git -C "$repo" add "$file"
  if bash "$check" --root "$repo" 2>/dev/null; then got=allowed; else got=refused; fi
  if [[ $got != "$expected" ]]; then
    echo "FAIL $name: $file with '$line' $got, expected $expected"
    failed=1
  fi
}

probe quoted refused yes registers/a.cpp '#include "main/program.hpp"'
probe angle_brackets refused yes registers/a.cpp '#include <main/program.hpp>'
probe dot_dot refused yes registers/a.cpp '#include "../main/program.hpp"'
probe dot_slash_dot_dot refused yes registers/a.cpp '#include "./../main/program.hpp"'
probe through_another refused yes registers/a.cpp '#include "registers/../main/program.hpp"'
probe doubled_slash refused yes registers/a.cpp '#include "main//program.hpp"'
probe spaced refused yes registers/a.cpp '  #  include   "main/program.hpp"'
probe unspaced refused yes registers/a.cpp '#include"main/program.hpp"'
probe untracked refused no registers/a.cpp '#include "main/program.hpp"'
probe dot_h refused yes registers/a.h '#include "main/program.hpp"'
probe dot_c refused yes encoding/a.c '#include "screen/canvas.hpp"'
probe screen_from_registers refused yes registers/a.cpp '#include "screen/canvas.hpp"'
probe backend_from_below refused yes screen/a.cpp '#include "terminal/terminal.hpp"'
probe tests_from_product refused yes main/a.cpp '#include "tests/support/texts.hpp"'
probe outside_the_tree refused yes main/a.cpp '#include "../../elsewhere/x.hpp"'
probe strings_from_registers allowed yes registers/a.cpp '#include "strings/strings.hpp"'
probe beside_itself allowed yes screen/a.cpp '#include "canvas.hpp"'
probe system_header allowed yes terminal/a.cpp '#include <sys/ioctl.h>'
probe below_by_dot_dot allowed yes main/a.cpp '#include "../table/table.hpp"'
exit $failed
