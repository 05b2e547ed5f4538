// Conversion between the program's Shift_JIS text and the characters the terminal deals in.
//
// iconv's "CP932" is used rather than "SHIFT_JIS": glibc's SHIFT_JIS maps the backslash to a
// yen sign and the tilde to an overline, which would change what a typed "\" or "~" shows.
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
// True when iconv on this machine knows CP932 at all.
bool sjis_conversion_available();

}  // namespace textscreen
