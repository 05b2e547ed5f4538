// F1 and Ctrl-G in a real terminal: the help page over the program's screen at each place the
// program waits, then the screen back as it was, colours and cursor included, and the program
// going on as if no key had been pressed. On a terminal smaller than the page too.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/sgr.hpp"
#include "tests/e2e/tmux.hpp"
#include "tests/support/named_cases.hpp"

namespace {

using e2e::Tmux;

constexpr const char* kHelpTitle = "squaring-aid: square roots";
constexpr const char* kHelpLast = "Press any key to go back.";

bool shows(const e2e::Screen& s, const std::string& start) {
  return std::ranges::any_of(s, [&](const std::string& row) { return row.rfind(start, 0) == 0; });
}

// The colour of each character of each row.
std::vector<std::string> colours(Tmux& t) {
  std::vector<std::string> rows;
  const std::string all = t.screen_with_escapes();
  std::size_t start = 0;
  for (std::size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
    rows.push_back(e2e::colours_of(all.substr(start, end - start)));
  return rows;
}

enum class Place { MidLine, QuitPrompt, TooLong };

struct HelpCase {
  const char* name;
  int cols;
  int rows;
  const char* key;  // tmux's name for it
  Place place;
};

class HelpScreen : public testing::TestWithParam<HelpCase> {};

TEST_P(HelpScreen, ComesAndGoesLeavingTheScreenAsItWas) {
  const HelpCase& c = GetParam();
  Tmux t(e2e::sized(c.cols, c.rows));
  ASSERT_TRUE(t.wait_for_row_start(1, ""));
  t.enter("2");
  ASSERT_TRUE(t.wait_for([](const e2e::Screen& s) { return shows(s, "4.00"); }, "the table"));
  switch (c.place) {
    case Place::MidLine:
      t.type("1.4");
      t.keys("Left");
      ASSERT_TRUE(t.wait_for([](const e2e::Screen& s) { return s.size() > 1 && s[1] == "21.4"; },
                             "the line typed"));
      break;
    case Place::QuitPrompt:
      t.enter("*");
      ASSERT_TRUE(t.wait_for([](const e2e::Screen& s) { return !shows(s, "4.00"); }, "cleared"));
      break;
    case Place::TooLong:
      t.enter(std::string(39, '5'));
      ASSERT_TRUE(t.wait_for([](const e2e::Screen& s) { return !shows(s, "4.00"); }, "cleared"));
      break;
  }
  // The whole screen on a terminal big enough; on a small one, the part the program shows.
  const e2e::Screen before = t.screen();
  const std::vector<std::string> before_colours = colours(t);
  const auto cursor = t.cursor();

  EXPECT_TRUE(t.cursor_shown());
  t.keys(c.key);
  // However small the terminal, the way back is in sight, and no cursor is shown on the page.
  ASSERT_TRUE(t.wait_for([&](const e2e::Screen& s) { return shows(s, kHelpLast); },
                         "the help page's last line"));
  if (c.rows >= 24) {
    EXPECT_TRUE(shows(t.screen(), kHelpTitle));
  }
  EXPECT_FALSE(t.cursor_shown());
  t.keys("9");  // only goes back: neither starts over nor is typed
  ASSERT_TRUE(t.wait_for(
      [&](const e2e::Screen& s) { return !shows(s, kHelpTitle) && !shows(s, kHelpLast); },
      "the screen back"));
  EXPECT_EQ(t.screen(), before);
  EXPECT_EQ(colours(t), before_colours);
  EXPECT_EQ(t.cursor(), cursor);
  EXPECT_TRUE(t.cursor_shown());

  // The program goes on from where it was.
  if (c.place == Place::MidLine) {
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for([](const e2e::Screen& s) { return shows(s, "21.40"); }, "21.4's table"));
    EXPECT_FALSE(shows(t.screen(), "21.940"));
  }
  if (c.place == Place::MidLine) t.enter("*");
  if (c.place == Place::TooLong) t.keys("x");  // only dismisses the message
  t.keys("1");
  EXPECT_EQ(t.exit_status(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelpScreen,
    testing::Values(HelpCase{"F1MidLine", 80, 24, "F1", Place::MidLine},
                    HelpCase{"CtrlGMidLine", 80, 24, "C-g", Place::MidLine},
                    HelpCase{"F1AtTheQuitPrompt", 80, 24, "F1", Place::QuitPrompt},
                    HelpCase{"F1AtTheTooLongMessage", 80, 24, "F1", Place::TooLong},
                    HelpCase{"F1MidLineAt60x20", 60, 20, "F1", Place::MidLine},
                    HelpCase{"F1AtTheQuitPromptAt40x10", 40, 10, "F1", Place::QuitPrompt}),
    case_name);

}  // namespace
