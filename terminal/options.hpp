// The command line. A run takes no arguments but --plain, which asks for the line-by-line
// program on any terminal; --help and --version answer without a terminal, and anything else
// is refused, before the screen is touched.
#pragma once

#include <optional>

namespace squaring {

// Handles the arguments after the program's name. Returns nothing when the program is to run
// (no arguments, or --plain alone, which sets plain), else the exit status after printing
// what they asked for: 0 for the usage or the version, 1 when that could not be written, 2
// for an argument it does not know.
std::optional<int> handle_options(int argc, char** argv, bool& plain);

}  // namespace squaring
