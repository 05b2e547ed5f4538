// The part of the canvas a window shows, for the backends whose window may be smaller than
// the canvas (a terminal, a console).
//
// A window smaller than 80x24 keeps its last row for the size notice and shows above it the
// part of the canvas that holds the cursor, so that what the user is asked and types stays in
// sight. A row that goes on past the view's right edge ends in a cut mark there. A window of
// 23 rows is not too small for a canvas whose third row is blank, as the program's screen
// always has it: the view leaves that row out and shows all the others.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "screen/canvas.hpp"

namespace textscreen {

// The colour of the cut mark, shown in reverse video; the program itself never uses it.
inline constexpr std::uint8_t kReverse = 0xFF;

class Viewport {
 public:
  using Row = std::array<Cell, kCols>;

  // For a window of cols x rows (at least 1x1). The view keeps its place as far as it can.
  void resize(int cols, int rows);
  // Takes the canvas about to be shown, before follow(), row() and place(): whether a 23-row
  // window can leave out its blank row.
  void fit(const Canvas& canvas);
  // Moves the view as near the top left as still shows the cursor, so that the prompt stays
  // in view whenever it can.
  void follow(std::pair<int, int> cursor);

  // Row row of the view, from 0: the canvas's cells from left() on, cols() of them and blanks
  // after. Half a character at either edge is left out, and a row cut at the right edge has
  // the mark in its last column instead of what stood there.
  Row row(const Canvas& canvas, int row) const;
  // The cursor's place in the view, kept inside it.
  std::pair<int, int> place(std::pair<int, int> cursor) const;

  bool small() const { return small_; }  // the window's last row is the notice's
  int cols() const { return cols_; }     // the view's size, at most the canvas's
  int rows() const { return rows_; }
  int left() const { return left_; }  // the canvas's cell at the view's top left
  int top() const { return top_; }
  bool spared() const { return spared_; }  // the view leaves the canvas's blank third row out
  // The canvas's row that row of the view shows.
  int canvas_row(int row) const { return top_ + row + (spared_ && row >= kSparedRow ? 1 : 0); }

 private:
  // The row a window one row short leaves out, when blank.
  static constexpr int kSparedRow = 2;

  bool small_ = false;
  bool one_short_ = false;  // the window has 23 rows and the columns needed
  bool spared_ = false;     // ... and the canvas shown leaves kSparedRow blank
  int cols_ = kCols;
  int rows_ = kRows;
  int left_ = 0;
  int top_ = 0;
};

}  // namespace textscreen
