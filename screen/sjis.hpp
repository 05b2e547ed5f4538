// Conversion between the program's Shift_JIS text and the characters the terminal deals in.
//
// The code is CP932, as glibc's iconv converts it, from a table built into the program so that
// every build, the browser's included, gives the same bytes. CP932 rather than plain SHIFT_JIS:
// SHIFT_JIS maps the backslash to a yen sign and the tilde to an overline, which would change
// what a typed "\" or "~" shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace textscreen {

// One Shift_JIS character (one or two bytes) as a wide character, if CP932 assigns it one.
std::optional<wchar_t> wide_from_sjis(std::string_view one_char);
// A wide character as Shift_JIS bytes, if CP932 can hold it.
std::optional<std::string> sjis_from_wide(wchar_t wc);
// Whole-text conversions for the program's own texts and for test dumps. sjis_from_utf8 throws
// std::runtime_error when the text cannot be held in Shift_JIS; sjis_to_utf8 shows a byte that
// is not part of a whole character as "?".
std::string sjis_from_utf8(std::string_view utf8);
std::string sjis_to_utf8(std::string_view sjis);
// Decodes one UTF-8 sequence at s[i] into wc and returns its length, 0 when it is malformed.
std::size_t decode_utf8(std::string_view s, std::size_t i, wchar_t& wc);

}  // namespace textscreen
