#include "screen/viewport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "screen/canvas.hpp"
#include "tests/support/named_cases.hpp"

namespace {

using textscreen::Canvas;
using textscreen::kNormal;
using textscreen::kReverse;
using textscreen::Viewport;

// Each row of the canvas is its own letter, A for row 0 to X for row 23, (row + 1) * 3 of
// them; row 5 is a result row of all 81 columns.
Canvas lettered() {
  Canvas canvas;
  canvas.clear();
  for (int row = 0; row < textscreen::kRows; ++row)
    canvas.write(0, row, std::string(row == 5 ? 81 : (row + 1) * 3, static_cast<char>('A' + row)),
                 kNormal);
  return canvas;
}

struct Case {
  std::string name;
  int cols;
  int rows;
  std::pair<int, int> cursor;  // on the canvas
  std::string shown;           // the canvas rows in view, top to bottom, by their letters
  int left;                    // the canvas column at the view's left edge
  std::vector<int> cut;        // the view's rows that end in the cut mark
  std::pair<int, int> placed;  // the cursor in the window
  bool notice;                 // the window's last row is the notice's
};

class ViewportTable : public testing::TestWithParam<Case> {};

TEST_P(ViewportTable, ShowsThePartWithTheCursor) {
  const Case& c = GetParam();
  const Canvas canvas = lettered();
  Viewport view;
  view.resize(c.cols, c.rows);
  view.follow(c.cursor);
  EXPECT_EQ(view.small(), c.notice);
  EXPECT_EQ(view.left(), c.left);
  std::string shown;
  std::vector<int> cut;
  for (int row = 0; row < view.rows(); ++row) {
    const Viewport::Row cells = view.row(canvas, row);
    shown += static_cast<char>(cells[0].byte);
    const auto last = static_cast<std::size_t>(view.cols() - 1);
    if (cells[last].colour == kReverse && cells[last].byte == '>') cut.push_back(row);
  }
  EXPECT_EQ(shown, c.shown);
  EXPECT_EQ(cut, c.cut);
  EXPECT_EQ(view.place(c.cursor), c.placed);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ViewportTable,
    testing::Values(
        // 80 columns are enough: only the 81-column result row is cut.
        Case{"Full80x24", 80, 24, {10, 1}, "ABCDEFGHIJKLMNOPQRSTUVWX", 0, {5}, {10, 1}, false},
        // Wider and taller: the canvas whole, nothing cut, no notice.
        Case{"Large120x40", 120, 40, {10, 1}, "ABCDEFGHIJKLMNOPQRSTUVWX", 0, {}, {10, 1}, false},
        // Shorter: the notice takes the last row; the view starts at the top while the
        // cursor is there.
        Case{"Short80x20", 80, 20, {10, 1}, "ABCDEFGHIJKLMNOPQRS", 0, {5}, {10, 1}, true},
        // The cursor at the bottom right: the view moves down and across to it.
        Case{"Small60x20Bottom",
             60,
             20,
             {70, 23},
             "FGHIJKLMNOPQRSTUVWX",
             11,
             {0, 18},
             {59, 18},
             true},
        // Typing never goes past column 79, so the view ends there; rows that end before it
        // shows are blank.
        Case{"Narrow40x24AtTheEnd",
             40,
             24,
             {80, 1},
             "     F       NOPQRSTUVW",
             40,
             {5},
             {39, 1},
             true},
        // One row: all of it is the notice's, and the cursor stays in the window.
        Case{"OneRow", 40, 1, {10, 5}, "", 0, {}, {10, 0}, true}),
    case_name);

// Half a two-byte character at the left edge is left out, never shown as half a glyph.
TEST(Viewport, HalfACharacterAtTheLeftEdgeIsBlank) {
  Canvas canvas;
  canvas.clear();
  canvas.write(10, 3, "\x82\x51", kNormal);  // a full-width digit, in columns 10 and 11
  Viewport view;
  view.resize(40, 24);
  view.follow({50, 3});
  ASSERT_EQ(view.left(), 11);
  EXPECT_EQ(view.row(canvas, 3)[0], textscreen::Cell{});
}

}  // namespace
