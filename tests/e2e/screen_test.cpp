// What the terminal shows must never mislead: no digit left over from a longer row, a row cut
// at the right edge marked as cut, a terminal too small said to be so, and a highlight whose
// colour suits the terminal. Each case differs from the others of its table only in the
// terminal's size or in what is typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "screens.hpp"
#include "sgr.hpp"
#include "tests/support/named_cases.hpp"
#include "tests/support/reference.hpp"
#include "tests/support/texts.hpp"
#include "tmux.hpp"

namespace {

using e2e::name_of;
using e2e::Size;
using e2e::Tmux;

// A 39-digit number leaves result rows of 81 characters; after two "-" and a "5" the rows are
// 79 long, and nothing of the longer ones may stand in columns 79 and 80.
class StaleDigits : public testing::TestWithParam<Size> {};

TEST_P(StaleDigits, ShorterSquaresAfterLongerOnesStandAlone) {
  const Size size = GetParam();
  Tmux t(e2e::sized(size.cols, size.rows));
  ASSERT_TRUE(t.wait_for_screen(e2e::prompt_screen("", "", size)));
  const std::string number = "987654321098765432109876543210987654321";
  t.enter(number);
  const auto cols = static_cast<std::size_t>(size.cols);
  ASSERT_TRUE(
      t.wait_for_screen(e2e::pass_screen(number, e2e::reference_table(number, cols), size)));
  t.enter("-");
  t.enter("-");
  t.enter("5");
  // Rows compared whole, trailing blanks removed: a stale digit would make one longer.
  const std::string shorter = "98765432109876543210987654321098765435";
  ASSERT_TRUE(
      t.wait_for_screen(e2e::pass_screen(shorter, e2e::reference_table(shorter, cols), size)));
  EXPECT_EQ(t.screen()[7],
            "9754610579850632525872580399376009755207117817472824264600493674745370492312.01");
}

INSTANTIATE_TEST_SUITE_P(Sizes, StaleDigits, testing::Values(Size{80, 24}, Size{100, 30}),
                         [](const auto& info) { return name_of(info.param); });

// 81-character result rows: cut and marked on 80 columns, whole on 100.
class RightEdge : public testing::TestWithParam<Size> {};

TEST_P(RightEdge, ARowCutByTheTerminalEndsInAReverseVideoMark) {
  const Size size = GetParam();
  Tmux t(e2e::sized(size.cols, size.rows));
  const std::string fours(39, '4');
  t.enter(fours);
  ASSERT_EQ(reference_rows(fours, 0).result.size(), 81u);
  const bool cut = size.cols < 81;
  ASSERT_TRUE(t.wait_for_screen(e2e::pass_screen(
      fours, e2e::reference_table(fours, static_cast<std::size_t>(size.cols)), size)));
  const std::vector<std::string> rows = e2e::rows_of(t.screen_with_escapes());
  ASSERT_GE(rows.size(), 6u);
  const std::string plain(cut ? 79 : 81, '.');
  EXPECT_EQ(e2e::reverse_video_of(rows[5]), cut ? plain + "r" : plain);
  EXPECT_EQ(e2e::reverse_video_of(rows[4]), std::string(41, '.'))
      << "a row that fits is not marked";
}

INSTANTIATE_TEST_SUITE_P(Sizes, RightEdge, testing::Values(Size{80, 24}, Size{100, 24}),
                         [](const auto& info) { return name_of(info.param); });

// A terminal smaller than 80x24: the program goes on, and its last row says what is wrong,
// cut to the width, until the terminal is made big enough.
struct Small {
  Size size;
  std::string notice;
};

void PrintTo(const Small& s, std::ostream* os) { *os << name_of(s.size); }

class SmallTerminal : public testing::TestWithParam<Small> {};

TEST_P(SmallTerminal, SaysSoOnItsLastRowUntilMadeBigEnough) {
  const Small& p = GetParam();
  Tmux t(e2e::sized(p.size.cols, p.size.rows));
  t.enter("2");
  ASSERT_TRUE(t.wait_for_row(4, "2.0"));
  ASSERT_TRUE(t.wait_for_row(p.size.rows - 1, p.notice));
  const std::vector<std::string> rows = e2e::rows_of(t.screen_with_escapes());
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(p.size.rows));
  const std::string marks = e2e::reverse_video_of(rows.back());
  EXPECT_EQ(marks, std::string(marks.size(), 'r')) << "the notice in reverse video";
  EXPECT_EQ(t.screen()[0].back(), '>') << "the prompt is cut, and marked so";

