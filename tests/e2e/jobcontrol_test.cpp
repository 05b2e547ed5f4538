// The program stopped as a job and brought back: by Ctrl-Z or by a stop from outside, then fg,
// which gives the terminal back to it with the screen as it was.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "screens.hpp"
#include "tests/support/named_cases.hpp"
#include "tmux.hpp"

namespace {

using e2e::first_screen;
using e2e::Options;
using e2e::pass_screen;
using e2e::prompt_screen;
using e2e::reference_table;
using e2e::Tmux;

// Whether the shell has said that its job stopped.
bool says_stopped(const e2e::Screen& s) {
  return std::ranges::any_of(
      s, [](const std::string& row) { return row.find("Stopped") != std::string::npos; });
}

// How many times text stands in out.
std::size_t count_of(const std::string& out, std::string_view text) {
  std::size_t n = 0;
  for (auto at = out.find(text); at != std::string::npos; at = out.find(text, at + text.size()))
    ++n;
  return n;
}

struct Stop {
  const char* name;
  bool ctrl_z;  // else SIGSTOP from outside, which the program does not see coming
};

class JobControl : public testing::TestWithParam<Stop> {};

// Brought back with the half-typed line, and the terminal's title stack as it was: every
// title pushed on the way in is popped on the way out, however often it was taken over.
TEST_P(JobControl, FgTakesTheTerminalBackAndRedrawsWithTheHalfTypedLine) {
  Options options;
  options.shell = true;
  Tmux t(options);
  ASSERT_TRUE(t.wait_for_screen(e2e::literal_of({"$"})));
  t.start_recording();
  t.enter(Tmux::program());
  ASSERT_TRUE(t.wait_for_screen(first_screen()));
  t.enter("2");
  ASSERT_TRUE(t.wait_for_screen(pass_screen("2", reference_table("2", 100))));
  t.type("1.4");
  const std::string before = pass_screen("21.4", reference_table("2", 100));
  ASSERT_TRUE(t.wait_for_screen(before));
  if (GetParam().ctrl_z) {
    t.keys("C-z");
  } else {
    ASSERT_EQ(kill(t.foreground_pid(), SIGSTOP), 0);
  }
  ASSERT_TRUE(t.wait_for(says_stopped, "the shell's word that the job stopped"));
  if (GetParam().ctrl_z) {
    EXPECT_FALSE(t.alternate_screen_on());
  }
  t.enter("fg");
  ASSERT_TRUE(t.wait_for_screen(before));
  t.type("2");  // echoed by the program alone, at the end of the line
  ASSERT_TRUE(t.wait_for_screen(pass_screen("21.42", reference_table("2", 100))));
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for_screen(pass_screen("21.42", reference_table("21.42", 100))));
  t.enter("*");
  t.type("1");
  ASSERT_TRUE(
      t.wait_for([](const e2e::Screen& s) { return std::ranges::find(s, "21.42") != s.end(); },
                 "the number left on the shell's screen"));
  const std::string out = t.recorded();
  EXPECT_GE(count_of(out, "\x1b[22;0t"), 1U);
  EXPECT_EQ(count_of(out, "\x1b[22;0t"), count_of(out, "\x1b[23;0t"));
}

INSTANTIATE_TEST_SUITE_P(Stops, JobControl,
                         testing::Values(Stop{"CtrlZ", true}, Stop{"SigstopFromOutside", false}),
                         case_name);

}  // namespace
