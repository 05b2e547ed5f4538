// The screen written from each terminal type's own terminfo entry: whole screens the same on
// every type, at exactly 80x24, where the longest rows reach the last column of the last row
// and a wrong move or a wrap would show at once; and the terminal given back on the way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "screens.hpp"
#include "sgr.hpp"
#include "tests/support/texts.hpp"
#include "tmux.hpp"

namespace {

using e2e::Tmux;

constexpr e2e::Size kPane{80, 24};

class TerminalType : public testing::TestWithParam<const char*> {};

TEST_P(TerminalType, WholeScreensAndTheTerminalGivenBack) {
  e2e::Options options = e2e::sized(80, 24);
  options.env += std::string(" TERM=") + GetParam();
  Tmux t(options);
  ASSERT_TRUE(t.wait_for_screen(e2e::first_screen("", kPane)));
  t.start_recording();
  // Rows of 81 characters, cut and marked in the last column, the bottom right cell too.
  const std::string fours(39, '4');
  t.enter(fours);
  ASSERT_TRUE(t.wait_for_screen(e2e::pass_screen(fours, e2e::reference_table(fours, 80), kPane)));
  EXPECT_EQ(t.screen()[23].back(), '>');
  // Shorter rows over longer ones, and a line edited back.
  t.enter("-");
  t.enter("-");
  t.enter("5");
  const std::string shorter = fours.substr(0, 37) + "5";
  ASSERT_TRUE(
      t.wait_for_screen(e2e::pass_screen(shorter, e2e::reference_table(shorter, 80), kPane)));
  EXPECT_EQ(t.cursor(), std::pair(38, 1));
  EXPECT_EQ(e2e::count_bells(t.recorded()), 20);
  t.enter("*");
  ASSERT_TRUE(t.wait_for_screen(e2e::prompt_screen(shorter + "*", kQuit, kPane)));
  t.type("1");
  EXPECT_EQ(t.exit_status(), 0);
  // The number is left at column 0 of a row of its own, with or without an alternate screen.
  EXPECT_TRUE(t.wait_for(
      [&](const e2e::Screen& s) { return std::find(s.begin(), s.end(), shorter) != s.end(); },
      "the number on a row of its own"));
  EXPECT_TRUE(e2e::terminal_is_sane(t)) << t.stty_after();
}

INSTANTIATE_TEST_SUITE_P(Types, TerminalType,
                         testing::Values("tmux-256color", "xterm-256color", "xterm", "screen",
                                         "linux", "vt100"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
