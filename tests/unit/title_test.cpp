// The window's title: set only where the terminal can put the user's back, and pushed and
// popped in the form each terminal honours. The entries are those of Debian's terminfo, cut
// to what the title depends on.
#include <gtest/gtest.h>

#include <string>

#include "terminal/title.hpp"
#include "terminfo/terminfo.hpp"

namespace {

using textscreen::TitleWay;

struct TitleCase {
  const char* term;
  const char* smcup;
  bool xt;
  const char* tsl;
  TitleWay way;
  const char* set;  // what follows smcup; the pop before rmcup is "\x1b[23;0t" after a push
};

const char* const kXtermSmcup = "\x1b[?1049h\x1b[22;0;0t";

class Title : public testing::TestWithParam<TitleCase> {};

TEST_P(Title, PushedAndPoppedWhereTheTerminalCanPutItBack) {
  const TitleCase& c = GetParam();
  textscreen::Terminfo caps;
  caps.name = c.term;
  caps.smcup = c.smcup;
  caps.xt = c.xt;
  caps.tsl = c.tsl;
  caps.fsl = *c.tsl != '\0' ? "\a" : "";
  EXPECT_EQ(textscreen::title_way(caps), c.way);
  const textscreen::TitleSequences title = textscreen::title_sequences(caps, "T");
  EXPECT_EQ(title.set, c.set);
  EXPECT_EQ(title.restore, c.way == TitleWay::Push ? "\x1b[23;0t" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, Title,
    testing::Values(
        // xterm's smcup pushes the title itself.
        TitleCase{"xterm-256color", kXtermSmcup, true, "", TitleWay::Smcup, "\x1b]2;T\a"},
        TitleCase{"alacritty", kXtermSmcup, true, "\x1b]2;", TitleWay::Smcup, "\x1b]2;T\a"},
        // mlterm's entry is xterm's, but mlterm takes only the two-parameter form.
        TitleCase{"mlterm", kXtermSmcup, true, "", TitleWay::Push, "\x1b[22;0t\x1b]2;T\a"},
        // st-256color claims xterm's title sequences, but st keeps no stack: no title at all.
        TitleCase{"st-256color", "\x1b[?1049h", true, "\x1b]0;", TitleWay::None, ""},
        TitleCase{"st", "\x1b[?1049h", true, "\x1b]0;", TitleWay::None, ""},
        TitleCase{"tmux-256color", "\x1b[?1049h", false, "\x1b]0;", TitleWay::Push,
                  "\x1b[22;0t\x1b]0;T\a"},
        TitleCase{"xterm-kitty", "\x1b[?1049h", false, "\x1b]2;", TitleWay::Push,
                  "\x1b[22;0t\x1b]2;T\a"},
        // Nothing says that these keep a stack.
        TitleCase{"rxvt-unicode-256color", "\x1b[?1049h", false, "\x1b]2;", TitleWay::None, ""},
        TitleCase{"screen", "\x1b[?1049h", false, "", TitleWay::None, ""},
        TitleCase{"linux", "", false, "", TitleWay::None, ""}),
    [](const auto& info) {
      std::string name = info.param.term;
      for (char& c : name)
        if (c == '-') c = '_';
      return name;
    });

}  // namespace
