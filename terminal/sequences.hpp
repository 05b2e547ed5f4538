// The sequences that take the terminal into the program's screen and back out of it: the
// alternate screen, the keypad's keys, and the window's title, where the terminal can put the
// user's own title back afterwards (title.hpp).
#pragma once

#include <string>
#include <string_view>

#include "terminfo/terminfo.hpp"

namespace textscreen {

// The window's title while the program runs.
inline constexpr std::string_view kTitle = "squaring-aid: square roots digit by digit (F1: help)";

struct ScreenSequences {
  std::string enter;  // at the start, and after the program gave the terminal back for a stop
  std::string leave;  // at the end, and before a stop
  // After a stop from outside, which left the program's screen and title in place but the
  // terminal in the shell's mode: the screen and the title again, but no second push of the
  // user's title, so that the one pop at the end leaves the stack as it was found.
  std::string reenter;
};

ScreenSequences screen_sequences(const Terminfo& caps);

}  // namespace textscreen
