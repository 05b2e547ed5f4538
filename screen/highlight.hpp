// How colour 6, the program's highlight, is shown on a terminal: one rule for every backend
// that writes to one, drawing the full screen or line by line.
#pragma once

#include <optional>

namespace textscreen {

enum class Highlight {
  None,     // bold: no colours, or NO_COLOR
  Yellow,   // 8 colours on a dark background
  Magenta,  // 8 colours on a light background, or one whose colour is not known
  Dark256,  // palette colour 136, on a dark background or one not known
  Light256  // palette colour 130, on a light background
};

// The highlight for a terminal of so many colours, whose background is dark, light or not
// known (yet); no colour at all where the user asked for none (NO_COLOR).
Highlight highlight_for(int colours, bool no_colour, std::optional<bool> dark);

// The foreground colour number the highlight is set with (terminfo's setaf), or -1 for bold.
int highlight_colour(Highlight highlight);

}  // namespace textscreen
