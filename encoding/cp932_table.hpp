// The CP932 code table, as glibc's iconv converts it; the table itself is generated.
//
// Only what no rule gives is stored: for decoding, the two-byte characters of each lead byte
// that has any, apart from the user-defined rows 0xF0-0xF9; for encoding, each character with
// its code. sjis.cpp holds the rules for the rest.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace encoding::cp932 {

// Trail bytes run from 0x40 to 0xFC; 0x7F is never one, but keeps its place in a row.
inline constexpr int kTrailFirst = 0x40;
inline constexpr int kTrailCount = 189;

// The row of kRows for each lead byte, or kNoRow when it has none stored.
inline constexpr std::uint8_t kNoRow = 0xFF;
extern const std::array<std::uint8_t, 256> kRowOfLead;
// The character of each two-byte code, 0 where none is assigned.
extern const std::uint16_t kRows[][kTrailCount];

struct Encoding {
  std::uint16_t wide;  // the character
  std::uint16_t code;  // its Shift_JIS code, one byte when below 0x100
};
// Every character outside the rules that converts to Shift_JIS, in the order of the characters,
// for a binary search. Where codes share a character the one glibc gives is listed, and a few
// convert to a code whose own character is another one, such as U+00A5 YEN SIGN to 0x5C.
extern const std::span<const Encoding> kEncodings;

}  // namespace encoding::cp932
