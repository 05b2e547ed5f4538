// The program stopped as a job and brought back: by Ctrl-Z or by a stop from outside, then fg,
// which gives the terminal back to it with the screen as it was.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "screens.hpp"
#include "tmux.hpp"

namespace {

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

TEST(JobControl, CtrlZSuspendsAndFgRedrawsWithTheHalfTypedLine) {
  Options options;
  options.shell = true;
  Tmux t(options);
  ASSERT_TRUE(t.wait_for_screen(e2e::literal_of({"$"})));
  t.type(Tmux::program());
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for_screen(prompt_screen("")));
  t.type("2");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for_screen(pass_screen("2", reference_table("2", 100))));
  t.type("1.4");
  const std::string before = pass_screen("21.4", reference_table("2", 100));
  ASSERT_TRUE(t.wait_for_screen(before));
  t.keys("C-z");
  ASSERT_TRUE(t.wait_for(says_stopped, "the shell's word that the job stopped"));
  EXPECT_FALSE(t.alternate_screen_on());
  t.type("fg");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for_screen(before));
  t.type("2");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for_screen(pass_screen("21.42", reference_table("21.42", 100))));
}

TEST(JobControl, StoppedFromOutsideThenFgTakesTheTerminalBackAndRedraws) {
  Options options;
  options.shell = true;
  Tmux t(options);
  ASSERT_TRUE(t.wait_for_screen(e2e::literal_of({"$"})));
  t.enter(Tmux::program());
  ASSERT_TRUE(t.wait_for_screen(prompt_screen("")));
  t.enter("2");
  ASSERT_TRUE(t.wait_for_screen(pass_screen("2", reference_table("2", 100))));
  t.type("1.4");
  const std::string before = pass_screen("21.4", reference_table("2", 100));
  ASSERT_TRUE(t.wait_for_screen(before));
  ASSERT_EQ(kill(t.foreground_pid(), SIGSTOP), 0);
  ASSERT_TRUE(t.wait_for(says_stopped, "the shell's word that the job stopped"));
  t.enter("fg");
  ASSERT_TRUE(t.wait_for_screen(before));
  t.type("2");  // echoed by the program alone, at the end of the line
  ASSERT_TRUE(t.wait_for_screen(pass_screen("21.42", reference_table("2", 100))));
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for_screen(pass_screen("21.42", reference_table("21.42", 100))));
}

}  // namespace
