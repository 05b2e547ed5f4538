// The help key at every place the program waits: the help page in place of the screen, then
// the screen back exactly as it was, and the program none the wiser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/help.hpp"
#include "main/program.hpp"
#include "screen/memory_backend.hpp"
#include "screen/screen.hpp"
#include "tests/support/named_cases.hpp"

namespace {

using textscreen::Canvas;

// Keeps what each wait for a key showed: the canvas and the cursor.
class Recording : public textscreen::MemoryBackend {
 public:
  using MemoryBackend::MemoryBackend;
  struct Shown {
    Canvas canvas;
    int col;
    int row;
  };
  textscreen::Key read_key(const Canvas& canvas, int col, int row) override {
    shown.push_back({canvas, col, row});
    return MemoryBackend::read_key(canvas, col, row);
  }
  std::vector<Shown> shown;
};

constexpr const char* kF1 = "\x1bOP";
constexpr const char* kCtrlG = "\x07";

struct HelpCase {
  const char* name;
  std::string before;  // typed up to the wait where help is asked for
  const char* help_key;
  std::string after;  // typed once the help page is shown: its first key only goes back
  squaring::Outcome outcome;
  std::string number;  // NIJYO at the end
  int passes;          // I at the end
  int bells_after;     // rung after the page has gone: ten for each table
};

class HelpKey : public testing::TestWithParam<HelpCase> {};

TEST_P(HelpKey, ShowsThePageThenTheScreenAsItWas) {
  const HelpCase& c = GetParam();
  // The run up to the wait, for the screen as it stood there and the bells it rang.
  Recording without(c.before);
  textscreen::Screen plain(without);
  squaring::Program unused;
  squaring::run(unused, plain);
  const Recording::Shown& at_wait = without.shown.back();

  Recording keys(c.before + c.help_key + c.after);
  textscreen::Screen screen(keys);
  squaring::Program program;
  EXPECT_EQ(squaring::run(program, screen), c.outcome);
  ASSERT_GT(keys.shown.size(), without.shown.size() + 1);
  const Recording::Shown& help = keys.shown[without.shown.size()];
  const Recording::Shown& back = keys.shown[without.shown.size() + 1];

  // The page: every line of it, and nothing of the screen beneath.
  const std::vector<std::string>& lines = squaring::help_lines();
  const int top = (textscreen::kRows - static_cast<int>(lines.size())) / 2;
  Canvas page;
  for (std::size_t i = 0; i < lines.size(); ++i)
    page.write(0, top + static_cast<int>(i), lines[i], i == 0 ? 6 : 7);
  EXPECT_EQ(help.canvas.dump(), page.dump());
  EXPECT_EQ(help.canvas, page);
  // The cursor on the page's last line, so that a small terminal shows how to go back.
  EXPECT_EQ(help.col, 0);
  EXPECT_EQ(help.row, top + static_cast<int>(lines.size()) - 1);

  // Back: the same canvas, colours and all, and the cursor where it was.
  EXPECT_EQ(back.canvas, at_wait.canvas);
  EXPECT_EQ(back.col, at_wait.col);
  EXPECT_EQ(back.row, at_wait.row);

  EXPECT_EQ(program.main.NIJYO, c.number);
  EXPECT_EQ(program.main.I, c.passes);
  EXPECT_EQ(keys.bells(), without.bells() + c.bells_after);
}

const std::string k40(40, '5');

INSTANTIATE_TEST_SUITE_P(
    Cases, HelpKey,
    testing::Values(
        // Half a line typed, the cursor moved back into it: the key that goes back ("x") is
        // not typed, and Enter then takes the line as it was.
        HelpCase{"AtThePromptMidLine", "2\r1.4\x1b[D", kF1, "x\r", squaring::Outcome::InputClosed,
                 "21.4", 3, 10},
        HelpCase{"ByCtrlG", "1.4", kCtrlG, "9\r", squaring::Outcome::InputClosed, "1.4", 2, 10},
        // The "9" that goes back does not start over; the "1" after it ends.
        HelpCase{"AtTheQuitPrompt", "5\r*\r", kF1, "91", squaring::Outcome::Ended, "5", 2, 0},
        // The "1" that goes back is not the key that dismisses the message.
        HelpCase{"AtTheTooLongMessage", k40 + "\r", kF1, "1x1", squaring::Outcome::Ended, k40, 1,
                 0}),
    case_name);

// The input ending while the page is up ends the run as it would anywhere.
TEST(HelpKey, InputEndingOnThePageEndsTheRun) {
  textscreen::MemoryBackend keys(std::string("7") + kF1);
  textscreen::Screen screen(keys);
  squaring::Program program;
  EXPECT_EQ(squaring::run(program, screen), squaring::Outcome::InputClosed);
  EXPECT_EQ(program.main.I, 1);
}

// Keys that only mean something to the screen never reach a line.
TEST(HelpKey, WithoutAPageIsNoKeyOfTheLine) {
  textscreen::MemoryBackend keys(std::string("1") + kF1 + kCtrlG + "2\r");
  textscreen::Screen screen(keys);
  const auto line = screen.PsLINE_INPUT();
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text, "12");
  EXPECT_EQ(keys.bells(), 0);
}

}  // namespace
