// The help screen's text, in English and Japanese, that F1 (or Ctrl-G) shows over the program's
// screen, and that the page shows beside it. One source, so the two never tell different stories.
#pragma once

#include <string>
#include <vector>

namespace squaring {

// The lines of the help screen in Shift_JIS, each at most 80 columns; an empty string is a
// blank line.
const std::vector<std::string>& help_lines();

}  // namespace squaring
