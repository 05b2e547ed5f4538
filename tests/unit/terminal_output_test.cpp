#include "terminal/terminal_output.hpp"

#include <gtest/gtest.h>

#include <wchar.h>
#include <clocale>
#include <random>
#include <string>
#include <vector>

#include "encoding/sjis.hpp"
#include "encoding/utf8.hpp"
#include "screen/canvas.hpp"
#include "terminal/terminfo.hpp"
#include "tests/support/ecma48_terminal.hpp"
#include "tests/support/locale_guard.hpp"

namespace {

using textscreen::Canvas;
using textscreen::Highlight;
using textscreen::kCols;
using textscreen::kHighlight;
using textscreen::kNormal;
using textscreen::kRows;
using textscreen::TerminalOutput;
using textscreen::Terminfo;

using test_support::Ecma48Terminal;

// The look the expected canvas gives the mark of a row cut short.
constexpr std::uint8_t kCutMark = 0xFF;

// What the canvas should look like on a terminal of cols columns: cut, and marked where cut;
// without the last column where that cannot be written.
Canvas expected_view(const Canvas& c, int row, int cols, bool last_column_unwritable) {
  Canvas view = c;
  if (cols < kCols) {
    bool cut = false;
    for (int x = cols; x < kCols; ++x) cut = cut || c.at(x, row).byte != ' ';
    for (int x = cols; x < kCols; ++x) view.write(x, row, " ", kNormal);
    if (cut) view.write(cols - 1, row, ">", kCutMark);
  }
  if (last_column_unwritable && cols <= kCols) view.write(cols - 1, row, " ", kNormal);
  return view;
}

// How each column of the row should look, '?' where a blank may look either way: the
// highlight where the canvas has it, plain elsewhere, and the mark of a row cut short reversed
// alone.
std::string expected_looks(const Canvas& view, int row, int cols) {
  std::string s;
  for (int x = 0; x < std::min(cols, kCols); ++x) {
    const auto& cell = view.at(x, row);
    if (cell.colour == kCutMark) {
      s += 'r';
    } else if (cell.byte == ' ') {
      s += '?';
    } else {
      s += cell.colour == kHighlight ? 'h' : '.';
    }
  }
  return s;
}

bool looks_match(const std::string& shown, const std::string& want) {
  if (shown.size() < want.size()) return false;
  for (std::size_t i = 0; i < want.size(); ++i)
    if (want[i] != '?' && want[i] != shown[i]) return false;
  return true;
}

// Random screens of the kinds the program draws: digits, points, Japanese, blanks, the
// highlight; rows of up to 81 columns.
Canvas random_canvas(std::mt19937& rng) {
  static const std::vector<std::string> pieces = {"1",
                                                  "2.0",
                                                  "4.00",
                                                  "123456789",
                                                  " ",
                                                  "   ",
                                                  ".",
                                                  encoding::sjis_from_utf8("２乗"),
                                                  encoding::sjis_from_utf8("次の桁"),
                                                  encoding::sjis_from_utf8("（Ｙ＝１）")};
  Canvas c;
  for (int row = 0; row < kRows; ++row) {
    if (rng() % 3 == 0) continue;
    int col = static_cast<int>(rng() % 12);
    while (col < kCols && rng() % 8 != 0) {
      const auto colour = rng() % 3 == 0 ? kHighlight : kNormal;
      col = c.write(col, row, pieces[rng() % pieces.size()], colour);
    }
  }
  return c;
}

struct Case {
  const char* term;
  int cols;
  int rows;
  bool without_xenl = false;  // the entry's xenl taken away, for a terminal that wraps at once
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.term << " " << c.cols << "x" << c.rows; }

class WriterAgainstEmulator : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override { ASSERT_TRUE(locale_.ok()); }

 private:
  test_support::LocaleGuard locale_{"C.UTF-8"};
};

