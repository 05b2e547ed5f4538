// UTF-8, the encoding of the program's own source texts, of test dumps and of most terminals.
//
// Code points are char32_t everywhere: a 16-bit wchar_t, as on Windows, would cut characters
// outside the Basic Multilingual Plane.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace encoding {

// The length of the UTF-8 sequence that lead begins (1 to 4), or 0 for a byte that begins none.
std::size_t utf8_sequence_length(unsigned char lead);
// Decodes one UTF-8 sequence at s[i] into cp and returns its length, 0 when it is malformed
// or cut short by the end of s.
std::size_t decode_utf8(std::string_view s, std::size_t i, char32_t& cp);
// Appends cp, which must be a Unicode scalar value, as UTF-8.
void append_utf8(std::string& out, char32_t cp);

}  // namespace encoding
