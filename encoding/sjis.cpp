/*
 * Splits Shift_JIS text into characters and converts them to and from code points. ASCII,
 * half-width katakana and the user-defined rows follow arithmetic rules, and the remaining
 * characters are looked up in the CP932 table. The whole-text functions step through their input
 * one character at a time and use the single-character ones for each. The two directions treat
 * failure differently: sjis_from_utf8 throws, while sjis_to_utf8 puts "?" in the output and goes
 * on.
 */
#include "encoding/sjis.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>

#include "encoding/cp932_table.hpp"
#include "encoding/utf8.hpp"

namespace encoding {
namespace {

// The rules for what the table leaves out.
constexpr unsigned char kKatakanaFirst = 0xA1;  // half-width katakana, one byte each
constexpr unsigned char kKatakanaLast = 0xDF;
constexpr char32_t kKatakanaWide = 0xFF61;
constexpr unsigned char kUserFirst = 0xF0;  // user-defined rows, onto the Private Use Area
constexpr unsigned char kUserLast = 0xF9;
// Ten rows of 188 characters fill U+E000 to U+E757.
constexpr char32_t kUserWide = 0xE000;
constexpr int kUserRowLength = 188;  // a row's trail bytes without 0x7F

std::optional<char32_t> wide_from_byte(unsigned char b) {
  if (b < 0x80) return static_cast<char32_t>(b);
  if (b >= kKatakanaFirst && b <= kKatakanaLast) return kKatakanaWide + (b - kKatakanaFirst);
  return std::nullopt;
}

std::optional<char32_t> wide_from_pair(unsigned char lead, unsigned char trail) {
  // This has to come first: column indexes a table row below, and a trail under 0x40 or over 0xFC
  // would fall outside it.
  if (!is_sjis_trail(trail)) return std::nullopt;
  const int column = trail - cp932::kTrailFirst;
  // The user-defined rows are numbered without a gap at 0x7F: 0xF0 0x7E is U+E03E, 0xF0 0x80 is
  // U+E03F, and 0xF1 0x40 is U+E0BC, 188 after the start.
  if (lead >= kUserFirst && lead <= kUserLast)
    return kUserWide + (lead - kUserFirst) * kUserRowLength + column - (trail > 0x7F ? 1 : 0);
  const std::uint8_t row = cp932::kRowOfLead[lead];
  if (row == cp932::kNoRow) return std::nullopt;
  const std::uint16_t wc = cp932::kRows[row][column];
  if (wc == 0) return std::nullopt;
  return static_cast<char32_t>(wc);
}

// The Shift_JIS code of a character outside the rules, 0 for none. A search of the sorted
// table, rather than an index built from it: building one took a tenth of a millisecond at
// every start, for the few dozen characters that a run converts.
std::uint16_t code_of_wide(char32_t wc) {
  const auto& table = cp932::kEncodings;
  const auto found = std::lower_bound(
      table.begin(), table.end(), wc,
      [](const cp932::Encoding& e, char32_t w) { return static_cast<char32_t>(e.wide) < w; });
  // The search stops at the first entry not below wc, which may be a later character or the end,
  // so equality is checked. 0 is free to mean none because U+0000 is handled by the ASCII rule in
  // sjis_from_wide.
  return found != table.end() && static_cast<char32_t>(found->wide) == wc ? found->code : 0;
}

std::string code_bytes(unsigned code) {
  if (code < 0x100) return std::string(1, static_cast<char>(code));
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

}  // namespace

bool is_sjis_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool is_sjis_trail(unsigned char b) { return b >= cp932::kTrailFirst && b <= 0xFC && b != 0x7F; }

int sjis_char_length(std::string_view s, std::size_t i) {
  if (i + 1 < s.size() && is_sjis_lead(static_cast<unsigned char>(s[i])) &&
      is_sjis_trail(static_cast<unsigned char>(s[i + 1])))
    return 2;
  return 1;
}

int sjis_last_char_length(std::string_view s) {
  int last = 0;
  // For 0x83 0x5C this gives 2, although 0x5C alone would be a backslash. last is set before each
  // step, so the walk moves on by at least one byte.
  for (std::size_t i = 0; i < s.size(); i += static_cast<std::size_t>(last))
    last = sjis_char_length(s, i);
  return last;
}

std::optional<char32_t> wide_from_sjis(std::string_view one_char) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(one_char[i]); };
  if (one_char.size() == 1) return wide_from_byte(byte(0));
  if (one_char.size() == 2) return wide_from_pair(byte(0), byte(1));
  return std::nullopt;
}

// The rules are tried before the table, since the table does not list the characters they cover.
std::optional<std::string> sjis_from_wide(char32_t wc) {
  if (wc > 0x10FFFF) return std::nullopt;
  if (wc < 0x80) return code_bytes(static_cast<unsigned>(wc));
  if (wc >= kKatakanaWide && wc <= kKatakanaWide + (kKatakanaLast - kKatakanaFirst))
    return code_bytes(static_cast<unsigned>(kKatakanaFirst + (wc - kKatakanaWide)));
  if (wc >= kUserWide && wc < kUserWide + (kUserLast - kUserFirst + 1) * kUserRowLength) {
    const int user = static_cast<int>(wc - kUserWide);
    const int column = user % kUserRowLength;
    // Puts back the gap that wide_from_pair closes: U+E03F is column 63, which would land on 0x7F,
    // so the trail becomes 0x80.
    const int trail = cp932::kTrailFirst + column + (cp932::kTrailFirst + column >= 0x7F ? 1 : 0);
    return code_bytes(static_cast<unsigned>((kUserFirst + user / kUserRowLength) << 8 | trail));
  }
  const std::uint16_t code = code_of_wide(wc);
  if (code == 0) return std::nullopt;
  return code_bytes(code);
}

std::string sjis_from_utf8(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t wc = 0;
    const std::size_t len = decode_utf8(utf8, i, wc);
    auto sjis = len != 0 ? sjis_from_wide(wc) : std::nullopt;
    // Malformed UTF-8 and a character CP932 lacks end the same way, and the caller gets no partial
    // text.
    if (!sjis) throw std::runtime_error("text cannot be held in Shift_JIS (CP932)");
    out += *sjis;
    i += len;
  }
  return out;
}

std::string sjis_to_utf8(std::string_view sjis) {
  std::string out;
  for (std::size_t i = 0; i < sjis.size();) {
    const auto len = static_cast<std::size_t>(sjis_char_length(sjis, i));
    const auto wc = wide_from_sjis(sjis.substr(i, len));
    if (wc && *wc >= 0x20 && *wc != 0x7F) {
      append_utf8(out, *wc);
    } else {
      out.append(len, '?');
    }
    i += len;
  }
  return out;
}

}  // namespace encoding
