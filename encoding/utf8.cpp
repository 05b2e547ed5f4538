/*
 * Reads and writes single UTF-8 sequences; decoding checks its input strictly, while encoding
 * relies on the caller to pass a valid code point.
 */
#include "encoding/utf8.hpp"

#include <cstdint>

namespace encoding {

// Looks at the bit pattern only: 0xC0 and 0xF5 still get a length here, and decode_utf8 turns them
// down by their value.
std::size_t utf8_sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// Needs i < s.size(), since s[i] is read unchecked. cp is written only on success, so after a 0 it
// keeps its old value.
std::size_t decode_utf8(std::string_view s, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  const std::size_t len = utf8_sequence_length(b0);
  if (len == 1) {
    cp = b0;
    return 1;
  }
  if (len == 0 || i + len > s.size()) return 0;
  // The lead byte keeps 7 - len bits of the value; each continuation byte 6 more.
  std::uint32_t value = b0 & (0x7Fu >> len);
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    // 0xE3 0x81 0x82 starts as 3, becomes 0xC1 and ends as 0x3042.
    value = (value << 6) | (b & 0x3Fu);
  }
  // The shortest form only, and no surrogates: anything else is not UTF-8 but an attack on it.
  constexpr std::uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kShortest[len] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  cp = value;
  return len;
}

// The limits match the shortest forms decode_utf8 demands, so what is written for a scalar value
// decodes back to it.
void append_utf8(std::string& out, char32_t cp) {
  const auto c = static_cast<std::uint32_t>(cp);
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace encoding
