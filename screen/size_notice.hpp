// What a backend says on a terminal or console window too small for the screen.
//
// The screen needs 80 columns and 24 rows. The canvas's 81st column is only ever reached by
// the longest result rows, which are marked where the window cuts them, so a window of
// exactly 80 columns counts as big enough.
#pragma once

#include <string>

#include "screen/canvas.hpp"
#include "screen/viewport.hpp"

namespace textscreen {

inline constexpr int kNeededCols = 80;
inline constexpr int kNeededRows = kRows;

// The notice for a window of cols x rows, in UTF-8: the size needed and the size it has.
std::string size_notice(int cols, int rows);

// The notice as a row of cells in reverse video (kReverse), for a window of cols x rows with
// width columns to write it in: cut to that width, never with half a character at its end.
// The cells after it are blank.
Viewport::Row notice_row(int cols, int rows, int width);

}  // namespace textscreen
