// The encodings a terminal may speak, and the program's Shift_JIS text in each of them.
//
// The program holds and measures its text in Shift_JIS; only what goes to a terminal, and
// what comes from its keyboard, is in the terminal's own encoding. EUC-JP and Shift_JIS are
// the same JIS X 0208 rows and columns laid out in other bytes, so one converts to the other
// by arithmetic, with no table and no locale. The CP932 rows that EUC-JP has no place for
// (the IBM extensions and the user-defined rows, leads 0xF0 to 0xFC) have no EUC-JP form.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace encoding {

enum class Charset { Utf8, EucJp, ShiftJis };

// The charset a locale's codeset names ("UTF-8", "eucJP", "SJIS", ...), ignoring case and
// punctuation; nullopt for any other.
std::optional<Charset> charset_named(std::string_view codeset);

// The length of the EUC-JP character that lead begins (1 to 3), or 0 for a byte that begins
// none.
std::size_t eucjp_sequence_length(unsigned char lead);
// One Shift_JIS character (one or two bytes) in EUC-JP, if EUC-JP can hold it.
std::optional<std::string> eucjp_from_sjis(std::string_view one_char);
// One EUC-JP character in Shift_JIS, if Shift_JIS can hold it.
std::optional<std::string> sjis_from_eucjp(std::string_view one_char);

// Shift_JIS text in the given charset, for a terminal; a character the charset cannot hold
// becomes one "?" for each of its bytes, so that the text keeps its width.
std::string sjis_to_charset(std::string_view sjis, Charset charset);

}  // namespace encoding
