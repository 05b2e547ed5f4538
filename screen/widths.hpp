// The columns a character takes on a terminal, from the program's own table rather than the C
// library's wcwidth: Windows has no wcwidth, and every backend must agree on the widths.
#pragma once

namespace textscreen {

// Columns the character takes, as glibc's wcwidth gives them in a UTF-8 locale: 1 or 2 for a
// character that shows, 0 for NUL, -1 for a control character. Only the characters CP932
// decodes to are covered; any other code point gives -1 or a neighbour's width.
int columns_of(char32_t c);

}  // namespace textscreen
