// Conversion between the program's Shift_JIS text and the characters the terminal deals in.
//
// The code is CP932, as glibc's iconv converts it, from a table built into the program so that
// every build, the browser's included, gives the same bytes. CP932 rather than plain SHIFT_JIS:
// SHIFT_JIS maps the backslash to a yen sign and the tilde to an overline, which would change
// what a typed "\" or "~" shows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace encoding {

// Shift_JIS structure. A lead byte followed by a trail byte forms one two-byte character;
// any other byte stands alone.
bool is_sjis_lead(unsigned char b);
bool is_sjis_trail(unsigned char b);
// Bytes taken by the character that starts at s[i]: 2 for a lead byte with its trail, else 1.
int sjis_char_length(std::string_view s, std::size_t i);
// Bytes taken by the last character of s (0 for ""). A trail byte cannot be told from a
// one-byte character on its own, so this walks from the start.
int sjis_last_char_length(std::string_view s);

// One Shift_JIS character (one or two bytes) as a code point, if CP932 assigns it one.
std::optional<char32_t> wide_from_sjis(std::string_view one_char);
// A code point as Shift_JIS bytes, if CP932 can hold it.
std::optional<std::string> sjis_from_wide(char32_t wc);
// Whole-text conversions for the program's own texts and for test dumps. sjis_from_utf8 throws
// std::runtime_error when the text cannot be held in Shift_JIS; sjis_to_utf8 shows a byte that
// is not part of a whole character as "?".
std::string sjis_from_utf8(std::string_view utf8);
std::string sjis_to_utf8(std::string_view sjis);

}  // namespace encoding
