// The help key at every place the program waits: the help page in place of the screen, then
// the screen back exactly as it was, and the program none the wiser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/program.hpp"
#include "screen/memory_backend.hpp"
#include "screen/screen.hpp"
#include "tests/support/canvas_literal.hpp"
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

// The help page, centred, its title in the highlight.
const char* const kHelpPage = R"(
                                                                                 |
squaring-aid: square roots worked out one digit at a time           F1 or Ctrl-G |
Type a number and press Enter. Below it come the number with each digit 0 to 9   |
appended, and the exact square of each. Keep the digit whose square is the       |
largest that does not pass your target, type it, press Enter, and go on.         |
Example, the square root of 2 to three places: type 1. and Enter; 1.4 squares    |
to 1.96 and 1.5 to 2.25, so type 4 and Enter; then 1 and Enter; then 4: 1.414.   |
Keys: "-" and Enter deletes the last character. "*" and Enter asks to quit:      |
then 1 ends the program and 9 starts again. Backspace, Delete, the arrows,       |
Home, End and Ctrl-U, Ctrl-K, Ctrl-W edit the line. At most 39 characters.       |
                                                                                 |
平方根を１桁ずつ求める補助プログラムです。                                       |
数を入力して Enter を押すと、その後ろに 0～9 の数字を付けた数と、それぞれの      |
正確な２乗が表示されます。２乗が目標を超えない最大の数字を選んで入力し、         |
Enter を押して次の桁に進みます。                                                 |
例：２の平方根を小数第３位まで求めるには、1. と入力して Enter。1.4 の２乗は      |
1.96、1.5 は 2.25 なので 4 と入力して Enter、続けて 1 で Enter、4 で 1.414。     |
キー：「-」と Enter で最後の１文字を削除。「*」と Enter で終了の確認になり、     |
1 で終了、9 で最初からやり直し。Backspace、Delete、矢印、Home、End、             |
Ctrl-U、Ctrl-K、Ctrl-W で行を編集できます。小数点を含めて 39 桁まで。            |
                                                                                 |
Press any key to go back.  何かキーを押すと元の画面に戻ります。                  |
                                                                                 |
                                                                                 |
)";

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

  // The page: every line of it, and nothing of the screen beneath; the title highlighted.
  EXPECT_TRUE(screen_literal::screen_is(help.canvas, kHelpPage));
  EXPECT_EQ(help.canvas.row_colours(1), std::string(80, '6'));
  EXPECT_EQ(help.canvas.row_colours(2), std::string(78, '7'));
  // The cursor at the page's start, so that a small terminal shows the page from its title.
  EXPECT_EQ(help.col, 0);
  EXPECT_EQ(help.row, 1);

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
