// Which charset the user's terminal speaks, as the environment's locale says: what the
// terminal backend draws in and the line-by-line one writes and reads in.
#pragma once

#include <string_view>

#include "encoding/charset.hpp"

namespace textscreen {

// The charset of the locale that LC_ALL, LC_CTYPE or LANG names (the first one set and not
// empty, as setlocale takes them), read from the name itself: "ja_JP.eucJP" is EUC-JP and
// "ja_JP.SJIS" Shift_JIS whether or not this system has that locale, since the program needs
// nothing of it but the charset. A locale whose name gives no codeset is asked through
// nl_langinfo; anything else, C and POSIX among them, is taken as UTF-8, as tmux does.
encoding::Charset terminal_charset();

// The same from the variables' values, for tests: the codeset part of a locale name
// ("ja_JP.eucJP@euro" gives "eucJP"), or "" when it has none.
std::string_view codeset_of(std::string_view locale_name);

}  // namespace textscreen
