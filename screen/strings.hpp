// Byte-string operations of the text screen runtime.
//
// Every text of the program is a Shift_JIS byte string held in a std::string. Lengths and
// positions are byte counts, which are also screen columns: a full-width character is two bytes
// and two columns. These functions never look at an encoding except where their name says so.
#pragma once

#include <string>
#include <string_view>

namespace textscreen {

// The operations whose edge cases carry a rule of their own; the plain ones (length, equality,
// joining, n spaces) are std::string's.
//
// The first n bytes; a count below 0 gives "" and one past the end gives the whole string.
std::string PfLEFT24(std::string_view s, int n);
// n bytes from the 1-based position pos; "" past the end.
std::string PfMID24(std::string_view s, int pos, int n);
// The value of a one-byte string as a digit: 0 to 9 for "0" to "9", 0 for anything else or "".
int PfVAL(std::string_view s);

// Shift_JIS structure. A lead byte followed by a trail byte forms one two-byte character;
// any other byte stands alone.
bool is_sjis_lead(unsigned char b);
bool is_sjis_trail(unsigned char b);
// Bytes taken by the character that starts at s[i]: 2 for a lead byte with its trail, else 1.
int sjis_char_length(std::string_view s, std::size_t i);
// Bytes taken by the last character of s (0 for ""). A trail byte cannot be told from a
// one-byte character on its own, so this walks from the start.
int sjis_last_char_length(std::string_view s);

}  // namespace textscreen
