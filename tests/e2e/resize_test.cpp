// The terminal resized under the program: at any moment, to a size too small and back, and
// right after a key that keeps the program waiting for more.
#include <gtest/gtest.h>

#include <string>

#include "screens.hpp"
#include "tests/support/named_cases.hpp"
#include "tmux.hpp"

namespace {

using e2e::first_screen;
using e2e::pass_screen;
using e2e::prompt_screen;
using e2e::reference_table;
using e2e::Size;
using e2e::Tmux;

struct ResizeCase {
  const char* name;
  std::string entered;  // the line entered before, "" for none
  std::string typed;    // the half-typed line
  std::string small;    // the screen at 40x10
};

class Resize : public testing::TestWithParam<ResizeCase> {};

// 80x24 to 40x10 and back while a line is half typed: the part that fits, then the same screen
// and cursor again, and the line goes on where it was.
TEST_P(Resize, ShrinkAndGrowKeepTheScreenAndTheHalfTypedLine) {
  const ResizeCase& c = GetParam();
  const Size size{80, 24};
  Tmux t(e2e::sized(size.cols, size.rows));
  ASSERT_TRUE(t.wait_for_screen(first_screen("", size)));
  std::string full = first_screen(c.typed, size);
  if (!c.entered.empty()) {
    t.enter(c.entered);
    ASSERT_TRUE(t.wait_for_screen(pass_screen(c.entered, reference_table(c.entered, 80), size)));
    full = pass_screen(c.entered + c.typed, reference_table(c.entered, 80), size);
  }
  t.type(c.typed);
  ASSERT_TRUE(t.wait_for_screen(full));
  const auto cursor = t.cursor();
  t.resize(40, 10);
  ASSERT_TRUE(t.wait_for_screen(c.small));
  t.resize(size.cols, size.rows);
  ASSERT_TRUE(t.wait_for_screen(full));
  EXPECT_EQ(t.cursor(), cursor);
  t.enter("3");
  const std::string number = c.entered + c.typed + "3";
  ASSERT_TRUE(t.wait_for_screen(pass_screen(number, reference_table(number, 80), size)));
}

// What a 40x10 terminal shows of the screens: their first nine rows, each marked where it is
// cut at column 40, and the notice that the terminal is too small.
const char* const kFreshAt40x10 = R"(
          ２乗する数(39桁まで)を入力し >|
12                                      |
                                        |
          F1 or Ctrl-G: help    * then >|
                                        |
                                        |
                                        |
                                        |
                                        |
画面が小さすぎます（80x24 以上が必要、い|
)";
const char* const kTableAt40x10 = R"(
          ２乗する数(39桁まで)を入力し >|
212                                     |
                                        |
          次の桁を加え、結果を出力しま >|
2.0                                     |
4.00                                    |
2.1                                     |
4.41                                    |
2.2                                     |
画面が小さすぎます（80x24 以上が必要、い|
)";

INSTANTIATE_TEST_SUITE_P(Cases, Resize,
                         testing::Values(ResizeCase{"OnAFreshScreen", "", "12", kFreshAt40x10},
                                         ResizeCase{"OverATable", "2", "12", kTableAt40x10}),
                         case_name);

TEST(Resize, SeenRightAfterALoneEscape) {
  Tmux t(e2e::sized(80, 24));
  t.enter("2");
  const std::string before = pass_screen("2", reference_table("2", 80), {80, 24});
  ASSERT_TRUE(t.wait_for_screen(before));
  // The Escape keeps the program waiting a moment for the rest of a sequence; a resize in that
  // moment must not be lost. Ten tries, since the moment is short.
  for (int i = 0; i < 10; ++i) {
    t.keys_then_resize("Escape", {{30, 10}, {80, 24}});
    ASSERT_TRUE(t.wait_for_screen(before)) << "try " << i;
  }
}

}  // namespace
