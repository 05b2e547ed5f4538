/*
 * Builds the size message and lays it out as one row of cells cut to the window's width.
 */
#include "screen/size_notice.hpp"

#include <algorithm>

#include "encoding/sjis.hpp"

namespace textscreen {

std::string size_notice(int cols, int rows) {
  return "画面が小さすぎます（" + std::to_string(kNeededCols) + "x" + std::to_string(kNeededRows) +
         " 以上が必要、いまは " + std::to_string(cols) + "x" + std::to_string(rows) + "）";
}

Viewport::Row notice_row(int cols, int rows, int width) {
  Canvas line;
  line.write(0, 0, encoding::sjis_from_utf8(size_notice(cols, rows)), kReverse);
  Viewport::Row cells = line.row(0);
  const auto end = static_cast<std::size_t>(std::clamp(width, 0, kCols));
  std::fill(cells.begin() + static_cast<std::ptrdiff_t>(end), cells.end(), Cell{});
  // With width 5 the third two-byte character has its lead at index 4 and its trail already
  // blanked, so the lead goes too.
  if (end > 0 && cells[end - 1].part == Cell::Part::Lead) cells[end - 1] = Cell{};
  return cells;
}

}  // namespace textscreen
