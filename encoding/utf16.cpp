/*
 * Converts between UTF-16 and UTF-8 by way of code points, replacing malformed input with U+FFFD
 * and carrying on, so neither direction reports an error.
 */
#include "encoding/utf16.hpp"

#include "encoding/utf8.hpp"

namespace encoding {

void append_utf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    // U+1F600 leaves 0xF600, whose upper ten bits give 0xD83D and lower ten 0xDE00.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

std::string utf8_from_utf16(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (is_high_surrogate(text[i]) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
      c = join_surrogates(text[i], text[i + 1]);
      ++i;
    } else if (is_high_surrogate(text[i]) || is_low_surrogate(text[i])) {
      c = 0xFFFD;
    }
    append_utf8(out, c);
  }
  return out;
}

std::u16string utf16_from_utf8(std::string_view utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    const std::size_t length = decode_utf8(utf8, i, c);
    if (length == 0) {
      c = 0xFFFD;
      // Skips one byte only, so a valid character right after it is still found; a cut-off 0xE3
      // 0x81 gives two U+FFFD.
      ++i;
    } else {
      i += length;
    }
    append_utf16(out, c);
  }
  return out;
}

}  // namespace encoding
