// Keys and signals from every side: the keypad in either of its modes under each terminal type,
// mouse reports, the editing keys, output stopped with Ctrl-S, signals ignored from the start
// and a size given in the environment.
#include <signal.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "screens.hpp"
#include "tests/support/named_cases.hpp"
#include "tests/support/texts.hpp"
#include "tmux.hpp"

namespace {

using e2e::first_screen;
using e2e::Options;
using e2e::pass_screen;
using e2e::prompt_screen;
using e2e::reference_table;
using e2e::Tmux;

struct KeypadCase {
  const char* name;
  const char* term;
  bool application;  // the keypad left in application mode, where it sends ESC O and a letter
};

class Keypad : public testing::TestWithParam<KeypadCase> {};

TEST_P(Keypad, EveryKeyTypesWhatIsPrintedOnIt) {
  const KeypadCase& c = GetParam();
  Options options;
  options.env = std::string("TERM=") + c.term + " LC_ALL=C.UTF-8";
  if (c.application) options.before = R"(printf '\033=';)";  // as an earlier program left it
  Tmux t(options);
  ASSERT_TRUE(t.wait_for_screen(first_screen()));
  t.type("7");
  t.keys("KP1 KP2 KP. KP5 KPEnter");
  ASSERT_TRUE(t.wait_for_screen(pass_screen("712.5", reference_table("712.5", 100))));
  t.keys("KP- KPEnter");
  ASSERT_TRUE(t.wait_for_screen(prompt_screen("712.")));
  t.keys("KP0 KP3 KP4 KP6 KP7 KP8 KP9 KP+ KP/");
  const std::string line = "712.0346789+/";
  ASSERT_TRUE(t.wait_for_screen(prompt_screen(line)));
  t.keys("KPEnter");
  ASSERT_TRUE(t.wait_for_screen(pass_screen(line, reference_table(line, 100))));
  t.keys("KP* KPEnter");
  ASSERT_TRUE(t.wait_for_screen(prompt_screen(line + "*", kQuit)));
  t.keys("KP1");
  EXPECT_EQ(t.exit_status(), 0);
}

INSTANTIATE_TEST_SUITE_P(Terminals, Keypad,
                         testing::Values(KeypadCase{"Tmux", "tmux-256color", true},
                                         KeypadCase{"Xterm", "xterm-256color", true},
                                         KeypadCase{"Screen", "screen", true},
                                         KeypadCase{"Linux", "linux", true},
                                         KeypadCase{"XtermNumericMode", "xterm-256color", false}),
                         case_name);

TEST(Mouse, ReportsOfAnOldTerminalModeAreSwallowedWhole) {
  Tmux t;
  ASSERT_TRUE(t.wait_for_screen(first_screen()));
  t.type("1");
  // A press and a release at column 11, row 6, then a press past column 95, where the bytes of
  // the report are no longer ASCII.
  t.send_bytes("\x1b[M +&\x1b[M#+&\x1b[M \xe0\x30");
  t.type("2");
  ASSERT_TRUE(t.wait_for_screen(first_screen("12")));
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for_screen(pass_screen("12", reference_table("12", 100))));
}

TEST(Editing, ControlKeysEditTheLine) {
  Tmux t;
  ASSERT_TRUE(t.wait_for_screen(first_screen()));
  t.type("12 345 678");
  const std::pair<const char*, const char*> steps[] = {
      {"C-w", "12 345"},            // the word before the cursor
      {"C-a C-f C-d", "1 345"},     // the character under the cursor
      {"C-e C-b C-b C-h", "1 35"},  // Ctrl-H as Backspace
      {"C-k", "1 3"},               // to the end
      {"C-b C-u", "3"},             // to the start
      {"9 C-e 7", "937"},           // the cursor at the start, then at the end again
  };
  for (const auto& [keys, line] : steps) {
    t.keys(keys);
    ASSERT_TRUE(t.wait_for_screen(first_screen(line))) << "after " << keys;
  }
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for_screen(pass_screen("937", reference_table("937", 100))));
  t.keys("C-d");  // on an empty line: as "*" and Enter
  ASSERT_TRUE(t.wait_for_screen(prompt_screen("937", kQuit)));  // nothing echoed
  t.type("1");
  EXPECT_EQ(t.exit_status(), 0);
}

TEST(Editing, CtrlLRedrawsAScreenThatSomethingElseWroteOver) {
  Tmux t;
  t.enter("2");
  ASSERT_TRUE(t.wait_for_screen(pass_screen("2", reference_table("2", 100))));
  t.type("1");
  const std::string before = pass_screen("21", reference_table("2", 100));
  ASSERT_TRUE(t.wait_for_screen(before));
  t.write_to_terminal("\x1b[H\x1b[2Ja message from elsewhere\r\n");
  ASSERT_TRUE(t.wait_for_screen(e2e::literal_of({"a message from elsewhere"})));
  t.keys("C-l");
  ASSERT_TRUE(t.wait_for_screen(before));
  EXPECT_EQ(t.cursor(), std::pair(2, 1));
  t.enter("5");  // the line went on as it was
  ASSERT_TRUE(t.wait_for_screen(pass_screen("215", reference_table("215", 100))));
}

TEST(Signals, IgnoredAtStartStayIgnored) {
  Options options;
  options.before = "trap '' HUP INT USR1;";  // as nohup, or a shell for a job in the background
  Tmux t(options);
  ASSERT_TRUE(t.wait_for_screen(first_screen()));
  for (int sig : {SIGHUP, SIGINT, SIGUSR1}) ASSERT_EQ(kill(t.pid(), sig), 0);
  t.enter("3");
  ASSERT_TRUE(t.wait_for_screen(pass_screen("3", reference_table("3", 100))));
  EXPECT_FALSE(t.exit_status(0.1).has_value());
}

TEST(Signals, EndingSignalWhileOutputIsStoppedStillEnds) {
  Tmux t;
  ASSERT_TRUE(t.wait_for_screen(first_screen()));
  t.keys("C-s");  // the terminal takes no more output until Ctrl-Q
  t.type("5");    // its echo now waits on the stopped output
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(t.screen()[1], "");
  ASSERT_EQ(kill(t.pid(), SIGTERM), 0);
  EXPECT_EQ(t.exit_status(), 128 + SIGTERM);
  EXPECT_TRUE(e2e::terminal_is_sane(t)) << t.stty_after();
}

TEST(Size, TheTerminalsOwnOverCOLUMNSAndLINES) {
  Options options = e2e::sized(80, 24);
  options.env = "COLUMNS=100 LINES=30 LC_ALL=C.UTF-8";
  Tmux t(options);
  const std::string fours(39, '4');
  t.enter(fours);
  // 81-character rows cut at the terminal's 80 columns, and no row moved.
  ASSERT_TRUE(t.wait_for_screen(pass_screen(fours, reference_table(fours, 80), {80, 24})));
}

}  // namespace
