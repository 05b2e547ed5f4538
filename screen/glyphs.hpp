// What the terminal is given for each canvas character.
//
// A canvas character takes as many columns as it has bytes, and the terminal must give it
// exactly that many, or every later character of the row would move. Most two-byte characters
// are two columns wide on a terminal, but glibc gives those below U+3000 ("○", "※", "→",
// Greek, Cyrillic, the box drawing) one column; those are followed by a space. A byte that is not
// part of a whole character, or a character the terminal cannot show, becomes a one-column
// placeholder for each byte.
#pragma once

#include <array>
#include <string_view>

#include "screen/canvas.hpp"

namespace textscreen {

inline constexpr char32_t kPlaceholder = U'?';

struct Glyph {
  char32_t first = kPlaceholder;
  char32_t second = 0;  // a second character for the second column of a two-byte cell, or 0
};

// The glyph for one character's Shift_JIS bytes, one or two as the canvas holds them: a lone
// byte, or a lead and its trail. Widths are the program's own (widths.hpp), the same in every
// locale and on every system.
Glyph glyph_of(std::string_view one_char);

// The glyph for the character that starts at col of a row of cells; not for the trail half
// of one.
Glyph glyph_at(const std::array<Cell, kCols>& cells, int col);
// The same for (col, row) of the canvas.
Glyph glyph_for(const Canvas& canvas, int col, int row);

// Columns the glyph takes on the terminal; always the character's byte count.
int glyph_columns(const Glyph& g);

}  // namespace textscreen