// Screen after screen, what the terminal shows is the canvas, cell for cell and look for look,
// and nothing scrolls, wraps or moves off the screen.
TEST_P(WriterAgainstEmulator, EveryUpdateLeavesTheCanvasOnTheTerminal) {
  const Case& p = GetParam();
  Terminfo caps;
  std::string error;
  ASSERT_TRUE(caps.load(p.term, error)) << error;
  if (p.without_xenl) caps.xenl = false;
  const Highlight highlight = textscreen::highlight_for(caps.colors, false, std::nullopt);
  TerminalOutput output(caps, encoding::Charset::Utf8, highlight);
  // The bottom right cell of a terminal that wraps at once, and cannot be told not to, is
  // never written: writing it would scroll the screen.
  const bool corner_unwritable = caps.am && !caps.xenl && caps.rmam.empty() && p.rows <= kRows;
  output.resize(p.cols, p.rows);
  Ecma48Terminal term(p.cols, p.rows, caps.am, caps.xenl);
  std::mt19937 rng(21);
  for (int update = 0; update < 200; ++update) {
    const Canvas canvas = random_canvas(rng);
    const std::pair cursor(static_cast<int>(rng() % 40), static_cast<int>(rng() % 2));
    std::string out;
    output.update(canvas, cursor, out);
    term.feed(out);
    ASSERT_EQ(term.fault(), "") << "update " << update;
    for (int row = 0; row < std::min(p.rows, kRows); ++row) {
      const Canvas view =
          expected_view(canvas, row, p.cols, corner_unwritable && row == p.rows - 1);
      ASSERT_EQ(term.row(row), view.row_text(row)) << "update " << update << " row " << row;
      const std::string want = expected_looks(view, row, p.cols);
      ASSERT_TRUE(looks_match(term.looks(row), want))
          << "update " << update << " row " << row << "\n shown " << term.looks(row) << "\n wanted "
          << want;
    }
    EXPECT_EQ(term.cursor(), cursor);
    std::string again;
    output.update(canvas, cursor, again);
    EXPECT_EQ(again, "") << "nothing is sent for a screen already shown";
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, WriterAgainstEmulator,
                         testing::Values(Case{"xterm-256color", 100, 30}, Case{"xterm", 80, 24},
                                         Case{"tmux-256color", 80, 24}, Case{"screen", 81, 24},
                                         Case{"linux", 80, 24}, Case{"vt100", 80, 24},
                                         Case{"ansi", 80, 24}, Case{"xterm", 80, 24, true}),
                         [](const auto& info) {
                           std::string name = std::string(info.param.term) + "_" +
                                              std::to_string(info.param.cols) +
                                              (info.param.without_xenl ? "_wrapping_at_once" : "");
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace

namespace {

// A terminal declared Shift_JIS or EUC-JP gets the program's text in that encoding, from the
// program's own tables.
TEST(WriterCharset, TextGoesOutInTheTerminalsEncoding) {
  Terminfo caps;
  std::string error;
  ASSERT_TRUE(caps.load("xterm", error)) << error;
  const std::string sjis = encoding::sjis_from_utf8("２乗する数");
  Canvas canvas;
  canvas.write(0, 0, sjis, kNormal);
  for (const auto charset : {encoding::Charset::ShiftJis, encoding::Charset::EucJp}) {
    TerminalOutput output(caps, charset, Highlight::Magenta);
    output.resize(80, 24);
    std::string out;
    output.update(canvas, std::pair(0, 1), out);
    EXPECT_NE(out.find(encoding::sjis_to_charset(sjis, charset)), std::string::npos);
  }
}

}  // namespace

namespace {

// Rows redrawn shorter cost a move and the end of each row blanked in one sequence, not a
// blank written over every old character: a count of bytes, for the screens the program
// draws most (a table of long rows, then a shorter one).
TEST(WriterBytes, RowsRedrawnShorterCostAMoveAndABlankingEach) {
  Terminfo caps;
  std::string error;
  ASSERT_TRUE(caps.load("xterm", error)) << error;
  TerminalOutput output(caps, encoding::Charset::Utf8, Highlight::Magenta);
  output.resize(80, 24);
  Canvas long_rows;
  Canvas short_rows;
  for (int row = 2; row < 12; ++row) {
    long_rows.write(0, row, std::string(70, '7'), kNormal);
    short_rows.write(0, row, "7", kNormal);
  }
  std::string out;
  output.update(long_rows, std::pair(0, 0), out);
  out.clear();
  output.update(short_rows, std::pair(0, 0), out);
  // Each row: a move of at most 8 bytes ("\x1b[12;2H") and "\x1b[K"; then the cursor home.
  EXPECT_LE(out.size(), 10 * (8 + 3) + 8U) << testing::PrintToString(out);
}

}  // namespace
