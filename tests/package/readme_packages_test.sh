#!/usr/bin/env bash
# The README's table of Debian packages says what scripts/install-deps installs: row by row,
# the packages of each target besides those of run, in the script's order.
#   readme_packages_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"

fail() { echo "FAIL: $*" >&2; exit 1; }

# The rows after the table's heading, up to the first line that is not a row.
rows=$(awk '/^\| Target \| Debian packages/ { on = 1; getline; next } on && !/^\|/ { exit } on' README.md)
[[ -n $rows ]] || fail "README.md has no table of packages"
run=$(scripts/install-deps --list run)
seen=()
while IFS= read -r row; do
  [[ $row =~ ^\|\ \`([a-z-]+)\`\ \|\ \`([^\`]*)\`\ \|$ ]] || fail "README row not understood: $row"
  target=${BASH_REMATCH[1]} listed=${BASH_REMATCH[2]}
  expected=$(scripts/install-deps --list "$target")
  if [[ $target != run ]]; then
    expected=$(tr ' ' '\n' <<<"$expected" | grep -vxF -f <(tr ' ' '\n' <<<"$run") | xargs)
  fi
  [[ $listed == "$expected" ]] || fail "README lists for $target: $listed; the script: $expected"
  seen+=("$target")
done <<<"$rows"
for target in run test; do
  [[ " ${seen[*]} " == *" $target "* ]] || fail "README does not list the packages of $target"
done
echo "README lists the packages of ${seen[*]}"
