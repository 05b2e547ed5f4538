// The program on a bare pty, where the test is the terminal byte for byte: it answers the
// questions the program asks (or does not), sets sizes no emulator offers, stops reading, and
// reads the terminal's mode back after the end. Each table's cases differ only in terminal
// type, size, charset or answer.
#include <signal.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "encoding/charset.hpp"
#include "encoding/sjis.hpp"
#include "tests/e2e/raw_pty.hpp"
#include "tests/support/named_cases.hpp"
#include "tests/support/texts.hpp"

namespace {

using e2e::PtyOptions;
using e2e::RawPty;

// The program started as from `env -i PATH=...`: only the variables given, at the size given.
PtyOptions bare(std::vector<std::string> env, int cols = 80, int rows = 24) {
  PtyOptions options;
  options.env = std::move(env);
  options.cols = cols;
  options.rows = rows;
  return options;
}

bool canonical_with_echo(const termios& t) {
  return (t.c_lflag & ICANON) != 0 && (t.c_lflag & ECHO) != 0;
}

// The prompt's text as it is written: the blanks before it are moved over, not written.
const std::string kPromptText = kPrompt.substr(kPrompt.find_first_not_of(' '));
const std::string kPromptSjis = encoding::sjis_from_utf8(kPromptText);

// ---------------------------------------------------------------------------------------
// The highlight of an 8- and a 256-colour terminal, as the terminal's answer about its
// background decides it; the answer's bytes never reach the line.

struct Background {
  const char* name;
  const char* term;
  const char* answer;  // what the terminal sends back when asked, after the prompt is shown
  const char* highlight;
};

class BackgroundAnswer : public testing::TestWithParam<Background> {};

TEST_P(BackgroundAnswer, ChoosesTheHighlightAndTypesNothing) {
  const Background& p = GetParam();
  RawPty t(bare({"LC_ALL=C.UTF-8", std::string("TERM=") + p.term}));
  ASSERT_TRUE(t.wait_for(kPromptText));
  EXPECT_NE(t.output().find("\x1b]11;?\x1b\\"), std::string::npos) << "the question is asked";
  t.send(p.answer);
  t.send("2\r");
  ASSERT_TRUE(t.wait_for("2.9"));
  t.pause(200);
  const std::string sgr = std::string("\x1b[") + p.highlight + "m";
  EXPECT_NE(t.output().find(sgr + "4.00"), std::string::npos) << "the square in " << p.highlight;
  // The line holds only what was typed: the candidates are 2.0 to 2.9, nothing before them.
  EXPECT_EQ(t.output().find("11;rgb"), std::string::npos);
  EXPECT_EQ(t.output().find("1;2c"), std::string::npos);
  t.send("*\r1");
  EXPECT_EQ(t.exit_status(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BackgroundAnswer,
    testing::Values(
        Background{"Dark8", "xterm", "\x1b]11;rgb:0000/0000/0000\x1b\\\x1b[?1;2c", "33"},
        Background{"Light8", "xterm", "\x1b]11;rgb:ffff/ffff/ffff\x07\x1b[?1;2c", "35"},
        // GNU screen answers the attributes first.
        Background{"AttributesFirst8", "xterm", "\x1b[?1;2c\x1b]11;rgb:0000/0000/0000\x07", "33"},
        Background{"EightBitControls8", "xterm",
                   "\xc2\x9d"
                   "11;rgb:0000/0000/0000\xc2\x9c\xc2\x9b?1;2c",
                   "33"},
        Background{"None8", "xterm", "\x1b[?1;2c", "35"}, Background{"Silent8", "xterm", "", "35"},
        Background{"Dark256", "xterm-256color", "\x1b]11;rgb:1e1e/1e1e/1e1e\x1b\\\x1b[?62c",
                   "38;5;136"},
        Background{"Light256", "xterm-256color", "\x1b]11;rgb:fdfd/f6f6/e3e3\x1b\\\x1b[?62c",
                   "38;5;130"}),
    case_name);

// Answers broken off, cut or in 8-bit form, and a key a while after Escape: nothing but the
// key is typed, and nothing opens the help.

struct Pieces {
  const char* name;
  std::vector<std::string> pieces;  // sent 300 ms apart, before "2" and Enter
};

class NothingTyped : public testing::TestWithParam<Pieces> {};

TEST_P(NothingTyped, ButTheKey) {
  RawPty t(bare({"LC_ALL=C.UTF-8", "TERM=xterm"}));
  ASSERT_TRUE(t.wait_for(kPromptText));
  for (const std::string& piece : GetParam().pieces) {
    t.send(piece);
    t.pause(300);
  }
  t.mark();
  t.send("2\r");
  ASSERT_TRUE(t.wait_for("2.9"));
  t.pause(200);
  for (const char* leak : {"PWNED", "62;22c", "rgb:", "12."})
    EXPECT_EQ(t.output().find(leak), std::string::npos) << leak;
  t.send("*\r1");
  EXPECT_EQ(t.exit_status(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, NothingTyped,
    testing::Values(
        Pieces{"BrokenOffByATitle", {"\x1b]11;rgb:ffff/ffff/ffff\x1b]2;PWNED\x07"}},
        Pieces{"EndedByAnEightBitSt", {"\x1b]11;rgb:ffff/ffff/ffff\xc2\x9c\x1b[?62;22c"}},
        Pieces{"DcsCutByTheAttributes", {"\x1bP1$r\x1b[?62;22c"}},
        Pieces{"CutThenLeft", {"\x1b]11;rgb:ff", "1\x1b[D\x1b[C\x7f"}},
        // Dropped a second after it began, however the keys typed meanwhile keep coming.
        Pieces{"CutThenKeysTypedOn", {"\x1b]11;rgb:ff", "1", "1", "1", ""}},
        Pieces{"EightBitAttributes", {"\xc2\x9b?62;22c"}}),
    case_name);

// Escape does nothing here, and a key typed a moment after it is typed.
TEST(NothingTyped, AKeyAfterEscapeIsTyped) {
  RawPty t(bare({"LC_ALL=C.UTF-8", "TERM=xterm"}));
  ASSERT_TRUE(t.wait_for(kPromptText));
  t.send("\x1b");
  t.pause(300);
  t.send("3\r");
  EXPECT_TRUE(t.wait_for("3.9"));
  t.send("*\r1");
  EXPECT_EQ(t.exit_status(), 0);
}

// An answer that comes while the help is shown does not put it away: the key after it does.
TEST(NothingTyped, ALateAnswerLeavesTheHelpUp) {
  RawPty t(bare({"LC_ALL=C.UTF-8", "TERM=xterm"}));
  ASSERT_TRUE(t.wait_for(kPromptText));
  t.send("\x1bOP");
  t.pause(300);
  t.send("\x1b]11;rgb:0000/0000/0000\x1b\\\x1b[?62;22c");
  t.pause(300);
  t.send("3");  // puts the help away, and is not typed
  t.pause(300);
  t.mark();
  t.send("2\r");
  ASSERT_TRUE(t.wait_for("2.9"));
  EXPECT_EQ(t.output().find("32.9"), std::string::npos);
  t.send("*\r1");
  EXPECT_EQ(t.exit_status(), 0);
}

// One refused key rings one bell, and the keys accepted after it, each a while after the
// last, ring none.
TEST(RefusalBell, RingsOnceForOneRefusedKey) {
  RawPty t(bare({"LC_ALL=C.UTF-8", "TERM=xterm"}));
  ASSERT_TRUE(t.wait_for(kPromptText));
  t.mark();
  const std::size_t from = t.output().size();
  t.send("\xf0\x9f\x98\x80");  // an emoji, which Shift_JIS cannot hold
  for (const char* key : {"1", "2", "3"}) {
    t.pause(150);
    t.send(key);
  }
  t.pause(150);
  const std::string after = t.output().substr(from);
  EXPECT_EQ(std::count(after.begin(), after.end(), '\a'), 1);
  t.send("\r");  // the keys were all taken: the table is of 123
  ASSERT_TRUE(t.wait_for("123.9"));
  t.send("*\r1");
  EXPECT_EQ(t.exit_status(), 0);
}

// ---------------------------------------------------------------------------------------
// The window's title: set where the terminal can put the user's own back, put back on the
// way out, and never sent to a terminal without one.

struct Title {
  const char* term;
  bool titled;
};

void PrintTo(const Title& t, std::ostream* os) { *os << t.term; }

class WindowTitle : public testing::TestWithParam<Title> {};

TEST_P(WindowTitle, SaysWhatTheProgramIsAndIsPutBack) {
  RawPty t(bare({"LC_ALL=C.UTF-8", std::string("TERM=") + GetParam().term}));
  ASSERT_TRUE(t.wait_for(kPromptText));
  const std::size_t title = t.output().find("squaring-aid: square roots digit by digit (F1: help)");
  EXPECT_EQ(title != std::string::npos, GetParam().titled);
  const std::size_t push = t.output().find("\x1b[22;0");
  t.send("*\r1");
  EXPECT_EQ(t.exit_status(), 0);  // and its output read to the end
  if (!GetParam().titled) return;
  EXPECT_LT(push, title) << "the user's title is kept before it is changed";
  EXPECT_NE(t.output().find("\x1b[23;0", title), std::string::npos) << "and put back at the end";
}

// Stopped from outside and continued, again and again, where the alternate screen's own
// sequence pushes the title: one push, and one pop at the end.
TEST(WindowTitle, IsPushedOnceHoweverOftenTheProgramIsStopped) {
  RawPty t(bare({"LC_ALL=C.UTF-8", "TERM=xterm-256color"}));
  ASSERT_TRUE(t.wait_for(kPromptText));
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(kill(t.pid(), SIGSTOP), 0);
    t.pause(100);
    ASSERT_EQ(kill(t.pid(), SIGCONT), 0);
    t.pause(200);
  }
  t.send("*\r1");
  EXPECT_EQ(t.exit_status(), 0);
  const auto count = [&](std::string_view what) {
    std::size_t n = 0;
    for (auto at = t.output().find(what); at != std::string::npos;
         at = t.output().find(what, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(count("\x1b[22;"), 1U);
  EXPECT_EQ(count("\x1b[23;"), 1U);
  EXPECT_GE(count("\x1b[?1049h"), 4U) << "the screen taken over again each time";
}

INSTANTIATE_TEST_SUITE_P(Terminals, WindowTitle,
                         testing::Values(Title{"xterm", true}, Title{"xterm-256color", true},
                                         Title{"tmux-256color", true}, Title{"screen", false},
                                         Title{"linux", false}, Title{"vt100", false}),
                         [](const auto& info) {
                           std::string name = info.param.term;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// ---------------------------------------------------------------------------------------
// A terminal declared Shift_JIS or EUC-JP is written in that encoding from the program's own
// tables, whether or not the system has such a locale (stock Debian has neither).

struct Encoding {
  const char* name;
  const char* env;
  encoding::Charset charset;
};

class TerminalEncoding : public testing::TestWithParam<Encoding> {};

TEST_P(TerminalEncoding, TheScreenIsWrittenInIt) {
  RawPty t(bare({GetParam().env, "TERM=xterm"}));
  const std::string prompt = encoding::sjis_to_charset(kPromptSjis, GetParam().charset);
  ASSERT_TRUE(t.wait_for(prompt));
  t.send("*\r");
  const std::string quit =
      encoding::sjis_to_charset(encoding::sjis_from_utf8(kQuit.substr(5)), GetParam().charset);
  ASSERT_TRUE(t.wait_for(quit.substr(0, 12)));
  t.send("1");
  EXPECT_EQ(t.exit_status(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Charsets, TerminalEncoding,
    testing::Values(Encoding{"Utf8", "LC_ALL=C.UTF-8", encoding::Charset::Utf8},
                    Encoding{"ShiftJis", "LANG=ja_JP.SJIS", encoding::Charset::ShiftJis},
                    Encoding{"EucJp", "LC_ALL=ja_JP.eucJP", encoding::Charset::EucJp}),
    case_name);

// ---------------------------------------------------------------------------------------
// Sizes no drawing can hold, at start and by a resize: the program works on and ends cleanly.

struct Huge {
  const char* name;
  int cols;
  int rows;
  bool at_start;
};

class HugeSize : public testing::TestWithParam<Huge> {};

TEST_P(HugeSize, IsClampedNeverACrash) {
  const Huge& p = GetParam();
  RawPty t(
      bare({"LC_ALL=C.UTF-8", "TERM=xterm"}, p.at_start ? p.cols : 80, p.at_start ? p.rows : 24));
  ASSERT_TRUE(t.wait_for(kPromptText));
  if (!p.at_start) t.resize(p.cols, p.rows);
  t.send("2\r");
  ASSERT_TRUE(t.wait_for("8.41"));
  t.send("*\r1");
  EXPECT_EQ(t.exit_status(), 0);
  EXPECT_TRUE(canonical_with_echo(t.mode()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, HugeSize,
                         testing::Values(Huge{"Rows32768AtStart", 80, 32768, true},
                                         Huge{"Rows32768ByResize", 80, 32768, false},
                                         Huge{"Cols65535ByResize", 65535, 24, false},
                                         Huge{"Both65535AtStart", 65535, 65535, true}),
                         case_name);

// ---------------------------------------------------------------------------------------
// A terminal that takes no output: an ending signal still ends the program, which gives the
// terminal its mode back without waiting for the output to go.

TEST(StalledOutput, TermEndsTheProgramAtOnceAndTheModeIsRestored) {
  RawPty t(bare({"LC_ALL=C.UTF-8", "TERM=xterm"}));
  ASSERT_TRUE(t.wait_for(kPromptText));
  // Ctrl-L paints the whole screen again each time; unread, the pty fills and writes block.
  t.stop_reading();
  for (int i = 0; i < 400; ++i) t.send("\x0c");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(t.pid(), SIGTERM);
  EXPECT_EQ(t.exit_status(5), 128 + SIGTERM);
  EXPECT_TRUE(canonical_with_echo(t.mode()));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// A stack overflow, the program's own fault with no stack left to handle it on: the terminal
// is given back all the same, and the program dies of the fault.

#ifndef SQUARING_SANITIZED  // the sanitizers' runtime must be the first library loaded
TEST(OwnFault, AStackOverflowRestoresTheTerminal) {
  RawPty t(bare({"LC_ALL=C.UTF-8", "TERM=xterm", std::string("LD_PRELOAD=") + OVERFLOW_PRELOAD}));
  ASSERT_TRUE(t.wait_for(kPromptText));
  EXPECT_FALSE(canonical_with_echo(t.mode()));
  t.send("OVERFLOW");
  EXPECT_EQ(t.exit_status(), 128 + SIGSEGV);
  EXPECT_TRUE(canonical_with_echo(t.mode()));
  EXPECT_NE(t.output().find("\x1b[?1049l"), std::string::npos) << "the screen given back";
}
#endif
