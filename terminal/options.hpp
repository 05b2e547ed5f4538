// The command line. A run takes no arguments; --help and --version answer without a
// terminal, and anything else is refused, before the screen is touched.
#pragma once

#include <optional>

namespace squaring {

// Handles the arguments after the program's name. Returns nothing when there are none (the
// program runs), else the exit status after printing what they asked for: 0 for the usage or
// the version, 1 when that could not be written, 2 for an argument it does not know.
std::optional<int> handle_options(int argc, char** argv);

}  // namespace squaring
