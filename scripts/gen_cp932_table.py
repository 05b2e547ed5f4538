#!/usr/bin/env python3
"""Writes encoding/cp932_table.cpp: the CP932 code table as glibc's iconv converts it.

The terminal program used to ask glibc's iconv for "CP932" at run time. The browser build has
no glibc (Emscripten's musl knows SHIFT_JIS but not CP932), so both builds now share this table,
taken once from glibc. Run it from the repository root on a glibc system and commit the result;
tests/unit/cp932_glibc_test.cpp checks the table against glibc on every build.

What is stored: for decoding, each lead byte that has any two-byte character with the 189
characters of its trail bytes 0x40 to 0xFC (0 where none is assigned); for encoding, every
character with its code, in the order of the characters, so that the program looks one up by
binary search and builds nothing when it starts. Left out because a rule gives them: the single
bytes (ASCII as is, 0xA1-0xDF the half-width katakana) and the user-defined rows 0xF0-0xF9 (the
Private Use Area from U+E000 on).
"""

import ctypes
import struct
import sys

TRAILS = range(0x40, 0xFD)
# Rows given by a rule rather than stored.
USER_ROWS = range(0xF0, 0xFA)


def open_iconv():
    libc = ctypes.CDLL("libc.so.6", use_errno=True)
    libc.iconv_open.restype = ctypes.c_void_p
    libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
    libc.iconv.restype = ctypes.c_size_t
    libc.iconv.argtypes = [ctypes.c_void_p] + [
        ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t)] * 2
    failed = ctypes.c_size_t(-1).value

    def converter(to, frm):
        cd = libc.iconv_open(to, frm)
        if cd == failed:
            sys.exit(f"iconv cannot convert {frm.decode()} to {to.decode()}")

        def convert(data):
            libc.iconv(cd, None, None, None, None)
            src = ctypes.create_string_buffer(data, len(data))
            dst = ctypes.create_string_buffer(16)
            src_p, src_left = ctypes.c_char_p(ctypes.addressof(src)), ctypes.c_size_t(len(data))
            dst_p, dst_left = ctypes.c_char_p(ctypes.addressof(dst)), ctypes.c_size_t(16)
            if libc.iconv(cd, ctypes.byref(src_p), ctypes.byref(src_left), ctypes.byref(dst_p),
                          ctypes.byref(dst_left)) == failed or src_left.value:
                return None
            return dst.raw[:16 - dst_left.value]
        return convert

    return converter(b"WCHAR_T", b"CP932"), converter(b"CP932", b"WCHAR_T")


def decode_all(to_wide):
    """Every two-byte code glibc decodes, as {(lead, trail): code point}."""
    table = {}
    for lead in range(0x80, 0x100):
        for trail in range(0x100):
            out = to_wide(bytes([lead, trail]))
            if out is not None and len(out) == 4:
                table[(lead, trail)] = struct.unpack("=I", out)[0]
    return table


def check_rules(to_wide, two):
    for b in range(0x100):
        out = to_wide(bytes([b]))
        wc = struct.unpack("=I", out)[0] if out is not None and len(out) == 4 else None
        expected = b if b < 0x80 else 0xFF61 + b - 0xA1 if 0xA1 <= b <= 0xDF else None
        if wc != expected:
            sys.exit(f"single byte {b:#04x} does not follow the rule")
    for (lead, trail), wc in two.items():
        if lead in USER_ROWS and wc != 0xE000 + (lead - 0xF0) * 188 + trail - 0x40 - (trail > 0x7F):
            sys.exit(f"user-defined code {lead:02X}{trail:02X} does not follow the rule")


def encodings(to_sjis):
    """Every character outside the rules that glibc converts to Shift_JIS, as (character, code),
    in the order of the characters. Where codes share a character, glibc's choice is the one."""
    found = []
    for wc in range(0x80, 0x10000):
        if 0xFF61 <= wc <= 0xFF9F or 0xE000 <= wc < 0xE000 + len(USER_ROWS) * 188:
            continue
        out = to_sjis(struct.pack("=I", wc))
        if out:
            found.append((wc, int.from_bytes(out, "big")))
    return found


def write(path, two, encoded):
    leads = sorted({lead for lead, _ in two if lead not in USER_ROWS})
    row_of_lead = [leads.index(b) if b in leads else 0xFF for b in range(0x100)]
    lines = [
        "// The CP932 code table, as glibc's iconv converts it. Written by",
        "// scripts/gen_cp932_table.py; change that, not this.",
        '#include "encoding/cp932_table.hpp"',
        "",
        "namespace encoding::cp932 {",
        "",
        "// clang-format off",
        "const std::array<std::uint8_t, 256> kRowOfLead = {",
    ]
    for i in range(0, 256, 16):
        lines.append("  " + ", ".join(f"{r:3d}" for r in row_of_lead[i:i + 16]) + ",")
    lines += ["};", "", f"const std::uint16_t kRows[{len(leads)}][kTrailCount] = {{"]
    for lead in leads:
        row = [two.get((lead, t), 0) for t in TRAILS]
        lines.append(f"  {{  // 0x{lead:02X}")
        for i in range(0, len(row), 12):
            lines.append("    " + ", ".join(f"0x{wc:04X}" for wc in row[i:i + 12]) + ",")
        lines.append("  },")
    lines += ["};", "", "namespace {", "const Encoding encodings[] = {"]
    for i in range(0, len(encoded), 6):
        lines.append("  " + " ".join(f"{{0x{wc:04X}, 0x{code:04X}}}," for wc, code in encoded[i:i + 6]))
    lines += ["};", "}  // namespace", "// clang-format on", "",
              "const std::span<const Encoding> kEncodings = encodings;", "",
              "}  // namespace encoding::cp932", ""]
    with open(path, "w", encoding="ascii") as out:
        out.write("\n".join(lines))
    return len(leads), len(encoded)


def main():
    to_wide, to_sjis = open_iconv()
    two = decode_all(to_wide)
    check_rules(to_wide, two)
    rows, encoded = write("encoding/cp932_table.cpp", two, encodings(to_sjis))
    print(f"encoding/cp932_table.cpp: {rows} rows, {len(two)} two-byte codes, {encoded} encodings")


if __name__ == "__main__":
    main()
