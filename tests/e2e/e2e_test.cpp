// The real program in tmux, used as a person would use it.
#include <signal.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/support/reference.hpp"
#include "tests/support/texts.hpp"
#include "tmux.hpp"

namespace {

using e2e::Options;
using e2e::Tmux;

const std::string kFours(39, '4');

// The whole screen of a pass: prompt, number, progress message, then the twenty rows.
std::string pass_screen(const std::string& number, const std::vector<std::string>& rows) {
  std::string screen = kPrompt + "\n" + number + "\n\n" + kProgress + "\n";
  for (const auto& row : rows) screen += row + "\n";
  return screen;
}

// Table rows worked out by the reference, cut where the terminal's width cuts them.
std::vector<std::string> reference_table(const std::string& number, std::size_t cols) {
  std::vector<std::string> rows;
  for (int d = 0; d <= 9; ++d) {
    const ReferenceRows r = reference_rows(number, d);
    rows.push_back(r.candidate.substr(0, cols));
    rows.push_back(r.result.substr(0, cols));
  }
  return rows;
}

const std::vector<std::string> kRowsOfTwo = {"2.0",  "4.00", "2.1",  "4.41", "2.2",  "4.84", "2.3",
                                             "5.29", "2.4",  "5.76", "2.5",  "6.25", "2.6",  "6.76",
                                             "2.7",  "7.29", "2.8",  "7.84", "2.9",  "8.41"};
const std::vector<std::string> kRowsOf141 = {
    "1.410",    "1.988100", "1.411",    "1.990921", "1.412",    "1.993744", "1.413",
    "1.996569", "1.414",    "1.999396", "1.415",    "2.002225", "1.416",    "2.005056",
    "1.417",    "2.007889", "1.418",    "2.010724", "1.419",    "2.013561"};

void enter(Tmux& t, const std::string& line) {
  t.type(line);
  t.keys("Enter");
}

TEST(Terminal, PromptWaitsForALineJustAfterTheNumber) {
  Tmux t;
  ASSERT_TRUE(t.wait_for_screen(kPrompt + "\n\n\n"));
  EXPECT_EQ(t.cursor(), std::pair(0, 1));
  enter(t, "12");
  ASSERT_TRUE(t.wait_for_row(4, "12.0"));
  EXPECT_EQ(t.cursor(), std::pair(2, 1));
}

struct Size {
  int cols;
  int rows;
};

void PrintTo(const Size& s, std::ostream* os) { *os << s.cols << "x" << s.rows; }

class FullTables : public testing::TestWithParam<Size> {};

TEST_P(FullTables, TwoThenOnePointFourOneThenThirtyNineDigits) {
  const Size size = GetParam();
  Tmux t(e2e::sized(size.cols, size.rows));
  ASSERT_TRUE(t.wait_for_screen(kPrompt));
  enter(t, "2");
  ASSERT_TRUE(t.wait_for_screen(pass_screen("2", kRowsOfTwo)));
  enter(t, "*");
  t.type("9");
  enter(t, "1.41");
  ASSERT_TRUE(t.wait_for_screen(pass_screen("1.41", kRowsOf141)));
  enter(t, "*");
  t.type("9");
  enter(t, kFours);
  // 81-character rows: whole on 100 columns, the last column cut on 80, and no row moved.
  ASSERT_TRUE(t.wait_for_screen(
      pass_screen(kFours, reference_table(kFours, static_cast<std::size_t>(size.cols)))));
}

INSTANTIATE_TEST_SUITE_P(Sizes, FullTables, testing::Values(Size{100, 24}, Size{80, 24}),
                         [](const auto& info) {
                           return std::to_string(info.param.cols) + "x" +
                                  std::to_string(info.param.rows);
                         });

TEST(Terminal, ColoursOfTheTable) {
  Tmux t;
  enter(t, "2");
  ASSERT_TRUE(t.wait_for_screen(pass_screen("2", kRowsOfTwo)));
  const std::vector<std::string> rows = e2e::rows_of(t.screen_with_escapes());
  ASSERT_GE(rows.size(), 24u);
  EXPECT_EQ(e2e::colours_of(rows[0]), e2e::colours_of(kPrompt)) << "the prompt";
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
  ASSERT_TRUE(t.wait_for_screen(kPrompt));
  t.start_recording();
  enter(t, "2");
  ASSERT_TRUE(t.wait_for_screen(pass_screen("2", kRowsOfTwo)));
  EXPECT_EQ(e2e::count_bells(t.recorded()), 10);
  enter(t, "");
  ASSERT_TRUE(t.wait_for([&](const e2e::Screen&) { return e2e::count_bells(t.recorded()) >= 20; },
                         "the second pass's bells"));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(e2e::count_bells(t.recorded()), 20);
}

TEST(Terminal, StarBlanksTheTableAndAsksToQuit) {
  Tmux t;
  enter(t, "2");
  ASSERT_TRUE(t.wait_for_screen(pass_screen("2", kRowsOfTwo)));
  enter(t, "*");
  std::string expected = kPrompt + "\n2*\n";  // the line as typed stays in view
  for (int r = 2; r < 23; ++r) expected += "\n";
  ASSERT_TRUE(t.wait_for_screen(expected + kQuit + "\n"));
  t.type("9");
  ASSERT_TRUE(t.wait_for_screen(kPrompt + "\n\n\n\n\n"));
  enter(t, "3");
  ASSERT_TRUE(t.wait_for_row(5, "9.00"));
}

TEST(Terminal, MinusRemovesTheLastCharacter) {
  Tmux t;
  enter(t, "1２");
  ASSERT_TRUE(t.wait_for_row(4, "1２.0"));
  enter(t, "-");
  std::string expected = kPrompt + "\n1\n";
  for (int r = 2; r < 24; ++r) expected += "\n";
  ASSERT_TRUE(t.wait_for_screen(expected));
  EXPECT_EQ(t.cursor(), std::pair(1, 1));
}

TEST(Terminal, TooLongThenQuitEndsWithStatusZero) {
  Tmux t;
  enter(t, std::string(39, '1'));
  ASSERT_TRUE(t.wait_for([](const e2e::Screen& s) { return s.size() > 4 && s[4].size() == 41; },
                         "the table of 39 ones"));
  enter(t, "5");
  ASSERT_TRUE(t.wait_for_row_start(23, kTooLong));
  t.type("1");  // only dismisses the message
  ASSERT_TRUE(t.wait_for_row_start(23, kQuit));
  ASSERT_TRUE(e2e::process_running(t.pid()));
  t.type("1");
  EXPECT_EQ(t.exit_status(), 0);
  EXPECT_TRUE(e2e::terminal_is_sane(t)) << t.stty_after();
}

TEST(Terminal, SpecialKeysAtTheQuitPromptDoNothing) {
  Tmux t;
  enter(t, "*");
  ASSERT_TRUE(t.wait_for([](const e2e::Screen& s) { return s.size() > 23 && !s[23].empty(); },
                         "the quit prompt"));
  const e2e::Screen before = t.screen();
  t.keys("F5");
  t.keys("F1 Up Down Left Home End NPage BSpace Escape");
  t.type("Yy0");
  t.keys("Enter");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(t.screen(), before);
  EXPECT_TRUE(e2e::process_running(t.pid()));
  EXPECT_FALSE(t.exit_status(0.1).has_value());
  t.type("1");
  EXPECT_EQ(t.exit_status(), 0);
}

TEST(Terminal, CtrlCEndsByTheSignalAndLeavesTheTerminalSane) {
  Tmux t;
  enter(t, "2");
  ASSERT_TRUE(t.wait_for_screen(pass_screen("2", kRowsOfTwo)));
  t.keys("C-c");
  EXPECT_EQ(t.exit_status(), 128 + SIGINT);
  EXPECT_TRUE(e2e::terminal_is_sane(t)) << t.stty_after();
}

TEST(Terminal, EndsSoonAfterTheTerminalIsGone) {
  Tmux t;
  ASSERT_TRUE(t.wait_for_screen(kPrompt));
  const int pid = t.pid();
  ASSERT_TRUE(e2e::process_running(pid));
  const long cpu_before = e2e::cpu_ticks(pid);
  t.kill_server();
  const auto start = std::chrono::steady_clock::now();
  while (e2e::process_running(pid) &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(2))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(e2e::process_running(pid)) << "still running 2 s after the terminal went away";
  if (e2e::process_running(pid)) {
    EXPECT_LE(e2e::cpu_ticks(pid) - cpu_before, 20) << "spinning while it lingers";
    kill(pid, SIGKILL);
  }
}

TEST(Terminal, ResizeRedrawsAndKeepsTheHalfTypedLine) {
  Tmux t(e2e::sized(80, 24));
  enter(t, "2");
  ASSERT_TRUE(t.wait_for_screen(pass_screen("2", kRowsOfTwo)));
  t.type("12");
  ASSERT_TRUE(t.wait_for_row(1, "212"));
  const e2e::Screen before = t.screen();
  t.resize(40, 10);
  ASSERT_TRUE(t.wait_for([](const e2e::Screen& s) { return s.size() == 10; }, "the small size"));
  ASSERT_TRUE(t.wait_for([](const e2e::Screen& s) { return s[1] == "212" && s[4] == "2.0"; },
                         "the part that fits"));
  t.resize(80, 24);
  ASSERT_TRUE(t.wait_for([&](const e2e::Screen& s) { return s == before; }, "the same screen"));
  enter(t, "3");
  ASSERT_TRUE(t.wait_for_row(4, "2123.0"));
}

TEST(Terminal, BurstOfControlKeysEscapesAndEmojiLeavesTheLayout) {
  Tmux t;
  ASSERT_TRUE(t.wait_for_screen(kPrompt));
  t.type("1");
  t.keys("C-a C-b C-e C-k C-u C-w Tab F5 F12 Up Down PPage NPage Insert");
  t.send_bytes("\x1b[1;5A\x1b[99~\x1bOP\x1b[200~\x1b[201~\x1b]0;title\x07\x1bx");
  t.type("😀🎉");
  t.send_bytes("\x01\x02\x1b");
  // A lone ESC with a key right behind it is Alt and that key, as in any terminal program.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  enter(t, ".5");
  ASSERT_TRUE(t.wait_for_row(5, "2.2500"));
  const e2e::Screen s = t.screen();
  EXPECT_EQ(s[0], kPrompt);
  EXPECT_EQ(s[1], "1.5");
  EXPECT_EQ(s[2], "");
  EXPECT_EQ(s[3], kProgress);
  EXPECT_EQ(s[4], "1.50");
}

TEST(Terminal, QuitPromptAfterTheFiveHundredthPass) {
  Tmux t(e2e::sized(80, 24));
  ASSERT_TRUE(t.wait_for_screen(kPrompt));
  std::string enters;
  for (int i = 0; i < 50; ++i) enters += "Enter ";
  for (int i = 0; i < 10; ++i) t.keys(enters);
  ASSERT_TRUE(t.wait_for_row(23, ".81" + kQuit.substr(3), 30));
  EXPECT_EQ(t.screen()[1], "");
  EXPECT_TRUE(e2e::process_running(t.pid()));
}

}  // namespace
