// What the terminal backend says on a terminal too small for the screen.
//
// The screen needs 80 columns and 24 rows. The canvas's 81st column is only ever reached by
// the longest result rows, which are marked where the terminal cuts them, so a terminal of
// exactly 80 columns counts as big enough.
#pragma once

#include <string>

#include "screen/canvas.hpp"

namespace textscreen {

inline constexpr int kNeededCols = 80;
inline constexpr int kNeededRows = kRows;

// The notice for a terminal of cols x rows, in UTF-8: the size needed and the size it has.
std::string size_notice(int cols, int rows);

}  // namespace textscreen
