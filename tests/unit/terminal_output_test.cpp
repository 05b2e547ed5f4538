#include "terminal/terminal_output.hpp"

#include <gtest/gtest.h>

#include <wchar.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <random>
#include <string>
#include <vector>

#include "encoding/sjis.hpp"
#include "encoding/utf8.hpp"
#include "main/program.hpp"
#include "screen/backend.hpp"
#include "screen/canvas.hpp"
#include "screen/highlight.hpp"
#include "screen/keys.hpp"
#include "screen/screen.hpp"
#include "terminfo/terminfo.hpp"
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

const std::vector<std::string>& pieces() {
  static const std::vector<std::string> kPieces = {"1",
                                                   "2.0",
                                                   "4.00",
                                                   "123456789",
                                                   " ",
                                                   "   ",
                                                   ".",
                                                   encoding::sjis_from_utf8("２乗"),
                                                   encoding::sjis_from_utf8("次の桁"),
                                                   encoding::sjis_from_utf8("（Ｙ＝１）")};
  return kPieces;
}

// Pieces written on a row from a random column on, as the program writes its texts.
void scribble(Canvas& c, int row, std::mt19937& rng) {
  int col = static_cast<int>(rng() % 12);
  while (col < kCols && rng() % 8 != 0) {
    const auto colour = rng() % 3 == 0 ? kHighlight : kNormal;
    col = c.write(col, row, pieces()[rng() % pieces().size()], colour);
  }
}

// Random screens of the kinds the program draws: digits, points, Japanese, blanks, the
// highlight; rows of up to 81 columns.
Canvas random_canvas(std::mt19937& rng) {
  Canvas c;
  for (int row = 0; row < kRows; ++row)
    if (rng() % 3 != 0) scribble(c, row, rng);
  return c;
}

// The next screen: a new one, or one of the two shown before, either as it was or changed
// as a pass changes it: a few rows written over (at times with what they already hold), or
// all the rows from one on blanked, as the table area is before a table.
const Canvas& next_canvas(std::array<Canvas, 2>& kept, std::mt19937& rng) {
  Canvas& c = kept[rng() % 2];
  switch (rng() % 4) {
    case 0:
      c = random_canvas(rng);
      break;
    case 1:
      for (int n = static_cast<int>(rng() % 4); n >= 0; --n)
        scribble(c, static_cast<int>(rng() % kRows), rng);
      break;
    case 2:
      for (int row = static_cast<int>(rng() % kRows); row < kRows; ++row)
        c.write(0, row, std::string(kCols, ' '), kNormal);
      break;
    default:
      break;
  }
  return c;
}

struct Case {
  const char* term;
  int cols;
  int rows;
  bool without_xenl = false;  // the entry's xenl taken away, for a terminal that wraps at once
};

// GoogleTest finds this by its name and argument type and uses it to print the parameter in
// failure messages.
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
  const Highlight highlight = textscreen::highlight_colour(caps.colors, std::nullopt);
  TerminalOutput output(caps, encoding::Charset::Utf8, highlight);
  // The bottom right cell of a terminal that wraps at once, and cannot be told not to, is
  // never written: writing it would scroll the screen.
  const bool corner_unwritable = caps.am && !caps.xenl && caps.rmam.empty() && p.rows <= kRows;
  output.resize(p.cols, p.rows);
  Ecma48Terminal term(p.cols, p.rows, caps.am, caps.xenl);
  std::mt19937 rng(21);
  std::array<Canvas, 2> kept;
  for (int update = 0; update < 300; ++update) {
    const Canvas& canvas = next_canvas(kept, rng);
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
                           // Test names must be unique and hold only letters, digits and
                           // underscores. Both 80-column xterm cases would be "xterm_80" without
                           // the suffix. Rows are not in the name, so cases differing only in rows
                           // would clash.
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
    TerminalOutput output(caps, charset, Highlight(5));
    output.resize(80, 24);
    std::string out;
    output.update(canvas, std::pair(0, 1), out);
    EXPECT_NE(out.find(encoding::sjis_to_charset(sjis, charset)), std::string::npos);
  }
}

}  // namespace

