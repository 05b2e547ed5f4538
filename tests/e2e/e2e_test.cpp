// The real program in tmux, used as a person would use it.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "proc.hpp"
#include "screens.hpp"
#include "sgr.hpp"
#include "tests/support/texts.hpp"
#include "tmux.hpp"

namespace {

using e2e::first_screen;
using e2e::pass_screen;
using e2e::prompt_screen;
using e2e::reference_table;
using e2e::Tmux;

// Drives the program with keystrokes through tmux and compares whole screens with expected ones.
// Each test starts a session of its own, so no typed line or table carries over. Keys may arrive
// before the program has drawn, so a test waits for the expected screen and then reads the cursor,
// colours or bells. A number and Enter give ten candidates with their squares; the line stays open
// for more digits until "*" leads to the quit prompt.
const std::string kFours(39, '4');

// Candidate and square in turn: 2.3 is followed by 5.29. As literals they check the program
// without leaning on reference_table.
const std::vector<std::string> kRowsOfTwo = {"2.0",  "4.00", "2.1",  "4.41", "2.2",  "4.84", "2.3",
                                             "5.29", "2.4",  "5.76", "2.5",  "6.25", "2.6",  "6.76",
                                             "2.7",  "7.29", "2.8",  "7.84", "2.9",  "8.41"};
// A number that already has its point gains just a digit: 1.41 leads to 1.414, and the square has
// twice the decimals, 1.999396.
const std::vector<std::string> kRowsOf141 = {
    "1.410",    "1.988100", "1.411",    "1.990921", "1.412",    "1.993744", "1.413",
    "1.996569", "1.414",    "1.999396", "1.415",    "2.002225", "1.416",    "2.005056",
    "1.417",    "2.007889", "1.418",    "2.010724", "1.419",    "2.013561"};

TEST(Terminal, PromptWaitsForALineJustAfterTheNumber) {
  Tmux t;
  ASSERT_TRUE(t.wait_for_screen(first_screen()));
  EXPECT_EQ(t.cursor(), std::pair(0, 1));
  t.enter("12");
  ASSERT_TRUE(t.wait_for_screen(pass_screen("12", reference_table("12", 100))));
  // Column, then row, counted from 0: the cursor is back behind "12", so the next digit typed is
  // appended to it.
  EXPECT_EQ(t.cursor(), std::pair(2, 1));
}

using e2e::Size;

class FullTables : public testing::TestWithParam<Size> {};

TEST_P(FullTables, TwoThenOnePointFourOneThenThirtyNineDigits) {
  const Size size = GetParam();
  Tmux t(e2e::sized(size.cols, size.rows));
  ASSERT_TRUE(t.wait_for_screen(first_screen("", size)));
  t.enter("2");
  ASSERT_TRUE(t.wait_for_screen(pass_screen("2", kRowsOfTwo, size)));
  // The line has to be emptied by "*" and 9 first; otherwise 1.41 would be appended to the 2.
  t.enter("*");
  t.type("9");
  t.enter("1.41");
  ASSERT_TRUE(t.wait_for_screen(pass_screen("1.41", kRowsOf141, size)));
  t.enter("*");
  t.type("9");
  t.enter(kFours);
  // 81-character rows: whole on 100 columns, cut and marked on 80, and no row moved.
  ASSERT_TRUE(t.wait_for_screen(
      pass_screen(kFours, reference_table(kFours, static_cast<std::size_t>(size.cols)), size)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, FullTables, testing::Values(Size{100, 24}, Size{80, 24}),
                         [](const auto& info) { return e2e::name_of(info.param); });

TEST(Terminal, ColoursOfTheTable) {
  Tmux t;
  t.enter("2");
  ASSERT_TRUE(t.wait_for_screen(pass_screen("2", kRowsOfTwo)));
  const std::vector<std::string> rows = e2e::rows_of(t.screen_with_escapes());
  // The loop below reads up to row 2 * 9 + 5 = 23.
  ASSERT_GE(rows.size(), 24u);
  EXPECT_EQ(e2e::colours_of(rows[0]), e2e::colours_of(kPrompt)) << "the prompt";
  // Ties the comparison above to a fixed value, so that the two sides cannot agree on a wrong
  // colour.
  EXPECT_EQ(e2e::colours_of(kPrompt), std::string(48, '7'));
  EXPECT_EQ(e2e::colours_of(rows[3]), std::string(10, '7') + std::string(16, '6'))
      << "the progress message";
  for (std::size_t d = 0; d <= 9; ++d) {
    EXPECT_EQ(e2e::colours_of(rows[2 * d + 4]), "777") << "candidate row " << d;
    EXPECT_EQ(e2e::colours_of(rows[2 * d + 5]), "6666") << "result row " << d;
  }
}

TEST(Terminal, TenBellsAPass) {
  Tmux t;
  ASSERT_TRUE(t.wait_for_screen(first_screen()));
  t.start_recording();
  t.enter("2");
  ASSERT_TRUE(t.wait_for_screen(pass_screen("2", kRowsOfTwo)));
  EXPECT_EQ(e2e::count_bells(t.recorded()), 10);
  // Enter alone runs the same number again. The finished screen looks the same as before, so the
  // bells are what shows that the second pass is done.
  t.enter("");
  ASSERT_TRUE(t.wait_for([&](const e2e::Screen&) { return e2e::count_bells(t.recorded()) >= 20; },
                         "the second pass's bells"));
  // Time for a surplus bell to arrive; the wait above already ends at the twentieth.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(e2e::count_bells(t.recorded()), 20);
}

TEST(Terminal, StarBlanksTheTableAndAsksToQuit) {
  Tmux t;
  t.enter("2");
  ASSERT_TRUE(t.wait_for_screen(pass_screen("2", kRowsOfTwo)));
  t.enter("*");
  ASSERT_TRUE(t.wait_for_screen(prompt_screen("2*", kQuit)));  // the line as typed stays in view
  t.type("9");
  ASSERT_TRUE(t.wait_for_screen(first_screen()));
  // A table for 3, not for 23, shows that 9 emptied the line.
  t.enter("3");
  ASSERT_TRUE(t.wait_for_screen(pass_screen("3", reference_table("3", 100))));
}

// The full-width ２ is one character but three bytes and two columns. "-" has to take it whole,
// which leaves the cursor at column 1.
TEST(Terminal, MinusRemovesTheLastCharacter) {
  Tmux t;
  t.enter("1２");
  ASSERT_TRUE(t.wait_for_row(4, "1２.0"));
  t.enter("-");
  ASSERT_TRUE(t.wait_for_screen(prompt_screen("1")));
  EXPECT_EQ(t.cursor(), std::pair(1, 1));
}

TEST(Terminal, TooLongThenQuitEndsWithStatusZero) {
  Tmux t;
  const std::string ones(39, '1');
  t.enter(ones);
  ASSERT_TRUE(t.wait_for_screen(pass_screen(ones, reference_table(ones, 100))));
  t.enter("5");
  ASSERT_TRUE(t.wait_for_screen(prompt_screen(ones + "5", kTooLong)));
  t.type("1");  // only dismisses the message
  ASSERT_TRUE(t.wait_for_screen(prompt_screen(ones + "5", kQuit)));
  // The first 1 must not count as an answer to the quit prompt as well.
  ASSERT_TRUE(e2e::process_running(t.pid()));
  t.type("1");
  EXPECT_EQ(t.exit_status(), 0);
  EXPECT_TRUE(e2e::terminal_is_sane(t)) << t.stty_after();
}

TEST(Terminal, SpecialKeysAtTheQuitPromptDoNothing) {
  Tmux t;
  t.enter("*");
  ASSERT_TRUE(t.wait_for_screen(prompt_screen("*", kQuit)));
  const e2e::Screen before = t.screen();
  t.keys("F5");
  // F1 opens the help page and the key after it closes the page again, so the screen should end as
  // it began.
  t.keys("F1 Up Down Left Home End NPage BSpace Escape");
  t.type("Yy0");
  t.keys("Enter");
  // No change is expected, so there is no screen to wait for; a late reaction gets this long to
  // show.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(t.screen(), before);
  EXPECT_TRUE(e2e::process_running(t.pid()));
  EXPECT_FALSE(t.exit_status(0.1).has_value());
  t.type("1");
  EXPECT_EQ(t.exit_status(), 0);
}

TEST(Terminal, BurstOfControlKeysEscapesAndEmojiLeavesTheLayout) {
  Tmux t;
  ASSERT_TRUE(t.wait_for_screen(first_screen()));
  t.type("1");
  t.keys("C-o C-n C-p C-t Tab F5 F12 Up Down PPage NPage Insert");  // C-g and F1 are help's
  // Ctrl-Up, an unknown sequence, F2, an empty bracketed paste, a title string ended by BEL, and
  // Alt-x. None may leave a character in the line, which must read "1.5" at the end.
  t.send_bytes("\x1b[1;5A\x1b[99~\x1bOQ\x1b[200~\x1b[201~\x1b]0;title\x07\x1bx");
  t.type("😀🎉");
  t.send_bytes("\x0e\x10\x1b");
  // A lone ESC with a key right behind it is Alt and that key, as in any terminal program;
  // alone for longer than a sequence may take to arrive, it is a key of its own.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  t.enter(".5");
  ASSERT_TRUE(t.wait_for_screen(pass_screen("1.5", reference_table("1.5", 100))));
}

TEST(Terminal, QuitPromptAfterTheFiveHundredthPass) {
  const Size size{80, 24};
  Tmux t(e2e::sized(size.cols, size.rows));
  ASSERT_TRUE(t.wait_for_screen(first_screen("", size)));
  // Ten batches of 50 Enters make 500 passes, all on the empty line.
  std::string enters;
  for (int i = 0; i < 50; ++i) enters += "Enter ";
  for (int i = 0; i < 10; ++i) t.keys(enters);
  ASSERT_TRUE(
      t.wait_for_screen(pass_screen("", e2e::with_quit_prompt(reference_table("", 80)), size), 30));
  EXPECT_TRUE(e2e::process_running(t.pid()));
}

}  // namespace
