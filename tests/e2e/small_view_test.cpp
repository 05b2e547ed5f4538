// On a terminal smaller than 80x24 the view follows the cursor, so that what the user is
// asked and what they type is always in sight: the number as typed, the too-long message and
// the quit prompt on the last row of the screen, each with the small-terminal notice below.
#include <gtest/gtest.h>

#include <string>

#include "screens.hpp"
#include "tests/support/texts.hpp"
#include "tmux.hpp"

namespace {

using e2e::Tmux;

using e2e::Size;

class SmallView : public testing::TestWithParam<Size> {};

bool row_holds(Tmux& t, int row, const std::string& text) {
  const e2e::Screen s = t.screen();
  return row < static_cast<int>(s.size()) &&
         s[static_cast<std::size_t>(row)].find(text) != std::string::npos;
}

TEST_P(SmallView, TypingAndEveryPromptStayInSight) {
  const Size size = GetParam();
  Tmux t(e2e::sized(size.cols, size.rows));
  const int last = size.rows - 1;  // the notice's row
  ASSERT_TRUE(t.wait_for_row_start(last, "画面が小さすぎます"));
  const std::string ones(39, '1');
  t.type(ones);
  ASSERT_TRUE(t.wait_for_row(1, ones));
  EXPECT_EQ(t.cursor(), std::pair(39, 1));
  t.type("\r");
  ASSERT_TRUE(t.wait_for_row(1, ones));
  t.enter("5");
  // The too-long message, on the screen's last row, is shown just above the notice.
  ASSERT_TRUE(t.wait_for([&](const e2e::Screen&) { return row_holds(t, last - 1, "キーを押して"); },
                         "the too-long message in sight"));
  EXPECT_EQ(t.cursor().second, last - 1);
  EXPECT_TRUE(row_holds(t, last, "画面が小さすぎます"));
  t.type("1");
  ASSERT_TRUE(t.wait_for([&](const e2e::Screen&) { return row_holds(t, last - 1, "はじめに＝９"); },
                         "the quit prompt in sight"));
  t.type("9");
  // Starting over: the view is back at the top, with the prompt and the empty number row.
  ASSERT_TRUE(t.wait_for([&](const e2e::Screen&) { return t.cursor() == std::pair(0, 1); },
                         "the cursor on the number row"));
  EXPECT_EQ(t.screen()[1], "");
  EXPECT_TRUE(row_holds(t, 0, "２乗する数"));
  // Big enough again, the whole screen.
  t.resize(80, 24);
  ASSERT_TRUE(t.wait_for_screen(e2e::first_screen("", {80, 24})));
}

// 23 rows, as under tmux's status line in an 80x24 window: the program's screens leave out
// their blank third row and show every other, with no notice; the help page, which uses that
// row, is shown whole, and going back gives the screen as it was.
TEST(OneRowShort, EveryScreenWholeWithoutItsBlankThirdRow) {
  const Size size{80, 23};
  Tmux t(e2e::sized(size.cols, size.rows));
  const auto shown = [&](e2e::Screen rows) {
    rows.resize(24);
    rows.erase(rows.begin() + 2);
    return e2e::literal_of(rows, size);
  };
  ASSERT_TRUE(t.wait_for_screen(shown({kPrompt, "", "", kHint})));
  t.enter("1.41");
  e2e::Screen pass = {kPrompt, "1.41", "", kProgress};
  for (const std::string& row : e2e::reference_table("1.41", 80)) pass.push_back(row);
  ASSERT_TRUE(t.wait_for_screen(shown(pass)));
  EXPECT_EQ(t.cursor(), std::pair(4, 1));
  t.keys("F1");
  ASSERT_TRUE(t.wait_for([&](const e2e::Screen&) { return row_holds(t, 0, "squaring-aid:"); },
                         "the help page's title"));
  EXPECT_TRUE(row_holds(t, 22, "Press any key to go back."));
  t.type("x");
  ASSERT_TRUE(t.wait_for_screen(shown(pass)));
  t.enter("*");
  e2e::Screen quit = {kPrompt, "1.41*"};
  quit.resize(24);
  quit[23] = kQuit;
  ASSERT_TRUE(t.wait_for_screen(shown(quit)));
  EXPECT_EQ(t.cursor(), std::pair(51, 22));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallView,
                         testing::Values(Size{80, 20}, Size{60, 20}, Size{40, 10}),
                         [](const auto& info) { return e2e::name_of(info.param); });

}  // namespace
