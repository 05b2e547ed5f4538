#!/usr/bin/env python3
"""Writes screen/widths.cpp: the columns each character CP932 decodes to takes, as glibc's
wcwidth gives them in a UTF-8 locale.

The terminal program asked the C library's wcwidth at run time; Windows has none and the
browser's differs, so every build now shares this table, taken once from glibc. Run it from the
repository root on a glibc system, after scripts/gen_cp932_table.py, and commit the result;
tests/unit/widths_glibc_test.cpp checks the table against glibc on every native build.

The characters CP932 decodes to fall, in code point order, into a few runs of one width each.
The table holds those runs, each from its first such character to its last; a code point
between two runs, or in a run but not decoded from CP932, is none of the table's business.
"""

import ctypes
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_cp932_table  # noqa: E402

LC_CTYPE = 0  # glibc's


def cp932_characters(to_wide):
    """Every code point a one- or two-byte CP932 code decodes to."""
    chars = set()
    for b in range(0x100):
        out = to_wide(bytes([b]))
        if out is not None and len(out) == 4:
            chars.add(int.from_bytes(out, sys.byteorder))
    chars.update(gen_cp932_table.decode_all(to_wide).values())
    return sorted(chars)


def runs(chars, width):
    """[first, last, width] for each run of characters of one width, in order."""
    found = []
    for c in chars:
        w = width(c)
        if found and found[-1][2] == w:
            found[-1][1] = c
        else:
            found.append([c, c, w])
    return found


def main():
    libc = ctypes.CDLL("libc.so.6")
    libc.setlocale.restype = ctypes.c_char_p
    libc.setlocale.argtypes = [ctypes.c_int, ctypes.c_char_p]
    if libc.setlocale(LC_CTYPE, b"C.UTF-8") is None:
        sys.exit("glibc has no C.UTF-8 locale here")
    libc.wcwidth.argtypes = [ctypes.c_uint32]
    to_wide, _ = gen_cp932_table.open_iconv()
    chars = cp932_characters(to_wide)
    found = runs(chars, libc.wcwidth)
    lines = [
        "// The columns of each character CP932 decodes to, as glibc's wcwidth gives them. Written",
        "// by scripts/gen_widths.py; change that, not this.",
        '#include "screen/widths.hpp"',
        "",
        "#include <algorithm>",
        "#include <array>",
        "",
        "namespace textscreen {",
        "namespace {",
        "",
        "struct Run {",
        "  char32_t first;",
        "  char32_t last;",
        "  int columns;",
        "};",
        "",
        "// clang-format off",
        f"constexpr std::array<Run, {len(found)}> kRuns = {{{{",
    ]
    for first, last, w in found:
        lines.append(f"  {{0x{first:04X}, 0x{last:04X}, {w:2d}}},")
    lines += [
        "}};",
        "// clang-format on",
        "",
        "}  // namespace",
        "",
        "int columns_of(char32_t c) {",
        "  auto run = std::upper_bound(kRuns.begin(), kRuns.end(), c,",
        "                              [](char32_t x, const Run& r) { return x < r.first; });",
        "  if (run == kRuns.begin() || c > (--run)->last) return -1;",
        "  return run->columns;",
        "}",
        "",
        "}  // namespace textscreen",
        "",
    ]
    with open("screen/widths.cpp", "w", encoding="ascii") as out:
        out.write("\n".join(lines))
    print(f"screen/widths.cpp: {len(chars)} characters in {len(found)} runs")


if __name__ == "__main__":
    main()
