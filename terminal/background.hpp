// Whether the terminal's background is dark, as the terminal itself says when asked.
//
// The question is OSC 11 with "?" (xterm's, answered by most terminals of today), followed by
// a request for the terminal's attributes (DA1), which every terminal of the VT100 line
// answers, so that a terminal that does not know the first still sends something that is
// not typing. Not every terminal answers in order (GNU screen sends the attributes first),
// so the colour is taken whenever it comes until the first key. The key decoder hands both
// answers on as replies, which are never keys.
#pragma once

#include <optional>
#include <string_view>

namespace textscreen {

inline constexpr std::string_view kBackgroundQuery = "\x1b]11;?\x1b\\\x1b[c";

// Whether an OSC 11 colour ("rgb:RRRR/GGGG/BBBB", one to four hex digits a part) is dark;
// nullopt where it is not in that form.
std::optional<bool> is_dark(std::string_view colour);

}  // namespace textscreen