namespace {

// Keys in chunks, each as one paste, with what the terminal is sent for each screen shown and
// each bell, as the terminal backend sends it; pass_start is where the last chunk's bytes
// begin.
class WriterBackend : public textscreen::Backend {
 public:
  WriterBackend(TerminalOutput& output, std::vector<std::string> chunks)
      : output_(output), chunks_(std::move(chunks)) {}
  textscreen::Key read_key(const Canvas& canvas, int col, int row) override {
    for (;;) {
      if (auto key = keys_.next()) return *key;
      output_.update(canvas, std::pair(col, row), sent);
      if (next_ == chunks_.size()) return textscreen::Key{textscreen::KeyKind::Closed};
      pass_start = sent.size();
      keys_.append(chunks_[next_++]);
    }
  }
  void bell(const Canvas& canvas) override {
    output_.update(canvas, std::nullopt, sent);
    sent += '\a';
  }
  std::string sent;
  std::size_t pass_start = 0;

 private:
  TerminalOutput& output_;
  std::vector<std::string> chunks_;
  std::size_t next_ = 0;
  textscreen::KeyDecoder keys_;
};

// The pass of "2" after the table of an empty number: the ten rows of that table blanked by
// one erase to the end of the screen, each candidate's row by one to the end of the row where
// it is shorter than the last, and the highlight turned off by the shortest reset. The budget
// is the fewest bytes an ideal writer needs for its screens (209 on 8 colours, 269 on 256)
// and 5 % more; without the erases the pass takes over 90 bytes more.
struct Budget {
  const char* term;
  std::size_t bytes;
};

void PrintTo(const Budget& b, std::ostream* os) { *os << b.term; }

// One terminal type a test: each loads its own terminfo entry, once.
class SteadyPass : public testing::TestWithParam<Budget> {};

TEST_P(SteadyPass, StaysWithinItsBudget) {
  const Budget& b = GetParam();
  Terminfo caps;
  std::string error;
  ASSERT_TRUE(caps.load(b.term, error)) << error;
  TerminalOutput output(caps, encoding::Charset::Utf8,
                        textscreen::highlight_colour(caps.colors, true));
  output.resize(80, 24);
  WriterBackend backend(output, {"\r", "2\r"});
  textscreen::Screen screen(backend);
  squaring::Program program;
  squaring::run(program, screen);
  const std::string pass = backend.sent.substr(backend.pass_start);
  ASSERT_EQ(std::count(pass.begin(), pass.end(), '\a'), 10);
  EXPECT_LE(pass.size(), b.bytes);
}

INSTANTIATE_TEST_SUITE_P(WriterBytes, SteadyPass,
                         testing::Values(Budget{"xterm", 219}, Budget{"xterm-256color", 282}),
                         [](const auto& info) {
                           std::string name = info.param.term;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// Rows that become shorter while rows below them still show text: each is cut by an erase
// to the end of the row, not by blanks written over it. 23 rows of 60 digits become 10
// others, the last row staying as it is; the budget allows the move to each row, its text
// and the erase, and no more than a few bytes besides.
TEST(WriterBytes, RowsThatShortenAreErasedToTheirEnd) {
  Terminfo caps;
  std::string error;
  ASSERT_TRUE(caps.load("xterm", error)) << error;
  TerminalOutput output(caps, encoding::Charset::Utf8, Highlight{5});
  output.resize(80, 24);
  Canvas canvas;
  for (int row = 0; row < kRows; ++row) canvas.write(0, row, std::string(60, '1'), kNormal);
  std::string out;
  output.update(canvas, std::pair(0, 0), out);
  for (int row = 0; row < kRows - 1; ++row)
    canvas.write(0, row, std::string(10, '2') + std::string(50, ' '), kNormal);
  out.clear();
  output.update(canvas, std::pair(0, 0), out);
  const std::size_t per_row = 2 + 10 + caps.el.size();  // "\r\n", the digits, the erase
  EXPECT_LE(out.size(), (kRows - 1) * per_row + 16);
}

// A new highlight colour is sent for every highlighted cell already shown, though the
// canvas has not changed since it was drawn.
TEST(WriterBytes, AChangedHighlightIsSentForRowsAlreadyShown) {
  Terminfo caps;
  std::string error;
  ASSERT_TRUE(caps.load("xterm", error)) << error;
  TerminalOutput output(caps, encoding::Charset::Utf8, Highlight{5});
  output.resize(80, 24);
  Canvas canvas;
  canvas.write(0, 5, "4.00", kHighlight);
  canvas.write(0, 6, "2.0", kNormal);
  std::string out;
  output.update(canvas, std::pair(0, 0), out);
  output.set_highlight(Highlight{3});
  out.clear();
  output.update(canvas, std::pair(0, 0), out);
  EXPECT_NE(out.find("\x1b[33m4.00"), std::string::npos) << out;
  EXPECT_EQ(out.find("2.0"), std::string::npos) << "the plain row is left alone";
}

}  // namespace
