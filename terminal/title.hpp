// The window's title while the program runs, and the user's own put back afterwards.
//
// A title is set only where the terminal can give the one it replaced back: by its title stack,
// pushed and popped in the form that terminal honours. Which terminal does what is one table
// (title.cpp), read with the terminal's name first, then its terminfo entry.
#pragma once

#include <string>
#include <string_view>

#include "terminfo/terminfo.hpp"

namespace textscreen {

// How the title is saved and restored.
enum class TitleWay {
  None,   // no title: the terminal could not put the user's back
  Smcup,  // smcup and rmcup push and pop it themselves
  Push,   // pushed and popped by the program, with CSI 22;0t and CSI 23;0t
};

TitleWay title_way(const Terminfo& caps);

// What to send after smcup (push, then the title) and before rmcup (pop), for title.
struct TitleSequences {
  std::string set;
  std::string restore;
  std::string title;  // the title alone, for a screen whose push is still on the stack
};
TitleSequences title_sequences(const Terminfo& caps, std::string_view title);

}  // namespace textscreen