  t.resize(80, 24);
  ASSERT_TRUE(t.wait_for_screen(e2e::pass_screen("2", e2e::reference_table("2", 80), {80, 24})));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SmallTerminal,
    testing::Values(Small{{60, 20}, "画面が小さすぎます（80x24 以上が必要、いまは 60x20）"},
                    Small{{40, 24}, "画面が小さすぎます（80x24 以上が必要、い"},
                    Small{{60, 30}, "画面が小さすぎます（80x24 以上が必要、いまは 60x30）"}),
    [](const auto& info) { return name_of(info.param.size); });

// The highlight as the program sends it where the terminal does not say what its background
// is: palette colour 131 where the terminal has 256 colours, magenta (which reads on white and
// on black) where it has 8, and only bold under NO_COLOR, which asks for no colour at
// all when it is set to anything but "".
struct Look {
  std::string name;
  std::string env;
  std::string highlight;  // the SGR parameters of the result rows
  bool coloured;          // whether any colour is sent at all
};

void PrintTo(const Look& l, std::ostream* os) { *os << l.env; }

class Highlight : public testing::TestWithParam<Look> {};

// The parameters of every SGR sequence in output, each sequence as written.
std::vector<std::string> sgr_sequences(const std::string& output) {
  std::vector<std::string> found;
  const std::regex sgr("\x1b\\[([0-9;]*)m");
  for (auto it = std::sregex_iterator(output.begin(), output.end(), sgr);
       it != std::sregex_iterator(); ++it)
    found.push_back((*it)[1].str());
  return found;
}

std::vector<int> numbers_of(const std::string& params) {
  std::vector<int> numbers;
  for (std::size_t at = 0; at < params.size();) {
    const std::size_t semi = std::min(params.find(';', at), params.size());
    numbers.push_back(semi == at ? 0 : std::stoi(params.substr(at, semi - at)));
    at = semi + 1;
  }
  return numbers;
}

// Whether the parameters hold wanted, in a row: "0;1" holds the bold "1".
bool holds(const std::string& params, const std::string& wanted) {
  const std::vector<int> have = numbers_of(params);
  const std::vector<int> want = numbers_of(wanted);
  return std::search(have.begin(), have.end(), want.begin(), want.end()) != have.end();
}

bool sets_a_colour(const std::string& params) {
  return std::ranges::any_of(numbers_of(params),
                             [](int p) { return (p >= 30 && p <= 49) || (p >= 90 && p <= 107); });
}

TEST_P(Highlight, ResultRowsInTheColourTheTerminalCanShow) {
  e2e::Options options;
  options.env += " " + GetParam().env;
  options.shell = true;  // started by hand, so that all it sends is recorded
  Tmux t(options);
  t.start_recording();
  t.enter(Tmux::program());
  ASSERT_TRUE(t.wait_for_screen(e2e::prompt_screen("")));
  t.enter("2");
  ASSERT_TRUE(t.wait_for_screen(e2e::pass_screen("2", e2e::reference_table("2", 100))));
  const std::vector<std::string> sent = sgr_sequences(t.recorded());
  bool highlight_sent = false;
  bool colour_sent = false;
  for (const std::string& s : sent) {
    highlight_sent = highlight_sent || holds(s, GetParam().highlight);
    colour_sent = colour_sent || sets_a_colour(s);
  }
  EXPECT_TRUE(highlight_sent) << "no ESC [ ... " << GetParam().highlight << " ... m";
  EXPECT_EQ(colour_sent, GetParam().coloured);
  const std::vector<std::string> rows = e2e::rows_of(t.screen_with_escapes());
  ASSERT_GE(rows.size(), 6u);
  EXPECT_EQ(e2e::colours_of(rows[5]), "6666") << "the square highlighted";
  EXPECT_EQ(e2e::colours_of(rows[4]), "777") << "the candidate in the terminal's own colours";
}

INSTANTIATE_TEST_SUITE_P(Terminals, Highlight,
                         testing::Values(Look{"Colours256", "TERM=tmux-256color", "38;5;131", true},
                                         Look{"Colours8", "TERM=screen", "35", true},
                                         Look{"NoColor", "NO_COLOR=1", "1", false},
                                         Look{"NoColorEmpty", "NO_COLOR=", "38;5;131", true}),
                         case_name);

}  // namespace
