// UTF-16, the encoding of the Windows console and of its command line.
#pragma once

#include <string>
#include <string_view>

namespace encoding {

inline bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// The code point that a high and a low surrogate stand for together.
inline char32_t join_surrogates(char16_t high, char16_t low) {
  return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (low - 0xDC00);
}

// Appends cp, which must be a Unicode scalar value, as UTF-16: one unit, or a pair.
void append_utf16(std::u16string& out, char32_t cp);
// UTF-16 as UTF-8; half a surrogate pair becomes U+FFFD.
std::string utf8_from_utf16(std::u16string_view text);
// UTF-8 as UTF-16; a byte that is not part of a whole character becomes U+FFFD.
std::u16string utf16_from_utf8(std::string_view utf8);

}  // namespace encoding
