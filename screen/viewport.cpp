#include "screen/viewport.hpp"

#include <algorithm>

#include "screen/backend.hpp"
#include "screen/size_notice.hpp"

namespace textscreen {

void Viewport::resize(int cols, int rows) {
  cols = std::max(cols, 1);
  rows = std::max(rows, 1);
  small_ = cols < kNeededCols || rows < kNeededRows;
  cols_ = std::min(cols, kCols);
  rows_ = std::min(small_ ? rows - 1 : rows, kRows);
  top_ = std::clamp(top_, 0, kRows - rows_);
  left_ = cols_ >= kNeededCols ? 0 : std::clamp(left_, 0, kCols - cols_);
}

void Viewport::follow(std::pair<int, int> cursor) {
  if (rows_ > 0) top_ = std::clamp(cursor.second - rows_ + 1, 0, kRows - rows_);
  // On 80 columns or more the view starts at the left edge: the one column beyond is only
  // ever the end of a long result row, which is marked as cut.
  if (cols_ >= kNeededCols) return;
  const int col = std::min(cursor.first, kLastInputColumn);
  left_ = std::clamp(col - cols_ + 1, 0, kCols - cols_);
}

Viewport::Row Viewport::row(const Canvas& canvas, int row) const {
  Row seen{};
  const auto& cells = canvas.row(top_ + row);
  std::copy_n(cells.begin() + left_, cols_, seen.begin());
  // Half a character at the left edge is no character.
  if (seen[0].part == Cell::Part::Trail) seen[0] = Cell{};
  // Over whatever stood in the last column, half of a two-byte character included, so that
  // a cut number never reads as a whole one.
  // Only the cells past the edge tell whether the row goes on.
  const bool goes_on = std::any_of(cells.begin() + left_ + cols_, cells.end(),
                                   [](const Cell& c) { return c.byte != ' '; });
  if (goes_on) {
    const auto last = static_cast<std::size_t>(cols_ - 1);
    if (seen[last].part == Cell::Part::Trail && last > 0) seen[last - 1] = Cell{};
    seen[last] = Cell{'>', kReverse, Cell::Part::Single};
  }
  return seen;
}

std::pair<int, int> Viewport::place(std::pair<int, int> cursor) const {
  return {std::clamp(cursor.first - left_, 0, cols_ - 1),
          std::clamp(cursor.second - top_, 0, std::max(rows_ - 1, 0))};
}

}  // namespace textscreen
