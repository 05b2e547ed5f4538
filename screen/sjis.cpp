/*
 * Converts single characters in both directions, and the whole-text functions loop over those
 * conversions. ASCII, half-width katakana and the user-defined rows are computed by arithmetic;
 * the rest goes through the built-in tables, by lead byte and column one way and by binary search
 * the other. A character without a counterpart travels up as nullopt, which sjis_from_utf8 turns
 * into an exception and sjis_to_utf8 into question marks.
 */
#include "screen/sjis.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>

#include "screen/cp932_table.hpp"
#include "screen/strings.hpp"

namespace textscreen {
namespace {

static_assert(sizeof(wchar_t) == 4, "wide characters are taken to be UCS-4, as on glibc and musl");

// The rules for what the table leaves out.
constexpr unsigned char kKatakanaFirst = 0xA1;  // half-width katakana, one byte each
constexpr unsigned char kKatakanaLast = 0xDF;
constexpr wchar_t kKatakanaWide = 0xFF61;
constexpr unsigned char kUserFirst = 0xF0;  // user-defined rows, onto the Private Use Area
constexpr unsigned char kUserLast = 0xF9;
constexpr wchar_t kUserWide = 0xE000;
// Ten such rows make 1880 characters, U+E000 to U+E757.
constexpr int kUserRowLength = 188;  // a row's trail bytes without 0x7F

bool is_trail(unsigned char t) { return t >= cp932::kTrailFirst && t <= 0xFC && t != 0x7F; }

std::optional<wchar_t> wide_from_byte(unsigned char b) {
  if (b < 0x80) return static_cast<wchar_t>(b);
  // For example 0xB1 is 0x10 past the first katakana byte and gives U+FF71.
  if (b >= kKatakanaFirst && b <= kKatakanaLast) return kKatakanaWide + (b - kKatakanaFirst);
  return std::nullopt;
}

std::optional<wchar_t> wide_from_pair(unsigned char lead, unsigned char trail) {
  if (!is_trail(trail)) return std::nullopt;
  const int column = trail - cp932::kTrailFirst;
  // User rows are numbered without a gap, so trail bytes above 0x7F step back by one: F1 80 is 188
  // + 64 - 1 = 251, which gives U+E0FB. The table rows below keep a column for 0x7F and are
  // indexed without that step.
  if (lead >= kUserFirst && lead <= kUserLast)
    return kUserWide + (lead - kUserFirst) * kUserRowLength + column - (trail > 0x7F ? 1 : 0);
  const std::uint8_t row = cp932::kRowOfLead[lead];
  if (row == cp932::kNoRow) return std::nullopt;
  const std::uint16_t wc = cp932::kRows[row][column];
  if (wc == 0) return std::nullopt;
  return static_cast<wchar_t>(wc);
}

// The Shift_JIS code of a character outside the rules, 0 for none. A search of the sorted
// table, rather than an index built from it: building one took a tenth of a millisecond at
// every start, for the few dozen characters that a run converts.
std::uint16_t code_of_wide(wchar_t wc) {
  const auto& table = cp932::kEncodings;
  const auto found = std::lower_bound(
      table.begin(), table.end(), wc,
      [](const cp932::Encoding& e, wchar_t w) { return static_cast<wchar_t>(e.wide) < w; });
  // lower_bound stops at the first entry not less than wc, which may be a different character, so
  // equality is tested too.
  return found != table.end() && static_cast<wchar_t>(found->wide) == wc ? found->code : 0;
}

std::string code_bytes(unsigned code) {
  if (code < 0x100) return std::string(1, static_cast<char>(code));
  // Lead byte first: 0x82A0 becomes 82 A0.
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

// The caller must keep i below s.size(). wc is written only on success. E3 81 82 starts as 3,
// becomes 0xC1 and then 0x3042 as six bits are added per byte.
std::size_t decode_utf8(std::string_view s, std::size_t i, wchar_t& wc) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t len = 0;
  std::uint32_t cp = 0;
  std::uint32_t min = 0;
  if (b0 < 0x80) {
    wc = static_cast<wchar_t>(b0);
    return 1;
  }
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1Fu, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0Fu, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07u, min = 0x10000;
  } else {
    return 0;
  }
  // Must come before the loop, which reads up to s[i + len - 1].
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3Fu);
  }
  // Refuses forms longer than needed, such as C0 AF for "/" (0x2F is below the minimum 0x80), as
  // well as surrogates and values past Unicode's end.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  wc = static_cast<wchar_t>(cp);
  return len;
}

std::optional<wchar_t> wide_from_sjis(std::string_view one_char) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(one_char[i]); };
  if (one_char.size() == 1) return wide_from_byte(byte(0));
  if (one_char.size() == 2) return wide_from_pair(byte(0), byte(1));
  return std::nullopt;
}

std::optional<std::string> sjis_from_wide(wchar_t wc) {
  // Where wchar_t is signed, a negative value would otherwise pass the ASCII test below.
  if (wc < 0 || wc > 0x10FFFF) return std::nullopt;
  if (wc < 0x80) return code_bytes(static_cast<unsigned>(wc));
  if (wc >= kKatakanaWide && wc <= kKatakanaWide + (kKatakanaLast - kKatakanaFirst))
    return code_bytes(static_cast<unsigned>(kKatakanaFirst + (wc - kKatakanaWide)));
  const wchar_t user = wc - kUserWide;
  if (user >= 0 && user < (kUserLast - kUserFirst + 1) * kUserRowLength) {
    const int column = user % kUserRowLength;
    // Undoes the step in wide_from_pair: 251 is row 1, column 63, which lands on 0x7F and moves up
    // to 0x80, giving F1 80 again.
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
    wchar_t wc = 0;
    const std::size_t len = decode_utf8(utf8, i, wc);
    // Malformed UTF-8 and an unmappable character both end up as nullopt, so a length of 0 never
    // reaches the advance of i and the loop cannot stall.
    auto sjis = len != 0 ? sjis_from_wide(wc) : std::nullopt;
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
    // substr clips at the end of the text, so a lead byte left alone there is looked up as a
    // single byte and fails.
    const auto wc = wide_from_sjis(sjis.substr(i, len));
    if (wc && *wc >= 0x20 && *wc != 0x7F) {
      append_utf8(out, static_cast<std::uint32_t>(*wc));
    } else {
      // One mark per byte keeps later text in its column. Control characters land here too, line
      // breaks included.
      out.append(len, '?');
    }
    i += len;
  }
  return out;
}

}  // namespace textscreen
