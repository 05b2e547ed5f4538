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

}  // namespace textscreen
